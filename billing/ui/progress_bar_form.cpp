/*
 * Runs a long billing job behind a small progress dialog and reports its end by window message.
 * For server runs, control goes from a Start method to a worker thread, back through
 * QThread::finished to ThreadDone, then by a posted message through event to RunEnded, which
 * closes the run and notifies NotifyWnd. Receipt e-mailing has no worker: it loops in the calling
 * thread and pumps events so that Cancel can be clicked. Succeeded, Cancelled, Count and ErrorText
 * carry the outcome and must be read before the form is freed.
 */
#include "billing/ui/progress_bar_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "billing/payments_list.h"
#include "billing/ui/invoicing_thread.h"
#include "billing/ui/receipt_reports.h"
#include "billing/ui/receipting_thread.h"
#include "core/day_numbers.h"
#include "platform/report/qr_printer.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_export.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/ui/scale.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/mail/mail_transport.h"
#include "shell/options/service_options.h"

namespace qb {

namespace {

constexpr int kBarWidth = 300;
constexpr const char* kReceiptPrintedSql =
    "UPDATE Receipts SET Receipts.Printed = True\r\nWHERE Receipts.ReceiptNo = %d;";

// Removes the file when it goes out of scope.
struct TRemoveFile {
  ~TRemoveFile() { QFile::remove(QString::fromStdString(fileName)); }
  std::string fileName;
};

}  // namespace

TProgressBarForm::TProgressBarForm(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("ProgressBarForm"));
  setWindowTitle(QStringLiteral("Preparing Invoices ..."));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  lblProgressStatus = new QLabel(QStringLiteral("Initialising ..."), this);
  lblProgressStatus->setObjectName(QStringLiteral("lblProgressStatus"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setMinimumWidth(kBarWidth);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(lblProgressStatus);
  layout->addWidget(ProgressBar1);
  layout->addWidget(btnCancel, 0, Qt::AlignHCenter);

  connect(btnCancel, &QPushButton::clicked, this, &TProgressBarForm::btnCancelClick);
}

TProgressBarForm::~TProgressBarForm() {
  InvoicingThread.reset();
  ReceiptingThread.reset();
  // Still true here when the form is freed before RunEnded. Nobody is left to read the error text,
  // so it is dropped.
  if (runOpen_) {
    std::string ignored;
    CloseRun(ignored);
  }
}

void TProgressBarForm::StartInvoicing(int32_t closeDate, bool overrideInterval, bool doReminder,
                                      bool prepareInv) {
  InvGlobals = gateway_.InitInvoicing(closeDate);
  // Set after InitInvoicing has returned: if that raises, the destructor must not close a run that
  // was never opened.
  runOpen_ = true;
  InvoicingThread = std::make_unique<TInvoicingThread>(gateway_, ProgressBar1, lblProgressStatus);
  InvoicingThread->InvGlobals = InvGlobals;
  InvoicingThread->CloseDate = closeDate;
  InvoicingThread->OverrideInterval = overrideInterval;
  InvoicingThread->DoReminder = doReminder;
  InvoicingThread->PrepareInv = prepareInv;
  // Connected before start, so that a run ending at once is not missed. With the form as context
  // the lambda runs in the form's thread, not in the worker.
  connect(InvoicingThread.get(), &QThread::finished, this,
          [this] { ThreadDone(InvoicingThread.get(), WM_INVOICINGENDED); });
  InvoicingThread->start();
}

void TProgressBarForm::StartReceipting(int32_t parentID) {
  RecptGlobals = gateway_.InitReceipting(parentID);
  runOpen_ = true;
  receipting_ = true;
  ReceiptingThread = std::make_unique<TReceiptingThread>(gateway_, ProgressBar1, lblProgressStatus);
  ReceiptingThread->RecptGlobals = RecptGlobals;
  connect(ReceiptingThread.get(), &QThread::finished, this,
          [this] { ThreadDone(ReceiptingThread.get(), WM_RECEIPTINGENDED); });
  ReceiptingThread->start();
}

// While e-mailing neither thread exists, and SendReceipts sees the Cancelled flag instead.
// Terminate just sets a flag tested between steps, so the end of a run still arrives through
// ThreadDone.
void TProgressBarForm::btnCancelClick() {
  Cancelled = true;
  if (InvoicingThread) {
    InvoicingThread->Terminate();
  } else if (ReceiptingThread) {
    ReceiptingThread->Terminate();
  }
}

void TProgressBarForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  btnCancelClick();
}

// QDialog calls this for the Escape key. The base method is not called, as it would hide the
// window while the run goes on.
void TProgressBarForm::reject() {
  btnCancelClick();
}

bool TProgressBarForm::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    if (message->Msg() == WM_INVOICINGENDED) {
      RunEnded(WM_INVOICINGDONE);
      return true;
    }
    if (message->Msg() == WM_RECEIPTINGENDED) {
      RunEnded(WM_RECEIPTINGDONE);
      return true;
    }
  }
  return QDialog::event(event);
}

// The lambda looks the thread up at delivery, so it is null if freed by then. Results are copied
// because RunEnded destroys the thread; posting a message keeps that out of the handler of the
// thread's own signal.
void TProgressBarForm::ThreadDone(TProgressBarThread* thread, unsigned endedMessage) {
  if (!thread) {
    return;
  }
  Succeeded = thread->Done;
  if (Succeeded) {
    Count = thread->Count;
  } else {
    ErrorText = thread->ErrorText;
  }
  PostMessage(WindowHandle(this), endedMessage);
}

void TProgressBarForm::RunEnded(unsigned doneMessage) {
  InvoicingThread.reset();
  ReceiptingThread.reset();
  std::string closeError;
  // A close failure turns success into failure but does not replace an earlier error: if a payment
  // failed with A and the close with B, ErrorText stays A.
  if (!CloseRun(closeError) && Succeeded) {
    Succeeded = false;
    ErrorText = closeError;
  }
  if (!PostMessage(NotifyWnd, doneMessage, Succeeded ? 1 : 0)) {
    deleteLater();
  }
}

bool TProgressBarForm::CloseRun(std::string& errorText) {
  // Cleared before the attempt, so that the destructor does not repeat a close that failed.
  runOpen_ = false;
  try {
    if (receipting_) {
      gateway_.CloseReceipting(RecptGlobals);
    } else {
      gateway_.CloseInvoicing(InvGlobals);
    }
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }
  return true;
}

void TProgressBarForm::ShowPercent(int percent) {
  TProgressBarThread::UpdateProgress(ProgressBar1, lblProgressStatus, percent);
}

// A cancelled batch counts as success: SendReceipts leaves its loop normally and Count holds what
// was sent. After an exception Count likewise keeps the receipts sent before it.
void TProgressBarForm::EmailReceipts(const std::vector<TPaymentItem*>& items) {
  Succeeded = false;
  Count = 0;
  try {
    SendReceipts(items);
    Succeeded = true;
  } catch (const std::exception& e) {
    ErrorText = e.what();
  }
  PostMessage(NotifyWnd, WM_RECEIPTSEMAILED, Succeeded ? 1 : 0);
}

void TProgressBarForm::SendReceipts(const std::vector<TPaymentItem*>& items) {
  TMailBatch batch(this, GatewayRecordsetSource(gateway_));
  if (!batch.Open()) {
    throw Exception("No receipts sent.");
  }
  const QDir temporary = QDir::temp();
  std::unique_ptr<ISimpleReport> report = CreateServiceReceipt(gateway_);
  TQuickRep& rep = report->GetQuickRep();
  rep.ShowProgress = false;
  // Declared after the report and so destroyed before it, while the object it refers to still
  // exists.
  const TReportRelease release(*report);
  int lastPercent = 0;
  const int count = static_cast<int>(items.size());
  for (int i = 0; i < count; ++i) {
    QCoreApplication::processEvents();
    if (Cancelled) {
      break;
    }
    if (i > 0) {
      report->CloseDataSets();
    }
    TPaymentItem& item = *items[static_cast<size_t>(i)];
    report->LoadRecordset(ReceiptSql(Format("Receipts.ReceiptNo = %d", item.ReceiptNo)));
    // Padded to six digits: receipt 123 gives Receipt000123.pdf.
    const std::string name = Format("Receipt%6.6d.pdf", item.ReceiptNo);
    // Named before the export, so a half-written file is removed too, as is one whose message is
    // not sent. Being declared before the message, it outlives it.
    const TRemoveFile pdf{temporary.filePath(QString::fromStdString(name)).toStdString()};
    rep.ReportTitle = name;
    rep.Prepare();
    ExportToPdf(rep.QRPrinter()->Pages(), pdf.fileName, name);
    QCoreApplication::processEvents();
    if (Cancelled) {
      break;
    }
    std::unique_ptr<TMapiMessageAbstract> message = batch.NewMessage();
    message->AddRecipient(kRecipTo, item.EmailAddresses);
    message->SetContent(
        Format("Receipt %6.6d", item.ReceiptNo),
        Format("Receipt for payment %m dated %s", item.Amount, DayNoToText(item.DatePaid)));
    message->AddAttachment(pdf.fileName);
    message->Send();
    item.Printed = true;
    gateway_.ExecuteSQL(Format(kReceiptPrintedSql, item.ReceiptNo));
    ++Count;
    // With 300 items the first gives 0, equal to lastPercent, and the display is left alone; the
    // third gives 1 and is shown.
    const int percent = MulDiv(100, i + 1, count);
    if (percent != lastPercent) {
      lastPercent = percent;
      ShowPercent(percent);
    }
  }
}

TProgressBarForm* StartBookingCharges(QWidget* hostForm, TVyDataModule& gateway, HWND notifyWnd,
                                      int32_t closeDate, int scaleNum) {
  auto form = std::make_unique<TProgressBarForm>(hostForm, gateway);
  // The scale is in tenths: 12 enlarges the window by 12/10, while 0 and 10 leave it as built.
  if (scaleNum != 0 && scaleNum != 10) {
    ScaleWidget(form.get(), scaleNum, 10);
  }
  form->NotifyWnd = notifyWnd;
  form->setWindowTitle(QStringLiteral("Creating Booking Charges ..."));
  form->show();
  QCoreApplication::processEvents();
  form->StartInvoicing(closeDate, true, false, false);
  return form.release();
}

// A null form gives an empty ErrorText and Cancelled false. The fields are copied first because
// the delete ends their life.
TChargesRunEnd EndBookingCharges(TProgressBarForm* form) {
  TChargesRunEnd end;
  if (form) {
    end.ErrorText = form->ErrorText;
    end.Cancelled = form->Cancelled;
    delete form;
  }
  QCoreApplication::processEvents();
  return end;
}

}  // namespace qb
