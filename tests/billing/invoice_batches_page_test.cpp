// The Invoice Batches page against the stand-in data server, hosted in a
// page control as the main menu hosts it and used as a user would.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "billing/ui/debit_date_dlg.h"
#include "billing/ui/inv_close_date_dlg.h"
#include "billing/ui/invoice_batches_frame.h"
#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "dataserver/billing_fixture.h"
#include "dataserver/data_server.h"
#include "dataserver/service_store.h"
#include "platform/rtl/format.h"
#include "platform/ui/beep.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/modal_script.h"
#include "shell/page_control.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

// These tests write invoices, debit dates and Ezidebit rows straight into the server's tables,
// open a page on them and press its buttons. What the page then shows is compared through Rows(),
// and what it stored through Query(). Answers to dialogs are queued before the press that opens
// them; the steps keep the captions, texts and dates they saw in boxes and shown, so a test can
// compare the whole sequence at its end. OpenPage() may be called again to see what a new page
// reads back.
const int32_t kJun1 = EncodeDayNo(2014, 6, 1);
const int32_t kJun8 = EncodeDayNo(2014, 6, 8);
const int32_t kJun15 = EncodeDayNo(2014, 6, 15);
// This and the next are used as debit dates, while the three before them are batch dates.
const int32_t kJun20 = EncodeDayNo(2014, 6, 20);
const int32_t kJun27 = EncodeDayNo(2014, 6, 27);

// Puts the button's Tag property back to 0 before pressing, so a press does not depend on what an
// earlier one left there. Tests can then press the same button several times without waiting. A
// disabled button ignores click().
void Click(QAbstractButton* button) {
  button->setProperty("Tag", 0);
  button->click();
}

// Replaces a masked date edit's text as typed.
void TypeDate(TOrvMaskEdit* edit, const QString& text) {
  edit->setFocus();
  // Deleting the whole selection empties the mask, and Home takes the cursor to its first
  // position. Otherwise the typed digits could land in the middle of the old date.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClicks(edit, text);
}

// Keeps the window for the whole test, while the page in it can be replaced. After a second
// OpenPage(), widgets taken from the previous page are gone and must be looked up again through
// page_.
class InvoiceBatchesPageTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    host_ = std::make_unique<QMainWindow>();
    pages_ = new TPageControl(host_.get(), host_.get());
    host_->setCentralWidget(pages_);
    host_->resize(900, 600);
    host_->show();
  }
  void TearDown() override {
    // The window and the page in it go before the server connection that the page was built on.
    host_.reset();
    LiveServerTest::TearDown();
  }

  // A fresh page in the host, activated.
  TInvoiceBatchesFrame* OpenPage() {
    // The old sheet leaves the page control before it is deleted, so the control does not keep a
    // pointer to it.
    if (sheet_) {
      pages_->RemoveSheet(sheet_);
      delete sheet_;
    }
    sheet_ = new TTabSheet;
    pages_->AddSheet(sheet_, QStringLiteral("Invoice Batches"));
    page_ = new TInvoiceBatchesFrame(sheet_, Gateway());
    sheet_->SetFrame(page_);
    page_->SetScale(10);
    // Activated last, once the frame is in its sheet and scaled. Rows a test wants listed must be
    // in the tables before this.
    page_->Activate(WindowHandle(host_.get()));
    return page_;
  }

  // Each invoice gets a family of its own, 100 plus its number, so invoice 3 belongs to family
  // 103.
  void AddInvoice(int invoiceNo, int32_t closeDate, bool printed, bool cancelled = false) {
    ExecuteSQL(
        Format("INSERT INTO Invoices (InvoiceNo, ParentID, CloseDate, Printed, Cancelled) "
               "VALUES (%d, %d, %d, %s, %s);",
               invoiceNo, 100 + invoiceNo, closeDate, printed ? "True" : "False",
               cancelled ? "True" : "False"));
  }
  void AddDebitDate(int32_t closeDate, int32_t debitDate) {
    ExecuteSQL(Format("INSERT INTO InvoiceDebitDates VALUES (%d, %d);", closeDate, debitDate));
  }
  // The status decides how a debit is treated: "U" rows are unsent and move with the batch's debit
  // date, whereas "W" rows stay as they are and block deletion or a new batch.
  void AddEzidebit(int32_t batchDate, const char* status, int32_t debitDate, int parentID = 1) {
    ExecuteSQL(
        Format("INSERT INTO Ezidebit (ParentID, BatchDate, DebitDate, Status) VALUES (%d, "
               "%d, %d, '%s');",
               parentID, batchDate, debitDate, status));
  }
  // Joins one field of the result with commas in the query's order, so two rows give "1,2". A null
  // becomes "null" and an empty result gives an empty string. Queries with several rows need an
  // ORDER BY if the order matters.
  std::string Query(const std::string& sql, const std::string& field) {
    std::unique_ptr<Recordset> rs = Gateway().GetRecordset(sql);
    std::string out;
    // Moving to the first record is tried only when there is one.
    if (rs->RecordCount() > 0) {
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        out += out.empty() ? "" : ",";
        out += rs->Fields()[field].IsNull() ? "null" : rs->Fields()[field].AsString();
      }
    }
    return out;
  }

  // "close date|printed|unprinted|debit date" of each row; "*" marks the
  // selected one.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    QTreeWidget* list = page_->lvwInvBatches;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      std::string row = item->isSelected() ? "*" : "";
      for (int column = 0; column < 4; ++column) {
        row += column ? "|" : "";
        row += item->text(column).toStdString();
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Makes the row current, which is what the batch buttons act on. Row numbers change when a batch
  // is deleted.
  void SelectRow(int row) {
    page_->lvwInvBatches->setCurrentItem(page_->lvwInvBatches->topLevelItem(row));
  }

  // True once the queued steps have run and no dialog is open. A step left over because its dialog
  // never came makes this fail.
  bool ScriptDone() {
    return RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); });
  }
  // The next modal is a box: its caption and text are kept and the button
  // pressed.
  void OnBox(QMessageBox::StandardButton button = QMessageBox::Ok) {
    script.Then([this, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr) << modal->metaObject()->className();
      // Caption and text are joined by a colon and a space and kept in order of appearance, so the
      // tests compare both in one string.
      boxes.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      box->button(button)->click();
    });
  }
  void OnDebitDate(const QString& typed, bool ok = true) {
    script.Then([this, typed, ok](QWidget* modal) {
      auto* dlg = qobject_cast<TDebitDateDlg*>(modal);
      ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
      // Noted before typing, so shown holds what the dialog offered: the batch's close date and
      // its present debit date, or the blank mask when it has none.
      shown.push_back(dlg->edtCloseDate->EditText().toStdString() + " " +
                      dlg->edtDebitDate->EditText().toStdString());
      EXPECT_TRUE(dlg->edtCloseDate->isReadOnly());
      TypeDate(dlg->edtDebitDate, typed);
      (ok ? dlg->OKBtn : dlg->CancelBtn)->click();
    });
  }

  std::unique_ptr<QMainWindow> host_;
  TPageControl* pages_ = nullptr;
  TTabSheet* sheet_ = nullptr;
  TInvoiceBatchesFrame* page_ = nullptr;
  test::ModalScript script;
  std::vector<std::string> boxes;
  std::vector<std::string> shown;
};

TEST_F(InvoiceBatchesPageTest, OneRowPerCloseDateAndDebitDatesWithoutInvoices) {
  // Invoices 1 to 3 give 8 June two printed and one unprinted. Number 4 is cancelled and counts in
  // neither column.
  AddInvoice(1, kJun8, true);
  AddInvoice(2, kJun8, true);
  AddInvoice(3, kJun8, false);
  AddInvoice(4, kJun8, false, true);
  AddInvoice(5, kJun15, false);
  // No invoice closes on 1 June, yet the debit date alone is enough for a row with both counts at
  // 0.
  AddDebitDate(kJun1, kJun20);
  AddDebitDate(kJun15, kJun27);
  OpenPage();
  EXPECT_EQ(page_->Tag, 6);
  EXPECT_EQ(page_->lblCaption->text(), QStringLiteral("Invoice Batches"));
  // Rows run by close date, and a newly opened page selects the latest batch.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1/06/2014|0|0|20/06/2014", "8/06/2014|2|1|",
                                              "*15/06/2014|0|1|27/06/2014"}));
  EXPECT_TRUE(page_->btnViewBatch->isEnabled());
  EXPECT_TRUE(page_->rgCreditCard->findChildren<QRadioButton*>()[0]->isChecked());
  EXPECT_EQ(page_->lblDocCount->text(), QStringLiteral("( 0 docs)"));
}

TEST_F(InvoiceBatchesPageTest, DebitDatesAreSetMovedWithUnsentDebitsAndRemoved) {
  AddInvoice(1, kJun8, false);
  AddInvoice(2, kJun15, false);
  AddDebitDate(kJun15, kJun20);
  // Only the batch's unsent debits of the old date move.
  AddEzidebit(kJun15, "U", kJun20, 1);
  AddEzidebit(kJun15, "W", kJun20, 2);
  AddEzidebit(kJun15, "U", kJun27, 3);
  AddEzidebit(kJun8, "U", kJun20, 4);
  OpenPage();
  const std::string ezidebits = "SELECT DebitDate FROM Ezidebit ORDER BY ParentID;";
  // In family order: the first debit moves from the 20th to the 27th, the second stays because it
  // was sent, the third already had the 27th, and the fourth stays because it belongs to the 8
  // June batch.
  const std::string moved = Format("%d,%d,%d,%d", kJun27, kJun20, kJun27, kJun20);

  OnDebitDate(QStringLiteral("27/06/2014"));
  Click(page_->btnDebitDate);
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(Query(ezidebits, "DebitDate"), moved);
  EXPECT_EQ(Rows().back(), "*15/06/2014|0|1|27/06/2014");

  // An invalid date removes the batch's debit date.
  OnDebitDate(QStringLiteral("12/13/2014"));
  // The date is read day first, so 12/13/2014 would need a thirteenth month.
  Click(page_->btnDebitDate);
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(Rows().back(), "*15/06/2014|0|1|");
  EXPECT_EQ(Query("SELECT * FROM InvoiceDebitDates;", "CloseDate"), "");

  // A batch without one gets one; Cancel changes nothing.
  SelectRow(0);
  OnDebitDate(QStringLiteral("20/06/2014"));
  Click(page_->btnDebitDate);
  ASSERT_TRUE(ScriptDone());
  // The row is selected afresh so that the cancelled change is tried on the same batch that has
  // just been given its date.
  SelectRow(0);
  OnDebitDate(QStringLiteral("01/07/2014"), false);
  Click(page_->btnDebitDate);
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"*8/06/2014|0|1|20/06/2014", "15/06/2014|0|1|"}));
  EXPECT_EQ(Query("SELECT * FROM InvoiceDebitDates;", "DebitDate"), std::to_string(kJun20));
  // Neither removing the debit date nor setting one for the other batch has altered the Ezidebit
  // rows since the first move.
  EXPECT_EQ(Query(ezidebits, "DebitDate"), moved);
  // The second entry shows the 27th that had just been set, and the third a blank mask because the
  // 8 June batch had no date.
  EXPECT_EQ(shown, (std::vector<std::string>{"15/06/2014 20/06/2014", "15/06/2014 27/06/2014",
                                             "08/06/2014 __/__/____", "08/06/2014 20/06/2014"}));
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(InvoiceBatchesPageTest, OnlyTheLatestBatchWithInvoicesIsDeletedAndDebitsBlockIt) {
  AddInvoice(1, kJun8, false);
  AddInvoice(2, kJun15, true);
  AddDebitDate(kJun1, kJun20);
  AddEzidebit(kJun15, "W", kJun20);
  OpenPage();
  // With a debit-only batch on 1 June listed first, row 1 is 8 June and row 2 is 15 June, the
  // latest with invoices.
  SelectRow(1);
  OnBox();
  Click(page_->btnDeleteBatch);
  // This one is the latest, but its Ezidebit row blocks it, so a different box appears.
  SelectRow(2);
  OnBox();
  Click(page_->btnDeleteBatch);
  // A batch without invoices goes whatever its date; its debit date stays
  // stored.
  SelectRow(0);
  OnBox(QMessageBox::Cancel);
  // After Cancel the row must still be there, as the next press asks the same question about the
  // same batch.
  Click(page_->btnDeleteBatch);
  SelectRow(0);
  OnBox(QMessageBox::Ok);
  Click(page_->btnDeleteBatch);
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Not Latest Batch: You can only delete the invoice batch with the latest "
                       "close date.",
                       "EziDebit Payments Exist: Ezidebit payments need to be deleted using\n"
                       "Pelvoro before deleting this invoice batch.",
                       "Confirm Delete Batch: Delete invoice batch for Close Date 1/06/2014 ?",
                       "Confirm Delete Batch: Delete invoice batch for Close Date 1/06/2014 ?"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"*8/06/2014|0|1|", "15/06/2014|1|0|"}));
  // The page's own collection has to shrink along with the visible rows.
  EXPECT_EQ(page_->Batches.Count(), 2);
  // Neither refused deletion has cancelled an invoice.
  EXPECT_EQ(Query("SELECT * FROM Invoices WHERE Cancelled = False;", "InvoiceNo"), "1,2");
  EXPECT_EQ(Query("SELECT * FROM InvoiceDebitDates;", "CloseDate"), std::to_string(kJun1));
}

TEST_F(InvoiceBatchesPageTest, BPAYNeedsABillerCodeAndOtherSlipsAreStored) {
  ExecuteSQL("UPDATE [User Details] SET PaymentSlipOption = 2, BPAYBiller = Null;");
  OpenPage();
  // The radios count from 0 and the stored option from 1, so option 2 checks radios[1].
  const QList<QRadioButton*> radios = page_->rgCreditCard->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  EXPECT_TRUE(radios[1]->isChecked());
  const std::string stored = "SELECT PaymentSlipOption FROM [User Details];";
  OnBox();
  radios[2]->click();
  ASSERT_TRUE(ScriptDone());
  // The refused choice jumps back to the previous button, and the stored option is left alone.
  EXPECT_TRUE(radios[1]->isChecked());
  EXPECT_EQ(Query(stored, "PaymentSlipOption"), "2");
  EXPECT_EQ(boxes, std::vector<std::string>{"No Biller Code Entered: You must enter your "
                                            "service's BPAY Biller Code into\nthe Settings form "
                                            "to be able to choose this option."});
  radios[0]->click();
  EXPECT_EQ(Query(stored, "PaymentSlipOption"), "1");

  ExecuteSQL("UPDATE [User Details] SET BPAYBiller = '123456';");
  OpenPage();
  // The buttons are looked up again because those in radios were deleted with the first page.
  page_->rgCreditCard->findChildren<QRadioButton*>()[2]->click();
  EXPECT_EQ(Query(stored, "PaymentSlipOption"), "3");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(InvoiceBatchesPageTest, AttachmentsArePdfFilesKeptWholeWhateverTheirNames) {
  QTemporaryDir dir;
  // The comma and space in this name would split it in two if the stored list were cut at them.
  const QString pdf = dir.filePath(QStringLiteral("Fees, 2014.pdf"));
  // Named like a PDF but filled with other content, so it passes a check of the name and must be
  // caught by one of the content.
  const QString fake = dir.filePath(QStringLiteral("photo.PDF"));
  const QString text = dir.filePath(QStringLiteral("notes.txt"));
  for (const QString& name : {pdf, fake, text}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name == pdf ? "%PDF-1.4\n" : "JFIF");
    file.write(QByteArray(600, ' '));
  }
  OpenPage();
  auto choose = [this](const QString& name) {
    script.Then([name](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dlg, nullptr);
      dlg->selectFile(name);
      // QFileDialog declares accept() protected, while in QDialog it is public. The call is
      // virtual, so the file dialog's own version still runs.
      static_cast<QDialog*>(dlg)->accept();
    });
  };
  choose(text);
  OnBox();
  Click(page_->btnAddAttach);
  choose(fake);
  OnBox();
  Click(page_->btnAddAttach);
  choose(pdf);
  // No box is queued here: the genuine PDF is accepted without a message.
  Click(page_->btnAddAttach);
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].substr(0, 33), "Selected File Is Not a PDF file: ");
  EXPECT_NE(boxes[1].find("not a genuine PDF file"), std::string::npos);
  EXPECT_EQ(page_->lblDocCount->text(), QStringLiteral("( 1 docs)"));

  // Read back by a new page: one file, its ", " kept.
  OpenPage();
  ASSERT_EQ(page_->lbxAttachments->count(), 1);
  EXPECT_EQ(page_->lbxAttachments->item(0)->text(), pdf);

  std::vector<unsigned> beeps;
  // Beeps go into a local vector for this test, so the sink must be removed again before the
  // vector goes out of scope.
  SetBeepSink([&](unsigned kind) { beeps.push_back(kind); });
  Click(page_->btnDeleteAttach);
  EXPECT_EQ(beeps.size(), 1u) << "nothing selected";
  page_->lbxAttachments->setCurrentRow(0);
  Click(page_->btnDeleteAttach);
  SetBeepSink(nullptr);
  EXPECT_EQ(page_->lblDocCount->text(), QStringLiteral("( 0 docs)"));
  // Removing the last attachment deletes the entry from the settings instead of leaving an empty
  // one.
  EXPECT_FALSE(TSettingsFile(SettingsFileName()).ValueExists(Gateway().DataID(), "Attachment"));
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(InvoiceBatchesPageTest, SentDebitsPastTheirDateBlockANewBatch) {
  // The debit was due yesterday by the server's clock, which is used so that a different date on
  // the test machine does not matter.
  AddEzidebit(kJun8, "W", Gateway().ServerDate() - 1);
  OpenPage();
  OnBox();
  Click(page_->btnNewInvBatch);
  ASSERT_TRUE(ScriptDone());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].substr(0, 31), "Unprocessed Ezidebit Payments: ");
  // The refusal comes before the run starts, so the page is not left in its running state.
  EXPECT_FALSE(page_->Running);
}

// New Batch as a user makes one: the close date typed into the dialog
// with reminders ticked, the progress form through every family, the
// count told and the new batch listed with the families' invoices.
TEST_F(InvoiceBatchesPageTest, NewBatchInvoicesTheFamiliesAndListsTheBatch) {
  // The families and their bookings are put into the server's own database for the service, and
  // before the page opens.
  test::AddBillingFixture(Server().Services().Open("TESTA")->Db());
  AddInvoice(1, kJun8, true);
  OpenPage();
  script.Then([](QWidget* modal) {
    ASSERT_NE(qobject_cast<TInvCloseDateDlg*>(modal), nullptr) << modal->metaObject()->className();
    auto* date = GetDlgItem<QLineEdit>(modal, TInvCloseDateDlg::kDateEditId);
    // The same steps as in TypeDate, done on a plain line edit found by its item ID.
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    QTest::keyClick(date, Qt::Key_Home);
    QTest::keyClicks(date, QStringLiteral("08/03/2026"));
    GetDlgItem<QCheckBox>(modal, TInvCloseDateDlg::kRemindersId)->click();
    GetDlgItem<QPushButton>(modal, TInvCloseDateDlg::kPrepareId)->click();
  });
  // Queued after the dialog's step because the count is told once the invoices have been made.
  OnBox();
  Click(page_->btnNewInvBatch);
  ASSERT_TRUE(ScriptDone());
  // The dialogs being answered does not yet mean the run has ended, so the page's own flag is
  // awaited before the results are read.
  ASSERT_TRUE(RunLoopUntil([&] { return !page_->Running; }));
  EXPECT_EQ(boxes, std::vector<std::string>{"Prepare Invoices: 2 invoices were created."});
  // The new batch comes last and is selected, with two unprinted invoices; the 2014 batch is
  // unchanged.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"8/06/2014|1|0|", "*8/03/2026|0|2|"}));
  EXPECT_EQ(Query(Format("SELECT * FROM Invoices WHERE CloseDate = %d ORDER BY ParentID;",
                         test::kBillSunday),
                  "ParentID"),
            "1,2");
  // Ticking reminders in the dialog is stored with the service's details.
  EXPECT_EQ(Query("SELECT * FROM [User Details];", "Reminders"), "True");
  // The page's pointer to the progress form is null again, so no form is left over from the run.
  EXPECT_TRUE(page_->ProgressForm.isNull());
  EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
}  // namespace qb
