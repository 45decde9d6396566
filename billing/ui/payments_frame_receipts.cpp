// The payments page's receipt commands: receipts for the selected
// payment's family or for every family, printing, e-mailing and
// previewing the selected payment's receipt, and printing or e-mailing all
// receipts of the shown batch.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTreeView>
#include <exception>
#include <utility>

#include "billing/receipt_details_thread.h"
#include "billing/ui/emailable_parent_dlg.h"
#include "billing/ui/payments_frame.h"
#include "billing/ui/progress_bar_form.h"
#include "billing/ui/receipt_reports.h"
#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/preview_form.h"

namespace qb {

namespace {

constexpr const char* kOnePrintedSql =
    "UPDATE Receipts SET Receipts.Printed = True\r\nWHERE Receipts.ReceiptNo = %d;";
constexpr const char* kPrintedSql = "UPDATE Receipts SET Printed = True WHERE (%s);";
constexpr const char* kOneReceipt = "Receipts.ReceiptNo = %d";
constexpr const char* kFamilyReceiptsSql =
    "SELECT Receipts.ReceiptNo, Receipts.ParentID, Receipts.Printed, Receipts.Cancelled, "
    "Receipts.RecptUpTo, Receipts.PaymtDate\r\nFROM Receipts\r\nWHERE %s;";

std::string Literal(int32_t longTime) {
  return AccessDateTimeLiteral(LongTimeToDateTime(longTime));
}

// The one-family receipts text of a batch window.
std::string FamilyReceiptsSql(const TBatchWindow& w, int32_t parentID) {
  switch (w.Kind) {
    case 1:
      return Format(kFamilyReceiptsSql,
                    Format("(((Receipts.ParentID)=%d) AND ((Receipts.PaymtDate)<=%s))", parentID,
                           Literal(w.To)));
    case 2:
      return Format(kFamilyReceiptsSql, Format("(((Receipts.ParentID)=%d) AND "
                                               "(((Receipts.PaymtDate)>%s) AND "
                                               "((Receipts.PaymtDate)<=%s)))",
                                               parentID, Literal(w.From), Literal(w.To)));
    case 3:
      return Format(kFamilyReceiptsSql,
                    Format("(((Receipts.ParentID)=%d) AND ((Receipts.PaymtDate)>%s))", parentID,
                           Literal(w.From)));
    default:
      return Format(
          kFamilyReceiptsSql,
          Format("(((Receipts.ParentID)=%d) AND (Not ((Receipts.PaymtDate) Is Null)))", parentID));
  }
}

// The condition prefix of all receipts of a batch window. A later closed
// batch takes the receipts after its start, as its payments are taken, so
// that a receipt of the previous batch's closing second is not printed
// twice.
std::string BatchPrefix(const TBatchWindow& w) {
  switch (w.Kind) {
    case 1:
      return "((Receipts.PaymtDate)<=" + Literal(w.To) + ") AND ";
    case 2:
      return "((Receipts.PaymtDate)>" + Literal(w.From) +
             ") AND ((Receipts.PaymtDate)<=" + Literal(w.To) + ") AND ";
    case 3:
      return "((Receipts.PaymtDate)>" + Literal(w.From) + ") AND ";
    default:
      return {};
  }
}

// The ended run's count and error text; the form is released and pending
// messages processed.
std::pair<int, std::string> ReleaseRunForm(TProgressBarForm*& form) {
  std::pair<int, std::string> result{form->Count, form->ErrorText};
  form->deleteLater();
  form = nullptr;
  QCoreApplication::processEvents();
  return result;
}

}  // namespace

void TPaymentsFrame::ConnectReceiptCommands() {
  const auto command = [this](QMenu* menu, const char* name, void (TPaymentsFrame::*handler)()) {
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  command(pmnuSelPaymt, "miCreateReceipt", &TPaymentsFrame::miCreateReceiptClick);
  command(pmnuSelPaymt, "miPrintReceipt", &TPaymentsFrame::miPrintReceiptClick);
  command(pmnuSelPaymt, "PreviewReceipt1", &TPaymentsFrame::PreviewReceipt1Click);
  command(pmnuAllPaymts, "miCreateAllReceipts", &TPaymentsFrame::miCreateAllReceiptsClick);
  command(pmnuAllPaymts, "miPrintAllReceipts", &TPaymentsFrame::miPrintAllReceiptsClick);
}

TProgressBarForm* TPaymentsFrame::NewProgressForm(const char* caption) {
  auto* form = new TProgressBarForm(GetHostForm(), gateway_);
  form->NotifyWnd = WindowHandle(this);
  form->setWindowTitle(QString::fromLatin1(caption));
  form->show();
  QCoreApplication::processEvents();
  return form;
}

void TPaymentsFrame::miCreateReceiptClick() {
  TPaymentItem* payment = SelectedPayment();
  if (!payment) {
    MessageBox(OwnerWidget(), "Click on the payment you want to receipt.", "No Payment Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  const int32_t parentID = payment->ParentID;
  const std::string run = gateway_.InitReceipting(parentID);
  int done = 0;
  {
    struct TCloseRun {
      ~TCloseRun() {
        try {
          gateway.CloseReceipting(run);
        } catch (const std::exception&) {
          // The run's own failure, if any, is the one reported.
        }
      }
      TVyDataModule& gateway;
      const std::string& run;
    } close{gateway_, run};
    const int count = gateway_.GetPaymentCount(run);
    for (int i = 0; i < count; ++i) {
      gateway_.ReceiptPayment(run, i);
      ++done;
    }
  }
  if (done > 0) {
    StartLoad(std::make_unique<TMarkReceiptDetailsThread>(
                  gateway_, FamilyReceiptsSql(GetBatchWindow(BatchTimes, SelectedBatch), parentID),
                  *Payments),
              &TPaymentsFrame::MarkReceiptDetailsDone);
  }
  MessageBox(OwnerWidget(),
             done == 1 ? std::string("1 receipt was created for this parent.")
                       : Format("%d receipts were created for this parent.", done),
             "Receipting Completed", MB_OK | MB_ICONINFORMATION);
}

void TPaymentsFrame::MarkReceiptDetailsDone(TLoadThread& load) {
  if (!load.Error) {
    static_cast<TMarkReceiptDetailsThread&>(load).ApplyTo(*Payments);
  }
  PostMessage(WindowHandle(this), WM_SHOWPAYMENTS);
}

void TPaymentsFrame::miCreateAllReceiptsClick() {
  if (ReceiptingRun) {
    return;
  }
  ReceiptingRun = true;
  ProgressForm = NewProgressForm("Issuing Receipts ...");
  try {
    ProgressForm->StartReceipting(0);
  } catch (...) {
    ReceiptingRun = false;
    delete ProgressForm;
    ProgressForm = nullptr;
    throw;
  }
}

void TPaymentsFrame::WMReceiptingDone(bool succeeded) {
  if (!ProgressForm) {
    return;
  }
  const auto [count, error] = ReleaseRunForm(ProgressForm);
  if (succeeded) {
    if (count > 0) {
      LoadPayments();
    }
    MessageBox(OwnerWidget(),
               count == 1 ? std::string("1 receipt was created.")
                          : Format("%d receipts were created.", count),
               "Receipting Completed", MB_OK | MB_ICONINFORMATION);
  } else {
    MessageBox(OwnerWidget(), error, "Issue Receipts Error", MB_OK | MB_ICONERROR);
  }
  ReceiptingRun = false;
}

// The selected payment when it has a receipt; otherwise the refusal shown.
TPaymentItem* TPaymentsFrame::SelectedReceipt() {
  TPaymentItem* payment = SelectedPayment();
  if (!payment) {
    MessageBox(OwnerWidget(), "Click on the payment whose receipt you want to print.",
               "No Payment Selected", MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  if (!payment->HasReceipt) {
    MessageBox(OwnerWidget(), "Click on 'Create Receipt' to create a receipt for this payment.",
               "No Receipt To Print", MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  return payment;
}

void TPaymentsFrame::MarkPrinted(TPaymentItem& payment) {
  payment.Printed = true;
  gateway_.ExecuteSQL(Format(kOnePrintedSql, payment.ReceiptNo));
  model_->Repaint();
}

void TPaymentsFrame::miPrintReceiptClick() {
  TPaymentItem* payment = SelectedReceipt();
  if (!payment) {
    return;
  }
  const int choice = payment->Emailable ? ShowEmailableReceiptDlg(OwnerWidget()) : 2;
  if (choice == 1) {
    EmailOneReceipt(*payment);
  } else if (choice == 2) {
    try {
      PrintReceipts(Format(kOneReceipt, payment->ReceiptNo));
      MarkPrinted(*payment);
    } catch (const std::exception& e) {
      MessageBox(OwnerWidget(), e.what(), "Printing Error", MB_OK | MB_ICONERROR);
    }
  }
}

void TPaymentsFrame::EmailOneReceipt(TPaymentItem& payment) {
  EmailForm = NewProgressForm("Emailing Receipt ...");
  EmailForm->EmailReceipts({&payment});
  model_->Repaint();
}

void TPaymentsFrame::PrintReceipts(const std::string& condition) {
  std::unique_ptr<ISimpleReport> report = CreateServiceReceipt(gateway_);
  const TReportRelease release(*report);
  report->LoadRecordset(ReceiptSql(condition));
  PrintReportDirect(report->GetQuickRep());
}

void TPaymentsFrame::PreviewReceipt1Click() {
  TPaymentItem* payment = SelectedReceipt();
  if (!payment) {
    return;
  }
  try {
    std::unique_ptr<ISimpleReport> report = CreateServiceReceipt(gateway_);
    const TReportRelease release(*report);
    report->LoadRecordset(ReceiptSql(Format(kOneReceipt, payment->ReceiptNo)));
    TPreviewForm::CreateFromReport(window(), report->GetQuickRep())->show();
    MarkPrinted(*payment);
  } catch (const std::exception& e) {
    MessageBox(OwnerWidget(), e.what(), "Printing Error", MB_OK | MB_ICONERROR);
  }
}

void TPaymentsFrame::miPrintAllReceiptsClick() {
  if (EmailingRun) {
    return;
  }
  if (Payments->Count() == 0) {
    MessageBox(OwnerWidget(), "There are no payments in this batch.", "Nothing To Print",
               MB_OK | MB_ICONWARNING);
    return;
  }
  bool somePrinted = false;
  bool someUnprinted = false;
  std::vector<TPaymentItem*> email;
  std::vector<std::string> print;
  for (TPaymentItem* item : *Payments) {
    if (!item->HasReceipt || item->Cancelled) {
      continue;
    }
    if (item->Printed) {
      somePrinted = true;
    } else {
      someUnprinted = true;
      if (item->Emailable) {
        email.push_back(item);
      } else {
        print.push_back(std::to_string(item->ReceiptNo));
      }
    }
  }
  const std::string prefix = BatchPrefix(GetBatchWindow(BatchTimes, SelectedBatch));
  const std::string allUnprinted =
      prefix + "((Receipts.Printed)=False) AND ((Receipts.Cancelled)=False)";
  std::string condition;
  bool sendEmails = false;
  if (someUnprinted) {
    if (email.empty()) {
      condition = allUnprinted;
    } else {
      const int answer = MessageBox(
          OwnerWidget(),
          Format("%d of the %d receipts can be emailed to emailable parents.\r\nDo you want to "
                 "email these receipts instead of printing them?\r\n\r\nSelect <Yes> to email "
                 "receipts where possible, and print the rest.\r\nSelect <No> to just print all "
                 "the receipts, and not email any.",
                 static_cast<int>(email.size()), static_cast<int>(email.size() + print.size())),
          "Emailable Receipts", MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) {
        return;
      }
      if (answer == IDYES) {
        sendEmails = true;
        if (!print.empty()) {
          std::string numbers;
          for (const std::string& number : print) {
            numbers += (numbers.empty() ? "" : ", ") + number;
          }
          condition =
              Format("((Receipts.ReceiptNo) In (%s)) AND ((Receipts.Cancelled)=False)", numbers);
        }
      } else {
        condition = allUnprinted;
      }
    }
  } else if (!somePrinted) {
    MessageBox(OwnerWidget(),
               "No receipts have been created for payments in this list.\r\n\r\nClick the "
               "'Create Receipts' menu item to create receipts\r\nfor these payments.",
               "No Receipts to Print", MB_OK | MB_ICONINFORMATION);
    return;
  } else {
    if (MessageBox(OwnerWidget(),
                   "All receipts in this batch are marked as printed.\r\nDo you want to printed "
                   "them all again?",
                   "Reprint Receipts?", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      return;
    }
    condition = prefix + "((Receipts.Cancelled)=False)";
  }
  try {
    if (!condition.empty()) {
      PrintReceipts(condition);
      gateway_.ExecuteSQL(Format(kPrintedSql, condition));
      for (TPaymentItem* item : *Payments) {
        if (item->HasReceipt && !item->Cancelled && !(sendEmails && item->Emailable)) {
          item->Printed = true;
        }
      }
      model_->Repaint();
    }
    if (sendEmails) {
      EmailingRun = true;
      EmailForm = NewProgressForm("Emailing Receipts ...");
      EmailForm->EmailReceipts(email);
    }
  } catch (const std::exception& e) {
    EmailingRun = false;
    MessageBox(OwnerWidget(), e.what(), "Printing Error", MB_OK | MB_ICONERROR);
  }
}

void TPaymentsFrame::WMReceiptsEmailed(bool succeeded) {
  if (!EmailForm) {
    return;
  }
  const auto [count, error] = ReleaseRunForm(EmailForm);
  if (succeeded) {
    if (count > 0) {
      LoadPayments();
    }
    if (count == 0) {
      MessageBox(OwnerWidget(), "No receipts sent.", "Email Receipts Failed", MB_OK);
    } else if (count == 1) {
      MessageBox(OwnerWidget(), "The receipt has been sent to your Outbox.", "Receipt Sent",
                 MB_OK | MB_ICONINFORMATION);
    } else {
      MessageBox(OwnerWidget(), "All receipts have been sent to your Outbox.", "Receipts Sent",
                 MB_OK | MB_ICONINFORMATION);
    }
  } else {
    MessageBox(OwnerWidget(), error, "Email Receipts Error", MB_OK | MB_ICONERROR);
  }
  EmailingRun = false;
}

}  // namespace qb
