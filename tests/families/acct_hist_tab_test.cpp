// The customer page's Account History tab offscreen against a live server:
// the rows of each kind with their running balance and drawing, New
// Invoice, printing and e-mailing invoices, deleting invoices from the last
// one back, adjustments and payments, each command followed by the reloaded
// history.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "core/settings_file.h"
#include "customer_page_fixture.h"
#include "families/ui/acct_hist_sheet.h"
#include "families/ui/add_adjmt_dlg.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "sessions/locations.h"
#include "shell/controls/dialog_items.h"
#include "shell/options/service_options.h"

// The SMTP sink of the mail tests, with its script from their data folder.
#undef QB_TEST_DATA_DIR
// The new value has to stand after the page fixture's header and before recording_mapi.h, because
// a macro used in a header takes the value in force where it is read.
#define QB_TEST_DATA_DIR QB_MAIL_TEST_DATA_DIR
#include "shell/mail/recording_mapi.h"

namespace qb {
namespace {

using AcctHist::TAcctHistoryList;
using AcctHist::TInvoiceItem;
using test::PreviewTexts;
using Texts = std::vector<std::string>;

// The two closing days are 8 and 22 March 2026, held as day numbers so that plain addition moves
// by days.
const int32_t kClose1 = EncodeDayNo(2026, 3, 8);
const int32_t kClose2 = kClose1 + 14;

// Builds a Jet date literal, which puts the month first: At(kClose1 + 1, "09:00:00") gives
// #3/9/2026 09:00:00#. The texts on the page put the day first, so 9 March reads 9/03/2026 there.
std::string At(int32_t day, const char* time) {
  int y = 0, m = 0, d = 0;
  DecodeDayNo(day, y, m, d);
  return Format("#%d/%d/%d %s#", m, d, y, time);
}

class AcctHistTabTest : public test::CustomerPageTest {
 protected:
  // Gives family 1 nine history rows. The balance runs 100.00 after the charge, 100.02 with the
  // invoice's rounding, 70.02 after the cheque, unchanged by the deposit, 20.02 on its release,
  // 0.02 after the payment of 20, 10.02 with the late fee, unchanged by invoice 2, and 5.02 after
  // the credit. Several tests below use these rows by number, so a change here moves them.
  void AddMoney() {
    Run(Format(
        "INSERT INTO WeeklyCharges (AttRecNo, ChargeType, NetFee, CareType, ChildID, CreatedDT, "
        "LocationID, ParentID, WeekEnd) VALUES (1, 1, 100, 4, 11, %s, 1, 1, %d)",
        At(kClose1 + 1, "09:00:00"), kClose1));
    // Invoice 1 is issued one second after the charge is created, which puts it in the row behind
    // the charge.
    Run(
        Format("INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, CloseDate, CloseBal, Rounding, "
               "Cancelled) VALUES (1, 1, %s, %d, 100, 0.02, 0), (2, 1, %s, %d, 10.02, 0, 0)",
               At(kClose1 + 1, "09:00:01"), kClose1, At(kClose2 + 1, "09:00:00"), kClose2));
    // The deposit of 50 makes two rows, one at its entry and one at its release a day later; 36000
    // seconds is 10:00 in the morning. The other two payments have Released 0 and make one row
    // each.
    Run(
        Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details, "
               "Deposit, Released) VALUES (1, %s, 30, %d, 2, 'chq 7', 0, 0), (1, %s, 50, %d, 1, "
               "NULL, 1, %d), (1, %s, 20, %d, 6, NULL, 0, 0)",
               At(kClose1 + 2, "10:00:00"), kClose1 + 2, At(kClose1 + 3, "10:00:00"), kClose1 + 3,
               DayNoToLongTime(kClose1 + 4) + 36000, At(kClose1 + 5, "10:00:00"), kClose1 + 5));
    // The late fee falls before the issue of invoice 2 and the credit a day after it, so one
    // adjustment is covered by a later invoice and the other is not.
    Run(
        Format("INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (1, %s, "
               "'Late fee', 10), (1, %s, 'Credit', -5)",
               At(kClose1 + 7, "10:00:00"), At(kClose2 + 2, "10:00:00")));
  }

  // Opens the family and clicks the tab as a user would, since showing the tab is what loads the
  // history. It returns only after the load has settled, so callers can read rows at once.
  TAcctHistSheet* OpenHistory(int32_t parentID) {
    TCustomerFrame* f = Open(parentID);
    QTabBar* tabs = f->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(f->PageControl1->indexOf(f->pgAcctHist)).center());
    Settle();
    EXPECT_EQ(f->AcctHistShownFor, parentID);
    return f->AcctHistSheet;
  }

  // Waits for the reload that a command sets off and checks that the history on show belongs to
  // the family now on the page.
  void Reloaded() {
    Settle();
    EXPECT_EQ(frame_->AcctHistShownFor, frame_->ParentID);
  }

  // Copies the texts, so that they can still be compared after a reload has replaced the model's
  // rows. The columns are date, transaction, details, amount and balance, from 0 to 4.
  static Texts Row(TAcctHistSheet* sheet, int row) {
    const TAcctHistRowTexts& t = sheet->Model->Texts(row);
    return Texts(t.begin(), t.end());
  }
  static Texts Column(TAcctHistSheet* sheet, int column) {
    Texts texts;
    for (int r = 0; r < sheet->Model->rowCount(); ++r) {
      texts.push_back(sheet->Model->Texts(r)[static_cast<size_t>(column)]);
    }
    return texts;
  }
  static void Select(TAcctHistSheet* sheet, int row) {
    sheet->lvwAcctHist->setCurrentIndex(sheet->Model->index(row, 0));
  }
  // Finds the first row with this transaction. When there is none the result equals the row count,
  // which the deletion test uses to show that a row has gone.
  int RowOf(TAcctHistSheet* sheet, const std::string& transaction) {
    const Texts t = Column(sheet, 1);
    return static_cast<int>(std::find(t.begin(), t.end(), transaction) - t.begin());
  }
  static Texts Captions(const std::vector<test::SeenModal>& seen) {
    Texts captions;
    for (const test::SeenModal& s : seen) {
      captions.push_back(s.title);
    }
    return captions;
  }
  static void Press(QMessageBox::StandardButton which, QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->button(which)->click();
  }
  // Clicks after the step has returned, so that what it opens is answered
  // by the next step.
  static void ClickLater(QPushButton* button) {
    // A zero timer fires on the next pass of the event loop, after the running step has ended; the
    // button has to exist until then.
    QTimer::singleShot(0, [button] { button->click(); });
  }
  // Presses the button and answers the modal windows that follow, one step for each in order. The
  // returned list holds the windows as they were seen, so tests can check which ones came up and
  // what they said.
  std::vector<test::SeenModal> Click(QPushButton* button,
                                     std::vector<test::ModalScript::Step> steps) {
    QTest::qWait(600);  // past the repeated-click guard
    return Answering(std::move(steps), [button] { QTest::mouseClick(button, Qt::LeftButton); });
  }
};

TEST_F(AcctHistTabTest, EveryKindShowsItsRowWithTheRunningBalance) {
  AddMoney();
  TAcctHistSheet* sheet = OpenHistory(1);
  EXPECT_EQ(Column(sheet, 1), (Texts{"Weekly Fees", "Invoice#1", "Payment", "Deposit", "Deposit",
                                     "Payment", "Adjustment", "Invoice#2", "Adjustment"}));
  // The first Deposit row leaves the balance at $70.02 and only the second, the release, takes off
  // the 50. Invoice 2 has no rounding and so repeats the balance before it.
  EXPECT_EQ(Column(sheet, 4), (Texts{"$100.00", "$100.02", "$70.02", "$70.02", "$20.02", "$0.02",
                                     "$10.02", "$10.02", "$5.02"}));
  const Texts charge = Row(sheet, 0);
  // The charge was created at nine in the morning, which is 9 * 3600 seconds into its day.
  EXPECT_EQ(charge[0], LongTimeToText(DayNoToLongTime(kClose1 + 1) + 9 * 3600));
  EXPECT_EQ(charge[2].substr(0, 6), "Amy - ");
  EXPECT_NE(charge[2].find(". Week ending 8/03/2026"), std::string::npos) << charge[2];
  EXPECT_EQ(charge[3], "$100.00");
  EXPECT_EQ(Row(sheet, 1)[2], "Close date w/e 8/03/2026 (rounding $0.02)");
  // The amount stays empty even though the rounding of 0.02 moved the balance; the rounding is
  // told in the details instead.
  EXPECT_EQ(Row(sheet, 1)[3], "");
  EXPECT_EQ(Row(sheet, 2)[2], "CHEQ 10/03/2026 chq 7");
  // This payment has no details in the database, so the text ends at the date with nothing after
  // it.
  EXPECT_EQ(Row(sheet, 3)[2], "CASH 11/03/2026");
  EXPECT_EQ(Row(sheet, 4)[2], "Deposit Released");
  EXPECT_EQ(Row(sheet, 8)[3], "-$5.00");
  // The last row is in view and the family stays chosen in the family box.
  EXPECT_EQ(frame_->cboCustomers->currentData().toInt(), 1);
}

// While the next family's history is read, the last family's rows are gone
// and no command can act; the new family's rows open them again.
TEST_F(AcctHistTabTest, OnAChangeOfFamilyTheCommandsWaitForItsHistory) {
  AddMoney();
  TAcctHistSheet* sheet = OpenHistory(1);
  ASSERT_GT(sheet->Model->rowCount(), 0);
  const QList<QPushButton*> commands = sheet->findChildren<QPushButton*>();
  // The count guards the checks below: a button added to the sheet has to be looked at here,
  // because all of them must wait for the history.
  ASSERT_EQ(commands.size(), 11);
  const auto enabled = [&commands] {
    return std::count_if(commands.begin(), commands.end(),
                         [](const QPushButton* b) { return b->isEnabled(); });
  };
  EXPECT_EQ(enabled(), 11);
  // The hold is set before the click, so the reply cannot arrive before the empty state has been
  // checked.
  gate_.Hold(test::OperationNamed("GetAcctHistory"));
  frame_->arwbtnNext->click();
  // Once the call is held the request is known to be under way, and the page is caught between the
  // two families.
  ASSERT_TRUE(gate_.WaitHeld(1));
  QCoreApplication::processEvents();
  EXPECT_EQ(frame_->ParentID, 3);
  EXPECT_EQ(sheet->Model->rowCount(), 0);
  EXPECT_EQ(enabled(), 0);
  gate_.Release();
  Reloaded();
  // Family 3 has no entries yet, but its history has been read, and that is enough to open the
  // commands.
  EXPECT_EQ(enabled(), 11);
  Run("INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (3, #3/9/2026 "
      "10:00:00#, 'Late fee', 10)");
  // Prev and Next follow each other without a wait, so family 1's history may still be on its way
  // when family 3 returns. Only the row of family 3 may end up on the sheet.
  frame_->arwbtnPrev->click();
  frame_->arwbtnNext->click();
  Reloaded();
  EXPECT_EQ(Column(sheet, 2), (Texts{"Late fee"}));
  EXPECT_EQ(enabled(), 11);
}

TEST_F(AcctHistTabTest, InvoiceRowsDrawnByTheirFlagAndEstimatesMarked) {
  TAcctHistSheet* sheet = OpenHistory(1);
  // The list is filled by hand, which gives control over the flag and the kinds. It must own its
  // items before they are released into it, so that they are freed along with it.
  auto list = std::make_unique<TAcctHistoryList>();
  list->SetOwnsObjects(true);
  for (bool flag : {false, true}) {
    auto invoice = std::make_unique<TInvoiceItem>();
    invoice->Kind = AcctHist::akInvoice;
    // The times 1000, 2000 and 3000 fix the order: plain invoice in row 0, flagged invoice in row
    // 1, estimate in row 2.
    invoice->EntryLT = flag ? 2000 : 1000;
    invoice->InvoiceNo = flag ? 8 : 7;
    invoice->NoBalanceEffect = flag;
    list->Add(invoice.release());
  }
  auto estimate = std::make_unique<AcctHist::TWeeklyChgsItem>();
  estimate->Kind = AcctHist::akEstWeeklyFees;
  estimate->EntryLT = 3000;
  estimate->Description = "Amy";
  list->Add(estimate.release());
  // The list moves into the message payload, so it must not be used here afterwards. The event
  // pass below delivers the message and fills the model.
  PostMessage(WindowHandle(frame_), WM_ACCTHISTORY, 1, TPayload(std::move(list)));
  QCoreApplication::processEvents();
  ASSERT_EQ(sheet->Model->rowCount(), 3);
  const QModelIndex plain = sheet->Model->index(0, 1);
  const QModelIndex flagged = sheet->Model->index(1, 1);
  EXPECT_TRUE(plain.data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(plain.data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_FALSE(flagged.data(Qt::BackgroundRole).isValid());
  EXPECT_TRUE(flagged.data(Qt::FontRole).value<QFont>().strikeOut());
  // The strike-out belongs to the transaction column; the balance in the same row is drawn as
  // usual.
  EXPECT_FALSE(sheet->Model->index(1, 4).data(Qt::FontRole).value<QFont>().strikeOut());
  // An estimate shows this word where other rows show their date, although its item does carry a
  // time.
  EXPECT_EQ(Row(sheet, 2)[0], "Estimate");
}

TEST_F(AcctHistTabTest, OnlyTheLastInvoiceIsDeletedThenTheOneBeforeIt) {
  AddMoney();
  TAcctHistSheet* sheet = OpenHistory(1);
  Select(sheet, RowOf(sheet, "Invoice#1"));
  // Invoice 2 is later, so the answer is one message and no question; nothing is cancelled.
  EXPECT_EQ(Captions(Click(sheet->btnDeleteInvoice, {test::PressOk})),
            (Texts{"Not Most Recent Invoice"}));
  Select(sheet, RowOf(sheet, "Invoice#2"));
  const auto asked =
      Click(sheet->btnDeleteInvoice, {[](QWidget* m) { Press(QMessageBox::Yes, m); }});
  // The question names the day of issue, 23 March, and not the closing day, 22 March.
  EXPECT_EQ(asked.at(0).text,
            Format("Delete Invoice dated %s?",
                   FormatDateTime("d-mmm-yy",
                                  LongTimeToDateTime(DayNoToLongTime(kClose2 + 1) + 9 * 3600))));
  EXPECT_EQ(RowOf(sheet, "Invoice#2"), sheet->Model->rowCount());
  // The record stays in the table with its Cancelled mark set, while its row disappears from the
  // history.
  EXPECT_EQ(Count("Invoices WHERE Cancelled <> 0"), 1);

  // After a reload too, the earlier invoice is now the last.
  frame_->AcctHistSheet->LoadAcctHist();
  Reloaded();
  Select(sheet, RowOf(sheet, "Invoice#1"));
  Click(sheet->btnDeleteInvoice, {[](QWidget* m) { Press(QMessageBox::Yes, m); }});
  EXPECT_EQ(Count("Invoices WHERE Cancelled <> 0"), 2);
  sheet->lvwAcctHist->clearSelection();
  // With nothing selected the command says so and asks no question.
  EXPECT_EQ(Captions(Click(sheet->btnDeleteInvoice, {test::PressOk})),
            (Texts{"Invoice Not Selected"}));
}

TEST_F(AcctHistTabTest, NewInvoiceIsPreparedOrRefusedAndAlwaysClosesItsRun) {
  // Taking 0.05 of a day from Now() dates the adjustment 72 minutes back, so it lies before the
  // invoice that is about to be made.
  Run("INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (3, "
      "Now() - 0.05, 'Late fee', 12)");
  TAcctHistSheet* sheet = OpenHistory(3);
  // Accepts the close date as the dialog offers it. The click comes later, so a message that it
  // opens falls to the next step.
  auto prepare = [](QWidget* m) { ClickLater(GetDlgItem<QPushButton>(m, 1)); };
  EXPECT_EQ(Captions(Click(sheet->btnNewInvoice, {prepare})), (Texts{"Close Date for Invoice"}));
  Reloaded();
  // The adjustment is row 0 and the new invoice follows it.
  EXPECT_EQ(RowOf(sheet, "Invoice#1"), 1);
  // The mark has to drop after each run, whether an invoice was made or refused.
  EXPECT_FALSE(sheet->NewInvoiceRunning);

  // Nothing owed and nothing new: no invoice.
  EXPECT_EQ(Captions(Click(sheet->btnNewInvoice, {prepare, test::PressOk})).back(),
            "No Invoice Prepared");
  EXPECT_EQ(Count("Invoices"), 1);

  // A direct debit still out stops it before the dialog.
  Run("INSERT INTO Ezidebit (ParentID, DebitDate, Status) VALUES (3, 100, 'W')");
  // The single caption shows that the close date dialog did not open at all.
  EXPECT_EQ(Captions(Click(sheet->btnNewInvoice, {test::PressOk})),
            (Texts{"Unprocessed Ezidebit Payments"}));
  EXPECT_FALSE(sheet->NewInvoiceRunning);
}

TEST_F(AcctHistTabTest, AFailedPreparationStillClosesTheRunAndClearsTheMark) {
  TAcctHistSheet* sheet = OpenHistory(3);
  // The gate makes this one operation fail with the given text; the other calls go through as
  // usual.
  gate_.Fail(test::OperationNamed("PrepareOneInvoice"), "The family is being invoiced");
  // Clears the record of calls, so that what is found below belongs to this run.
  ForgetCalls();
  const auto seen =
      Click(sheet->btnNewInvoice,
            {[](QWidget* m) { ClickLater(GetDlgItem<QPushButton>(m, 1)); }, test::PressOk});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].text.find("The family is being invoiced"), std::string::npos) << seen[1].text;
  const Texts calls = Calls();
  // The search for CloseInvoicing starts at the preparation, which proves the order as well as the
  // call. If the preparation was never called, the range is empty and the check fails too.
  const auto prepared = std::find(calls.begin(), calls.end(), "PrepareOneInvoice");
  EXPECT_NE(std::find(prepared, calls.end(), "CloseInvoicing"), calls.end());
  EXPECT_FALSE(sheet->NewInvoiceRunning);
  EXPECT_EQ(Count("Invoices"), 0);
}

// The invoice library and a private settings folder; family 1 e-mailed.
class AcctHistInvoiceTest : public AcctHistTabTest {
 protected:
  void SetUp() override {
    AcctHistTabTest::SetUp();
    // The library is set for this service through the settings file. The private settings folder,
    // a member, is in place before SetUp runs, so the machine's own settings stay untouched.
    WriteSettingString("CustomInvoiceDLL", Gateway().DataID(), QB_INVOICE_LIBRARY, "");
    AddMoney();
    Run("UPDATE Parents SET EmailAddresses = 'adams@mail.test' WHERE ParentID = 1");
  }
  // True when exactly one invoice has this number and carries the Printed mark; a missing invoice
  // counts as not printed.
  bool Printed(int invoiceNo) {
    return Count(Format("Invoices WHERE Printed <> 0 AND InvoiceNo = %d", invoiceNo)) == 1;
  }
  // Sends mail to this machine at the given port, so a test can point it at its own sink or at a
  // port where no mail server answers.
  void UseSmtp(int port) {
    SetServiceBooleanOption(Gateway(), "UseSMTP", true);
    SetServiceStringOption(Gateway(), "SMTPHost", "127.0.0.1");
    SetServiceStringOption(Gateway(), "SMTPPort", std::to_string(port));
    SetServiceStringOption(Gateway(), "SMTPSenderAddress", "office@gumnut.test");
  }

  test::ConfigHome home_;
};

TEST_F(AcctHistInvoiceTest, EmailSendsThePdfAndOnlyASentInvoiceIsMarkedPrinted) {
  TAcctHistSheet* sheet = OpenHistory(1);
  // Without SMTP: through the desktop mail client.
  test::SimpleState mapi;
  // Replaces the desktop mail client until the end of the test. The state is declared first, so it
  // outlives the provider that records into it.
  test::SimpleProviderScope scope(std::make_unique<test::RecordingSimpleMapi>(mapi));
  Select(sheet, RowOf(sheet, "Invoice#1"));
  const auto outbox = Click(sheet->btnEmailInvoice, {test::PressOk});
  ASSERT_EQ(Captions(outbox), (Texts{"Invoice Sent"}));
  EXPECT_EQ(outbox[0].text, "The email has been sent to your Outbox.");
  ASSERT_EQ(mapi.Sent.size(), 1u);
  EXPECT_EQ(mapi.Sent[0].Subject, "ADAMS - Invoice to 8/3/26");
  ASSERT_EQ(mapi.Sent[0].Files.size(), 1u);
  // The name holds the invoice number padded to five digits and then the closing day as year,
  // month and day.
  EXPECT_EQ(mapi.Sent[0].Files[0].FileName, "INVOICE00001-20260308.pdf");
  // The PDF is only a temporary file and must be gone once the mail has been handed over.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(mapi.Sent[0].Files[0].PathName)));
  EXPECT_TRUE(Printed(1));

  // Through the mail server.
  test::SmtpSink sink(test::SmtpSink::Mode::Plain);
  // The sink has to exist first, since its port goes into the options.
  UseSmtp(sink.Port());
  Select(sheet, RowOf(sheet, "Invoice#2"));
  const auto sent = Click(sheet->btnEmailInvoice, {test::PressOk});
  ASSERT_EQ(Captions(sent), (Texts{"Invoice Sent"}));
  EXPECT_EQ(sent[0].text, "The email has been sent to your mail server.");
  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].Recipients, (Texts{"adams@mail.test"}));
  EXPECT_NE(mails[0].Data.find("Subject: ADAMS - Invoice to 22/3/26"), std::string::npos);
  EXPECT_NE(mails[0].Data.find("INVOICE00002-20260322.pdf"), std::string::npos);
  EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("INVOICE00002-20260322.pdf"))));
  EXPECT_TRUE(Printed(2));

  // The mail server gone: the failure is shown and the invoice stays
  // unprinted.
  Run("UPDATE Invoices SET Printed = 0");
  // Nothing is expected to listen on port 1, so the connection fails.
  UseSmtp(1);
  const auto failed = Click(sheet->btnEmailInvoice, {test::PressOk});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].title, "Invoice Sent") << failed[0].text;
  // The one message is the earlier one for invoice 2; the failed attempt added none.
  EXPECT_EQ(sink.Messages().size(), 1u);
  EXPECT_FALSE(Printed(2));
}

TEST_F(AcctHistInvoiceTest, EmailFromTheServerQueuesItAndAFailedPrintLeavesItUnprinted) {
  SetServiceBooleanOption(Gateway(), "UseSMTP", true);
  SetServiceBooleanOption(Gateway(), "SMTPSendFromServer", true);
  TAcctHistSheet* sheet = OpenHistory(1);
  Select(sheet, RowOf(sheet, "Invoice#2"));
  const auto queued = Click(sheet->btnEmailInvoice, {test::PressOk});
  ASSERT_EQ(Captions(queued), (Texts{"Invoice Sent"}));
  EXPECT_EQ(queued[0].text, "The email has queued to be sent from the Quillaby server.");
  // Queuing is a row in the database and not a mail sent from here, so the Printed mark has to
  // stay off for now.
  EXPECT_EQ(Count("InvoiceSendQueue WHERE InvoiceNo = 2"), 1);
  EXPECT_FALSE(Printed(2)) << "the server marks it when it has sent it";

  // The refusal can be seen only where no default printer is set. The e-mail half above has
  // already been checked when the test is skipped here.
  if (!QPrinterInfo::defaultPrinter().isNull()) {
    GTEST_SKIP() << "this machine has a printer";
  }
  Select(sheet, RowOf(sheet, "Invoice#1"));
  const auto refused = Click(sheet->btnPrintInvoice, {test::PressOk});
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].text, "There is no printer installed");
  EXPECT_FALSE(Printed(1));
}

TEST_F(AcctHistTabTest, TheAdjustmentDialogAndItsColumnsGrowWithTheLargeFont) {
  TAcctHistSheet* sheet = OpenHistory(1);
  // The scale has to be set before the button is pressed, because the dialog takes its sizes when
  // it opens.
  frame_->ScaleNum = 13;
  std::vector<int> widths;
  int pointSize = 0;
  Click(sheet->btnAddAdjmt, {[&](QWidget* m) {
          auto* dlg = qobject_cast<TAddAdjmtDlg*>(m);
          ASSERT_NE(dlg, nullptr);
          for (int c = 0; c < dlg->lvwAdjmtHist->columnCount(); ++c) {
            widths.push_back(dlg->lvwAdjmtHist->columnWidth(c));
          }
          pointSize = dlg->font().pointSize();
          // Closing the dialog ends its modal loop; without that, Click would not return.
          dlg->reject();
        }});
  // These are the widths at scale 13, so they change with the dialog's base widths as well as with
  // the scaling rule.
  EXPECT_EQ(widths, (std::vector<int>{97, 344, 104}));
  EXPECT_GT(pointSize, QApplication::font().pointSize());
}

TEST_F(AcctHistTabTest, AdjustmentsAddedAndDeletedUntilAnInvoiceShowsThem) {
  AddMoney();
  TAcctHistSheet* sheet = OpenHistory(1);
  // An amount in parentheses with CR: two negations, a debit.
  Click(sheet->btnAddAdjmt, {[](QWidget* m) {
          auto* dlg = qobject_cast<TAddAdjmtDlg*>(m);
          ASSERT_TRUE(dlg);
          // The dialog lists the family's two adjustments from AddMoney; charges and payments are
          // left out.
          EXPECT_EQ(dlg->lvwAdjmtHist->topLevelItemCount(), 2);
          EXPECT_EQ(dlg->cboDescription->itemText(0), QStringLiteral("Credit"));
          dlg->edtAmount->setText(QStringLiteral("($7.50)"));
          dlg->rbCR->setChecked(true);
          // The blanks around the reason are trimmed before it is stored, as the row checked below
          // shows.
          dlg->cboDescription->setEditText(QStringLiteral("  Excursion "));
          ClickLater(dlg->btnAdd);
        }});
  Reloaded();
  EXPECT_EQ(Column(sheet, 2).back(), "Excursion");
  EXPECT_EQ(Column(sheet, 3).back(), "$7.50");

  const auto refused = Click(
      sheet->btnAddAdjmt, {[](QWidget* m) {
                             auto* dlg = qobject_cast<TAddAdjmtDlg*>(m);
                             // Each refusal returns to the open dialog, so it is seen three times
                             // with two messages between, and the last step has to close it.
                             dlg->edtAmount->setText(QStringLiteral("abc"));
                             ClickLater(dlg->btnAdd);
                           },
                           test::PressOk,
                           [](QWidget* m) {
                             auto* dlg = qobject_cast<TAddAdjmtDlg*>(m);
                             // The amount is good now, so the check moves on to the reason, which
                             // is still empty.
                             dlg->edtAmount->setText(QStringLiteral("3"));
                             ClickLater(dlg->btnAdd);
                           },
                           test::PressOk, [](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); }});
  EXPECT_EQ(Captions(refused), (Texts{"Add Adjustment", "Invalid Amount", "Add Adjustment",
                                      "No Reason Entered", "Add Adjustment"}));
  // The two from AddMoney and the excursion: neither refused attempt stored anything.
  EXPECT_EQ(Count("Adjustments"), 3);

  // This finds the first adjustment, the late fee, which invoice 2 already covers and which must
  // therefore stay.
  Select(sheet, RowOf(sheet, "Adjustment"));
  EXPECT_EQ(Captions(Click(sheet->btnDeleteAdjmt, {test::PressOk})),
            (Texts{"Invoices later than Adjustment"}));
  // The last row is the excursion, entered after both invoices, so it can still be deleted.
  Select(sheet, sheet->Model->rowCount() - 1);
  Click(sheet->btnDeleteAdjmt, {[](QWidget* m) { Press(QMessageBox::Yes, m); }});
  Reloaded();
  EXPECT_EQ(Count("Adjustments WHERE Description = 'Excursion'"), 0);
  EXPECT_EQ(Count("Adjustments"), 2);
}

TEST_F(AcctHistTabTest, PaymentsDeletedUnlessAutomaticOrReleased) {
  AddMoney();
  TAcctHistSheet* sheet = OpenHistory(1);
  // Row 5 is the payment of 20 with mode 6, row 4 the release of the deposit, and row 0 the weekly
  // charge.
  const struct {
    int row;
    const char* caption;
  } refusals[] = {{5, "Cannot Delete Automatic Payment"},
                  {4, "Released Deposit Selected"},
                  {0, "No Payment Selected"}};
  for (const auto& r : refusals) {
    Select(sheet, r.row);
    EXPECT_EQ(Captions(Click(sheet->btnDeletePaymt, {test::PressOk})), (Texts{r.caption}));
  }
  // Row 3 is the deposit's own entry. It can be deleted even though its release in row 4 cannot.
  Select(sheet, 3);
  const auto asked = Click(sheet->btnDeletePaymt, {[](QWidget* m) { Press(QMessageBox::Ok, m); }});
  EXPECT_EQ(asked.at(0).text,
            "Delete the following payment?\n\nADAMS: Ann Adams\nDate Paid: 11/03/2026\nAmount: "
            "$50.00");
  Reloaded();
  EXPECT_EQ(Count("Payments"), 2);
  // Both Deposit rows go with the one record, so nine rows become seven.
  EXPECT_EQ(Column(sheet, 1), (Texts{"Weekly Fees", "Invoice#1", "Payment", "Payment", "Adjustment",
                                     "Invoice#2", "Adjustment"}));
}

// Compares whole texts and not parts of them, so the balance must match with its DR.
bool Has(const Texts& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(AcctHistTabTest, PrintHistoryStartsFromTheChosenEntryWithItsOpeningBalance) {
  AddMoney();
  TAcctHistSheet* sheet = OpenHistory(1);
  // In this dialog control 104 starts the printing and control 102 holds the date and time to
  // print from.
  auto print = [](QWidget* m) { ClickLater(GetDlgItem<QPushButton>(m, 104)); };
  // From the payment: the balance before it opens the report.
  Select(sheet, RowOf(sheet, "Payment"));
  Click(sheet->btnPrintHistory, {[](QWidget* m) {
          // The dialog takes its start from the selected row, to the second, so entries made
          // earlier on the same day can be left out.
          EXPECT_EQ(GetDlgItem<QLineEdit>(m, 102)->text().toStdString(),
                    FormatDateTime("d/mm/yyyy h:nn:ss AM/PM",
                                   LongTimeToDateTime(DayNoToLongTime(kClose1 + 2) + 36000)));
          ClickLater(GetDlgItem<QPushButton>(m, 104));
        }});
  Texts texts = PreviewTexts();
  EXPECT_TRUE(Has(texts, "Starting balance for report"));
  // This is the balance of the row before the payment, after invoice 1 and its rounding.
  EXPECT_TRUE(Has(texts, "$100.02 DR"));
  EXPECT_TRUE(Has(texts, "$5.02 DR"));
  // The charge lies before the chosen start, so it counts in the opening balance but has no line
  // of its own.
  EXPECT_FALSE(Has(texts, "Weekly Fees"));

  // From the first entry: no starting balance.
  Select(sheet, 0);
  Click(sheet->btnPrintHistory, {print});
  texts = PreviewTexts();
  // Nothing comes before the first entry, so there is no balance to bring forward.
  EXPECT_FALSE(Has(texts, "Starting balance for report"));
  EXPECT_TRUE(Has(texts, "Weekly Fees"));

  // An unreadable date keeps the dialog open; an empty one prints nothing.
  sheet->lvwAcctHist->clearSelection();
  const auto seen = Click(sheet->btnPrintHistory,
                          {[](QWidget* m) {
                             // With no row selected the date field starts empty.
                             EXPECT_EQ(GetDlgItem<QLineEdit>(m, 102)->text(), QString());
                             GetDlgItem<QLineEdit>(m, 102)->setText(QStringLiteral("31/02/x"));
                             ClickLater(GetDlgItem<QPushButton>(m, 104));
                           },
                           test::PressOk,
                           [](QWidget* m) {
                             // Blanks and tabs count as empty: the dialog closes without a message
                             // and no report is made.
                             GetDlgItem<QLineEdit>(m, 102)->setText(QStringLiteral(" \t "));
                             ClickLater(GetDlgItem<QPushButton>(m, 104));
                           }});
  EXPECT_EQ(Captions(seen), (Texts{"Print Account History from ...", "Invalid Date",
                                   "Print Account History from ..."}));
  EXPECT_TRUE(PreviewTexts().empty());
}

// The rows' texts stay readable after the list and the locations they were
// filled from have gone; a payment of an unknown mode stops the fill, the
// rows before it kept.
TEST(AcctHistModelTest, RowsOutliveTheirLocationsAndAnUnknownPaymentModeStopsTheFill) {
  auto locations = std::make_unique<TLocations>();
  for (const auto& [id, abbrev] : {std::pair{1, "NTH"}, std::pair{2, "STH"}}) {
    auto site = std::make_unique<TLocationRec>();
    site->LocationID = id;
    SetLocationAbbrev(*site, abbrev);
    // The list of locations takes over each site, so resetting it below frees them as well.
    locations->Add(std::move(site));
  }
  TAcctHistoryList list;
  auto* charge = new AcctHist::TWeeklyChgsItem;
  charge->Kind = AcctHist::akWeeklyFees;
  charge->EntryLT = DayNoToLongTime(kClose1 + 1);
  charge->Description = "Amy";
  // Site 2 is STH, so the details must show the abbreviation found by number and not simply the
  // first site's.
  charge->LocationID = 2;
  charge->CareType = 4;
  charge->WeekEnd = kClose1;
  list.Add(charge);
  auto* payment = new AcctHist::TPaymtItem;
  payment->Kind = AcctHist::akPayment;
  // One minute after the charge, so the fill reaches the charge first and has its row ready when
  // the payment stops it.
  payment->EntryLT = charge->EntryLT + 60;
  payment->PaymentMethod = 9;
  list.Add(payment);

  TAcctHistModel model(nullptr);
  // Mode 9 has no text. The error reaches the caller, and the row already filled stays in the
  // model.
  EXPECT_THROW(model.Fill(list, locations.get()), ERangeError);
  // The sites are freed before any text is read, so the model must have built its texts while it
  // was filled and kept no pointer to a site.
  locations.reset();
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.Texts(0)[2],
            std::string("Amy - STH - ") + TLocations::CareTypeCode(4) + ". Week ending 8/03/2026");
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Weekly Fees"));
}

}  // namespace
}  // namespace qb
