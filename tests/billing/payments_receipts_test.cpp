// The payments page's receipt commands against the stand-in data server,
// used as a user would: receipts for one family and for every family,
// printing, previewing and e-mailing receipts, and the receipt e-mailing
// run of the progress form through a recording mail provider.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "billing/ui/payments_frame.h"
#include "billing/ui/progress_bar_form.h"
#include "core/day_numbers.h"
#include "payments_page_host.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "platform/ui/window_messages.h"
#include "shell/mail/recording_mapi.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/preview_pdf_text.h"
#include "support/event_loop.h"
#include "support/service_rows_test.h"

namespace qb {
namespace {

// Drives the payments page through its named menu actions and compares the outcome in four places:
// the boxes shown, the pages printed, the mails recorded and the receipt rows in the database.
// Modal boxes are answered by steps queued in a script, so each answer has to be queued before the
// command that opens its box. Receipts made through the gateway are unknown to the page until it
// loads its payments again, and waits on the event loop separate a command from the checks on its
// result.
const int32_t kMay1 = EncodeDayNo(2026, 5, 1);
const int32_t kT0 = DayNoToLongTime(kMay1) + 36000;

class PaymentsReceiptsTest : public test::ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    // The Lees take e-mail and have two payments, the Ngs have no address and have one. The entry
    // times differ, and the tests count on list rows 0 and 1 being the Lees' and row 2 the Ngs'.
    Run(Format(
        "INSERT INTO Parents (ParentID, FamilyName, AccountName, EmailInvoice, EmailAddresses) "
        "VALUES (1, 'Lee', 'Mrs J Lee', 1, 'lee@example.net'), (2, 'Ng', 'Sam Ng', 0, NULL);"
        "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, ReceiptTo) VALUES "
        "(1, %s, 50, %d, 1, 'Jo Lee'), (1, %s, 70, %d, 1, 'Jo Lee'), (2, %s, 30, %d, 2, 'Sam "
        "Ng');",
        test::StoredLongTime(kT0), kMay1, test::StoredLongTime(kT0 + 60), kMay1,
        test::StoredLongTime(kT0 + 120), kMay1));
    host_ = std::make_unique<test::PaymentsPageHost>();
    page_ = host_->Open(Gateway());
    WaitLoads();
    // Direct printing is turned into a page count. It adds up over the whole test, so a later
    // expectation includes the pages of earlier commands.
    SetDirectPrintTarget(
        [this](const TQRPrinter& pages) { printed_ += pages.Pages().PageCount(); });
  }
  void TearDown() override {
    // The target's lambda holds this fixture, so it is taken away before the fixture goes. The
    // page works on the base class's gateway and is closed before the base tears down.
    SetDirectPrintTarget({});
    host_.reset();
    ServiceRowsTest::TearDown();
  }

  // A load is over only when batches, names and payments are all in and no background load is
  // running. The extra round of events delivers what the last load left queued.
  void WaitLoads() {
    ASSERT_TRUE(RunLoopUntil([this] {
      return page_->BatchesLoaded && page_->RunningLoads() == 0 && page_->NamesLoaded &&
             !page_->LoadingPayments;
    }));
    QCoreApplication::processEvents();
  }
  void SelectRow(int row) {
    // The selection is replaced, not extended, so the commands see exactly one selected row.
    page_->lvwPayments->selectionModel()->select(
        page_->lvwPayments->model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The name has to be the object name of an action below the page.
  void Trigger(const char* name) {
    page_->findChild<QAction*>(QString::fromLatin1(name))->trigger();
  }
  // The next modal is a box: "caption: text" kept, the button pressed.
  void OnBox(QMessageBox::StandardButton button = QMessageBox::Ok) {
    // This only queues the step. The button asked for must be one the box really has, because
    // QMessageBox gives null for a button it lacks.
    script_.Then([this, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr) << modal->metaObject()->className();
      boxes_.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      box->button(button)->click();
    });
  }
  // The last step can be used up while its box is still closing, so the wait also covers the modal
  // widget itself.
  bool ScriptDone() {
    return RunLoopUntil([&] { return script_.Done() && !QApplication::activeModalWidget(); });
  }
  // Receipt number and printed mark of each row ("-" without a receipt).
  std::string ReceiptColumn() {
    std::string out;
    // Every row ends with a space, the last one too: three rows with the first and third printed
    // give "1p 2 3p ".
    for (const TPaymentItem* item : *page_->Payments) {
      out += item->HasReceipt ? Format("%d%s ", item->ReceiptNo, item->Printed ? "p" : "")
                              : std::string("- ");
    }
    return out;
  }
  // Receipts every family's payments straight through the gateway, numbering them from 0 to the
  // count less one. The page is bypassed, so a test that looks at its rows must call LoadPayments
  // and WaitLoads afterwards.
  void CreateAll() {
    const std::string run = Gateway().InitReceipting(0);
    for (int i = 0; i < Gateway().GetPaymentCount(run); ++i) {
      Gateway().ReceiptPayment(run, i);
    }
    Gateway().CloseReceipting(run);
  }

  std::unique_ptr<test::PaymentsPageHost> host_;
  TPaymentsFrame* page_ = nullptr;
  test::ModalScript script_;
  std::vector<std::string> boxes_;
  int printed_ = 0;
  test::SimpleState mail_;
  // Declared after mail_, which it records into, so that it is destroyed first.
  test::SimpleProviderScope mapi_{std::make_unique<test::RecordingSimpleMapi>(mail_)};
};

TEST_F(PaymentsReceiptsTest, CreateReceiptReceiptsTheSelectedFamilyAndMarksItsRows) {
  // Nothing is selected yet, so this first command only brings the box asking for a payment.
  OnBox();
  Trigger("miCreateReceipt");
  ASSERT_TRUE(ScriptDone());
  SelectRow(0);
  OnBox();
  Trigger("miCreateReceipt");
  ASSERT_TRUE(ScriptDone());
  // Answering the box does not mean that the rows are marked. That happens in a background load
  // which has to finish first.
  ASSERT_TRUE(RunLoopUntil([this] { return page_->RunningLoads() == 0; }));
  QCoreApplication::processEvents();
  // One selected row receipts the whole family: both of the Lees' payments get numbers, the Ngs'
  // gets none.
  EXPECT_EQ(ReceiptColumn(), "1 2 - ");
  // Nothing left to receipt: no marking is started.
  SelectRow(1);
  OnBox();
  Trigger("miCreateReceipt");
  // Read before the test waits on the loop again, since a later reading could miss a load that had
  // already come and gone.
  EXPECT_EQ(page_->RunningLoads(), 0);
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(boxes_, (std::vector<std::string>{
                        "No Payment Selected: Click on the payment you want to receipt.",
                        "Receipting Completed: 2 receipts were created for this parent.",
                        "Receipting Completed: 0 receipts were created for this parent."}));
}

TEST_F(PaymentsReceiptsTest, CreateAllReceiptsRunsOnceAtATimeAndReloads) {
  // A single box is queued for two triggers, as the second one must not start a run with an end
  // box of its own.
  OnBox();
  Trigger("miCreateAllReceipts");
  TProgressBarForm* form = page_->ProgressForm;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Issuing Receipts ..."));
  // The second command comes while the first run's form is still up, and has to leave that same
  // form in place.
  Trigger("miCreateAllReceipts");
  EXPECT_EQ(page_->ProgressForm, form);
  ASSERT_TRUE(ScriptDone());
  WaitLoads();
  EXPECT_FALSE(page_->ReceiptingRun);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Receipting Completed: 3 receipts were created."}));
  EXPECT_EQ(ReceiptColumn(), "1 2 3 ");
}

TEST_F(PaymentsReceiptsTest, PrintAllEmailsTheEmailableAndPrintsTheRest) {
  CreateAll();
  // Leaves two live receipts, number 1 for the Lees, who can be e-mailed, and number 3 for the
  // Ngs, who cannot. The change is made behind the page's back, hence the reload.
  Run("UPDATE Receipts SET Cancelled = 1 WHERE ReceiptNo = 2");
  page_->LoadPayments();
  WaitLoads();
  // The Yes answers the offer to e-mail, the OK the notice that the mail has gone.
  OnBox(QMessageBox::Yes);
  OnBox();
  Trigger("miPrintAllReceipts");
  ASSERT_TRUE(ScriptDone());
  WaitLoads();
  ASSERT_EQ(boxes_.size(), 2u);
  // Only the first line of the box is compared; the wording after the line break is left open.
  EXPECT_EQ(boxes_[0].substr(0, boxes_[0].find('\n')),
            "Emailable Receipts: 1 of the 2 receipts can be emailed to emailable parents.");
  EXPECT_EQ(boxes_[1], "Receipt Sent: The receipt has been sent to your Outbox.");
  // The one page is the Ngs' receipt, as the Lees' went by mail.
  EXPECT_EQ(printed_, 1);
  ASSERT_EQ(mail_.Sent.size(), 1u);
  EXPECT_EQ(mail_.Sent[0].Subject, "Receipt 000001");
  EXPECT_EQ(mail_.Sent[0].NoteText, "Receipt for payment $50.00 dated " + DayNoToText(kMay1));
  ASSERT_EQ(mail_.Sent[0].Files.size(), 1u);
  // The attachment is a temporary file that must be gone once the mail has been handed over.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(mail_.Sent[0].Files[0].PathName)));
  // E-mailing marks a receipt printed just as printing does, while the cancelled one stays
  // unmarked.
  EXPECT_EQ(Rows("SELECT ReceiptNo, Printed FROM Receipts ORDER BY ReceiptNo"), "1|1;2|0;3|1");

  // Everything printed: the reprint is offered and prints the two live ones.
  OnBox(QMessageBox::Yes);
  Trigger("miPrintAllReceipts");
  ASSERT_TRUE(ScriptDone());
  // One page from the first round and two from the reprint make 3. The reprint covers receipt 1 as
  // well, which had gone out by mail before.
  EXPECT_EQ(printed_, 3);
  EXPECT_EQ(boxes_.back().substr(0, 17), "Reprint Receipts?");
}

TEST_F(PaymentsReceiptsTest, PrintAllWithoutReceiptsSaysSoAndPreviewMarksPrinted) {
  OnBox();
  Trigger("miPrintAllReceipts");
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(boxes_.back().substr(0, boxes_.back().find('\n')),
            "No Receipts to Print: No receipts have been created for payments in this list.");
  CreateAll();
  page_->LoadPayments();
  WaitLoads();
  SelectRow(2);
  Trigger("PreviewReceipt1");
  const std::string text = test::ShownPreviewText();
  EXPECT_NE(text.find("RECEIPT"), std::string::npos);
  EXPECT_NE(text.find("Sam Ng"), std::string::npos);
  // Previewing alone is enough to mark the receipt, in the database and in the page's row, without
  // the test reloading the page.
  EXPECT_EQ(Rows("SELECT Printed FROM Receipts WHERE ReceiptNo = 3"), "1");
  EXPECT_EQ(ReceiptColumn(), "1 2 3p ");
}

TEST_F(PaymentsReceiptsTest, PrintReceiptAsksAnEmailableFamilyHowAndPrintsTheOthers) {
  CreateAll();
  page_->LoadPayments();
  WaitLoads();
  // The Ngs take no e-mail: printed at once.
  SelectRow(2);
  // No step is queued, because this print must go through without a question.
  Trigger("miPrintReceipt");
  EXPECT_EQ(printed_, 1);
  // The Lees do: they are asked, and Print receipt prints.
  SelectRow(0);
  // The controls are found by their captions. The choice has to be clicked before Continue, which
  // ends the dialog.
  script_.Then([](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), QStringLiteral("Emailable Parent"));
    for (QRadioButton* radio : modal->findChildren<QRadioButton*>()) {
      if (radio->text() == QStringLiteral("Print receipt")) {
        radio->click();
      }
    }
    for (QPushButton* button : modal->findChildren<QPushButton*>()) {
      if (button->text() == QStringLiteral("Continue")) {
        button->click();
      }
    }
  });
  Trigger("miPrintReceipt");
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(printed_, 2);
  EXPECT_TRUE(mail_.Sent.empty());
  // Unlike creating receipts, printing takes the selected row alone: the Lees' receipt 2 stays
  // unprinted.
  EXPECT_EQ(ReceiptColumn(), "1p 2 3p ");
  EXPECT_EQ(Rows("SELECT ReceiptNo FROM Receipts WHERE Printed <> 0 ORDER BY ReceiptNo"), "1;3");
}

TEST_F(PaymentsReceiptsTest, EmailingReceiptsEndsWithItsCountOrTheFailure) {
  test::TMessageWindow receiver;
  TProgressBarForm empty(nullptr, Gateway());
  empty.NotifyWnd = WindowHandle(&receiver);
  // An empty list still has to end with a message, reported as a success with a count of 0, or the
  // window that started it would wait for good.
  empty.EmailReceipts({});
  ASSERT_TRUE(RunLoopUntil([&] { return !receiver.Messages.empty(); }));
  EXPECT_EQ(receiver.Messages[0], WM_RECEIPTSEMAILED);
  EXPECT_EQ(receiver.WParams[0], WPARAM{1});
  EXPECT_EQ(empty.Count, 0);
  EXPECT_TRUE(mail_.Sent.empty());

  CreateAll();
  page_->LoadPayments();
  WaitLoads();
  TPaymentItem* first = page_->Payments->Items(0);
  TPaymentItem* second = page_->Payments->Items(1);
  // The addresses are set on the loaded items only, which gives one family's two receipts
  // different recipients.
  first->EmailAddresses = "lee@example.net";
  second->EmailAddresses = "nobody@example.net";
  // Makes the recording provider fail when it resolves the second recipient, after the first mail
  // has gone.
  mail_.Results["ResolveName:nobody@example.net"] = 14;
  TProgressBarForm failing(nullptr, Gateway());
  failing.NotifyWnd = WindowHandle(&receiver);
  failing.EmailReceipts({first, second});
  // The empty run's message is still in the list, so this run's end is the second one.
  ASSERT_TRUE(RunLoopUntil([&] { return receiver.Messages.size() == 2; }));
  EXPECT_EQ(receiver.Messages[1], WM_RECEIPTSEMAILED);
  EXPECT_EQ(receiver.WParams[1], WPARAM{0});
  EXPECT_FALSE(failing.ErrorText.empty());
  // The mail sent before the failure keeps its count and its printed mark, although the run as a
  // whole reports failure.
  EXPECT_EQ(failing.Count, 1);
  EXPECT_EQ(Rows("SELECT ReceiptNo, Printed FROM Receipts ORDER BY ReceiptNo"), "1|1;2|0;3|0");
  // Neither temporary file may stay behind, not even that of the receipt whose mailing failed.
  EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("Receipt000002.pdf"))));
  EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("Receipt000001.pdf"))));
}

}  // namespace
}  // namespace qb
