// The invoice print list offscreen against a live server, opened from the
// batches page by View Batch: its rows, the direct-debit guard, Preview,
// printing into PDF files, Skip, deleting invoices, the batch message and
// sending invoices from the server.

#include "billing/ui/inv_print_list_frame.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "billing/invoice_attachments.h"
#include "billing/ui/invoice_batches_frame.h"
#include "billing/ui/invoice_message_form.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "shell/controls/dialog_items.h"
#include "shell/modal_script.h"
#include "shell/options/service_options.h"
#include "shell/page_control.h"
#include "shell/preview/preview_form.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

// The SMTP sink of the mail tests, with its script from their data folder.
#undef QB_TEST_DATA_DIR
#define QB_TEST_DATA_DIR QB_MAIL_TEST_DATA_DIR
#include "shell/mail/mail_test_support.h"
#include "shell/mail/recording_mapi.h"

namespace qb {
namespace {

// The batch's close date as a day number. The same day appears as 8/03/2026 in the rows, 8/3/26 in
// mail subjects, 08-Mar-26 in PDF titles and 20260308 in attachment names.
const int32_t kClose = EncodeDayNo(2026, 3, 8);

// Holds the seeded data, the window and the dialog script shared by the tests. A test first writes
// any settings, options or extra rows it needs, then calls OpenList(), since the frame is built
// from what is stored at that moment. Row numbers in the tests rely on the seeding: 0 is Adams, 1
// is Brown, 2 is Clark.
class InvPrintListPageTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ASSERT_TRUE(docs_.isValid());
    // Names the invoice library under this service's data ID. It has to be in the settings before
    // a test previews, prints or emails an invoice.
    WriteSettingString("CustomInvoiceDLL", Gateway().DataID(), QB_INVOICE_LIBRARY, "");
    ExecuteSQL("UPDATE [User Details] SET ServiceName = 'Little Gumnut', PaymentOptions = 3;");
    // The three families differ in what the list must tell apart: Adams takes invoices by email
    // and has an address, Brown pays by direct debit, and Clark does neither, so Clark's invoice
    // can be printed without meeting a guard or an email dialog.
    ExecuteSQL(
        "INSERT INTO Parents (ParentID, FamilyName, EmailInvoice, EmailAddresses, UseDirectDebit, "
        "UseCreditCard) VALUES (1, 'Adams', True, 'adams@mail.test', False, False);");
    ExecuteSQL(
        "INSERT INTO Parents (ParentID, FamilyName, EmailInvoice, UseDirectDebit, UseCreditCard) "
        "VALUES (2, 'Brown', False, True, False);");
    ExecuteSQL(
        "INSERT INTO Parents (ParentID, FamilyName, EmailInvoice, UseDirectDebit, UseCreditCard) "
        "VALUES (3, 'Clark', False, False, False);");
    // Invoices 12 and 13 share the second 9:00:01, so their order can come only from the family
    // name, while 11 is a second earlier and leads by time.
    AddInvoice(11, 1, kClose, "9:00:00");
    AddInvoice(12, 2, kClose, "9:00:01");
    AddInvoice(13, 3, kClose, "9:00:01");
    // Clark's later invoice keeps the one of this batch from being deleted.
    AddInvoice(14, 3, kClose + 7, "9:00:00");

    host_ = std::make_unique<QMainWindow>();
    pages_ = new TPageControl(host_.get(), host_.get());
    host_->setCentralWidget(pages_);
    host_->resize(900, 600);
    host_->show();
  }
  void TearDown() override {
    // The window goes first and takes the page control with it, so no frame built on Gateway() is
    // still alive when the base fixture shuts down. The settings are blanked before that shutdown
    // too, because the data ID is asked of Gateway().
    host_.reset();
    WriteSettingString("CustomInvoiceDLL", Gateway().DataID(), "", "");
    // Switched on by the PDF test alone, but cleared after each test so that it cannot turn
    // another test's printing into PDF files.
    WriteSettingString("Settings", "PrintInvoicesToPDF", "", "");
    LiveServerTest::TearDown();
  }

  // Adds an unprinted, uncancelled invoice with a closing balance of 25, issued at the given time
  // on the day after closeDate. For kClose and "9:00:00" the issue literal becomes #3/9/2026
  // 9:00:00#, month first as SQL date literals are written; the close date itself goes in as a
  // plain day number.
  void AddInvoice(int invoiceNo, int parentID, int32_t closeDate, const char* time) {
    int y = 0, m = 0, d = 0;
    DecodeDayNo(closeDate + 1, y, m, d);
    ExecuteSQL(
        Format("INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, CloseDate, CloseBal, "
               "EstFees, Printed, Cancelled) VALUES (%d, %d, #%d/%d/%d %s#, %d, 25, 0, "
               "False, False);",
               invoiceNo, parentID, m, d, y, time, closeDate));
  }

  // The batches page, its first batch selected, then View Batch.
  TInvPrintListFrame* OpenList() {
    sheet_ = new TTabSheet;
    pages_->AddSheet(sheet_, QStringLiteral("Invoice Batches"));
    auto* batches = new TInvoiceBatchesFrame(sheet_, Gateway());
    sheet_->SetFrame(batches);
    batches->SetScale(10);
    batches->Activate(WindowHandle(host_.get()));
    // Batches are listed by ascending close date, so item 0 is the kClose batch and the one
    // holding Clark's invoice 14, a week later, comes below it.
    batches->lvwInvBatches->setCurrentItem(batches->lvwInvBatches->topLevelItem(0));
    QTest::mouseClick(batches->btnViewBatch, Qt::LeftButton);
    // View Batch replaces the frame inside the same sheet, so the frame is asked for again after
    // the click. If the switch did not happen the cast gives null, which is why callers assert the
    // result before using it.
    auto* list = qobject_cast<TInvPrintListFrame*>(sheet_->Frame());
    if (list) {
      // Both hooks are set before a test can print: PDFs land in the temporary folder, and opening
      // one merely notes its path in opened_ instead of starting a viewer.
      list->DocumentsFolder = docs_.path().toStdString();
      list->OpenDocument = [this](const std::string& file, const std::string&) {
        opened_.push_back(file);
        return std::string();
      };
    }
    return list;
  }

  // Splits each row's display text at its tabs. The cells are 0 issue time, 1 invoice number, 2
  // close date, 3 family, 4 the direct-debit mark D, 5 the email mark E, 6 balance and 7 the
  // printed state: No, Yes, Queued or Error. The result is a copy, so it must be fetched again
  // after an action.
  std::vector<QStringList> Rows(TInvPrintListFrame* list) {
    std::vector<QStringList> rows;
    QAbstractItemModel* model = list->lbxInvoices->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      rows.push_back(model->index(r, 0).data().toString().split(QLatin1Char('\t')));
    }
    return rows;
  }

  // Clears first and then adds row by row with the Select flag, which keeps the rows already
  // chosen; {0, 2} therefore leaves row 1 unselected.
  void Select(TInvPrintListFrame* list, std::initializer_list<int> rows) {
    list->lbxInvoices->clearSelection();
    for (int row : rows) {
      list->lbxInvoices->selectionModel()->select(list->lbxInvoices->model()->index(row, 0),
                                                  QItemSelectionModel::Select);
    }
  }

  // Sends a real mouse click, which a disabled button ignores. Without the wait, a second press
  // soon after the first would be dropped, as in the repeated Print and Skip tests. The wait also
  // lets pending events run.
  void Click(QPushButton* button) {
    QTest::qWait(520);  // past the repeat-click window
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Answers the next message box with button, checking its caption.
  void OnBox(const std::string& caption, QMessageBox::StandardButton button = QMessageBox::Ok,
             std::string* text = nullptr) {
    // The step runs later, when the box is up, so caption and button are captured by value. A text
    // pointer must refer to a string that lives until Answered() has returned.
    script_.Then([caption, button, text](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle().toStdString(), caption);
      if (text) {
        *text = box->text().toStdString();
      }
      // The button has to be one the box really offers, since QMessageBox::button() returns null
      // for one it lacks.
      box->button(button)->click();
    });
  }
  // Both conditions are needed: the script can have started its last step while that box is still
  // closing. A queued answer whose dialog never appears leaves the script unfinished and makes
  // this false.
  bool Answered() {
    return RunLoopUntil([&] { return script_.Done() && !QApplication::activeModalWidget(); });
  }

  // Reads the stored flag from the server, so a test can tell a saved mark from one that was
  // changed on the page alone.
  bool PrintedOnServer(int invoiceNo) {
    auto rs = Gateway().GetRecordset(
        Format("SELECT Printed FROM Invoices WHERE InvoiceNo = %d;", invoiceNo));
    return rs->Fields()[0].AsBoolean();
  }

  QTemporaryDir docs_;
  // Paths handed to OpenDocument, in the order in which they were opened.
  std::vector<std::string> opened_;
  std::unique_ptr<QMainWindow> host_;
  TPageControl* pages_ = nullptr;
  // The one tab used by both pages; its frame changes from the batches to the print list when View
  // Batch is clicked.
  TTabSheet* sheet_ = nullptr;
  test::ModalScript script_;
};

TEST_F(InvPrintListPageTest, ViewBatchListsTheBatchWithItsMarks) {
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  // The tab was added as "Invoice Batches", so this shows that the switch renames it as well as
  // changing its frame.
  EXPECT_EQ(pages_->SheetCaption(sheet_), QStringLiteral("Invoice Print List"));
  EXPECT_EQ(list->CloseDate, kClose);
  const auto rows = Rows(list);
  // Four invoices are stored, but number 14 closes a week later and belongs to another batch.
  ASSERT_EQ(rows.size(), 3u);
  // By issue time, then family name.
  EXPECT_EQ(rows[0][3], QStringLiteral("Adams"));
  EXPECT_EQ(rows[1][3], QStringLiteral("Brown"));
  EXPECT_EQ(rows[2][3], QStringLiteral("Clark"));
  EXPECT_EQ(rows[0][1], QStringLiteral("11"));
  EXPECT_EQ(rows[0][2], QStringLiteral("8/03/2026"));
  // The issue time is on the 9th because AddInvoice issues on the day after the close date.
  EXPECT_EQ(rows[0][0], QStringLiteral("9/03/26 9:00:00am"));
  EXPECT_EQ(rows[0][5], QStringLiteral("E"));
  EXPECT_EQ(rows[1][4], QStringLiteral("D"));
  EXPECT_EQ(rows[1][6], QStringLiteral("$25.00"));
  EXPECT_EQ(rows[2][7], QStringLiteral("No"));
  EXPECT_EQ(list->lblUnprinted->text(), QStringLiteral("3"));
}

TEST_F(InvPrintListPageTest, EachCellIsPaintedOnceUnderItsSection) {
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  // The window is made wider than the 600-pixel first section, so that the strip examined below is
  // inside the visible part of the list.
  host_->resize(1000, 600);
  list->HeaderControl1->resizeSection(0, 600);
  // Lets the resizing be laid out before anything is measured or grabbed.
  QApplication::processEvents();
  EXPECT_LE(list->HeaderControl1->height(), list->HeaderControl1->sizeHint().height());
  // The first column's text ends well before 300 pixels; the rest of its
  // section stays the row's background.
  const QImage image = list->lbxInvoices->viewport()->grab().toImage();
  // Row 0's rectangle is in viewport coordinates, the same as those of the grabbed image, so its
  // top and bottom can be used directly as pixel rows.
  const QRect row = list->lbxInvoices->visualRect(list->lbxInvoices->model()->index(0, 0));
  ASSERT_GT(row.height(), 0);
  // The reference pixel is at x 595, inside the 600-pixel section but right of the strip from 300
  // to 589 that is scanned. Text drawn a second time at another column's old position would differ
  // from it and be counted.
  const QRgb background = image.pixel(595, row.center().y());
  int inked = 0;
  for (int y = row.top(); y <= row.bottom(); ++y) {
    for (int x = 300; x < 590; ++x) {
      inked += image.pixel(x, y) != background ? 1 : 0;
    }
  }
  EXPECT_EQ(inked, 0);
}

TEST_F(InvPrintListPageTest, DirectDebitInvoicesNeedTheBatchsDebitDate) {
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  // Row 1 is Brown, the direct-debit family, and no debit date has been stored for this batch.
  Select(list, {1});
  OnBox("No Direct Debit Date");
  Click(list->btnPreview);
  ASSERT_TRUE(Answered());
  std::string text;
  // Print Unprinted is guarded for the batch rather than for the selection, hence a message about
  // its customers. The text is captured here because the caption is the same as for Preview.
  OnBox("No Direct Debit Date", QMessageBox::Ok, &text);
  Click(list->btnPrintUnprinted);
  ASSERT_TRUE(Answered());
  EXPECT_NE(text.find("There are \"direct debit\" customers in this batch."), std::string::npos);
  EXPECT_EQ(script_.Unexpected(), 0);
  // The refused print has marked nothing: the three invoices are still unprinted.
  EXPECT_EQ(list->lblUnprinted->text(), QStringLiteral("3"));
}

TEST_F(InvPrintListPageTest, PreviewShowsTheInvoice) {
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  // Clark has no direct debit, so Preview goes straight to the form without a box to answer.
  Select(list, {2});
  Click(list->btnPreview);
  TPreviewForm* preview = nullptr;
  // Preview opens a window of its own and returns, so no scripted step is used; the form is looked
  // up among the application's top-level widgets.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = qobject_cast<TPreviewForm*>(w)) {
      preview = p;
    }
  }
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->PagePrinter->PageCount(), 1);
  bool named = false;
  // A page holds items of several kinds. Only text items are examined, and the name must be the
  // whole text of one, not part of a longer line.
  for (const TQRPageItem& item : preview->PagePrinter->Pages().GetPage(1).Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      named |= t->Text == "Clark";
    }
  }
  EXPECT_TRUE(named);
  // Deleted by hand while the list and the server connection still exist, rather than being left
  // open into the teardown.
  delete preview;
  EXPECT_EQ(script_.Unexpected(), 0);
}

TEST_F(InvPrintListPageTest, PrintingToPDFTakesTheNextFreeNameAndMarksThePrinted) {
  // Set before the list is opened, so that Print writes files instead of using a printer.
  WriteSettingString("Settings", "PrintInvoicesToPDF", "1", "");
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  // Each print's report form is gone before its library is unloaded.
  const qsizetype appChildren = qApp->children().size();
  // Printing the same invoice three times gives the plain title first, then "(1)" and "(2)", each
  // reported to opened_.
  for (int i = 0; i < 3; ++i) {
    Select(list, {2});
    Click(list->btnPrint);
  }
  const std::string title = Gateway().DataID() + " Invoices 08-Mar-26";
  const std::string folder = docs_.path().toStdString() + "/";
  EXPECT_EQ(opened_, (std::vector<std::string>{folder + title + ".pdf", folder + title + "(1).pdf",
                                               folder + title + "(2).pdf"}));
  // A name taken already is not written over.
  QFile::remove(QString::fromStdString(folder + title + "(1).pdf"));
  Select(list, {2});
  Click(list->btnPrint);
  ASSERT_EQ(opened_.size(), 4u);
  // The gap left by the removed "(1)" is not filled. With the plain name and "(2)" still present,
  // the fourth print goes on to "(3)".
  EXPECT_EQ(opened_.back(), folder + title + "(3).pdf");
  EXPECT_EQ(qApp->children().size(), appChildren);

  // Needs the pdftotext program on the path; the "-" sends the extracted text to standard output.
  // If the program cannot be started, waitForFinished() returns false and the test stops here.
  QProcess pdftotext;
  pdftotext.start("pdftotext", {QString::fromStdString(opened_.front()), "-"});
  ASSERT_TRUE(pdftotext.waitForFinished());
  const std::string text = pdftotext.readAllStandardOutput().toStdString();
  EXPECT_NE(text.find("INVOICE/STATEMENT"), std::string::npos) << text;
  EXPECT_NE(text.find("Clark"), std::string::npos) << text;
  EXPECT_TRUE(PrintedOnServer(13));
  EXPECT_EQ(Rows(list)[2][7], QStringLiteral("Yes"));
  // Four prints of invoice 13 lower the count once, from 3 to 2, as it counts invoices without a
  // mark and not print runs.
  EXPECT_EQ(list->lblUnprinted->text(), QStringLiteral("2"));
  EXPECT_EQ(script_.Unexpected(), 0);
}

TEST_F(InvPrintListPageTest, SkipTwiceRestoresTheMark) {
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  Select(list, {0});
  // Skip sets the Printed mark without producing a document, both in the row and on the server.
  Click(list->btnSkip);
  EXPECT_TRUE(PrintedOnServer(11));
  EXPECT_EQ(Rows(list)[0][7], QStringLiteral("Yes"));
  EXPECT_EQ(list->lblUnprinted->text(), QStringLiteral("2"));
  // Selected again so that the second press acts on row 0 whatever the first one left selected.
  Select(list, {0});
  Click(list->btnSkip);
  EXPECT_FALSE(PrintedOnServer(11));
  EXPECT_EQ(Rows(list)[0][7], QStringLiteral("No"));
  EXPECT_EQ(list->lblUnprinted->text(), QStringLiteral("3"));
}

TEST_F(InvPrintListPageTest, DeletingThreeReportsTheOneRefused) {
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  Select(list, {0, 1, 2});
  // Answers are queued in the order in which the boxes come: one confirmation for the three, one
  // refusal captioned with the family's name, then the summary.
  OnBox("Confirm Delete Multiple Invoices", QMessageBox::Yes);
  OnBox("Clark");
  std::string result;
  OnBox("Invoice Deletion Results", QMessageBox::Ok, &result);
  Click(list->btnDelete);
  ASSERT_TRUE(Answered());
  // Invoices 11 and 12 go, while 13 is refused because Clark has the later invoice 14. One refusal
  // does not stop the others from being deleted.
  EXPECT_NE(result.find("2 invoices were deleted."), std::string::npos) << result;
  EXPECT_NE(result.find("1 invoice could not be deleted."), std::string::npos) << result;
  const auto rows = Rows(list);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][3], QStringLiteral("Clark"));
  EXPECT_EQ(list->lblUnprinted->text(), QStringLiteral("1"));
  EXPECT_EQ(script_.Unexpected(), 0);
}

TEST_F(InvPrintListPageTest, EmailSendsEachInvoicePdfThenTheAttachmentsUnlessOneIsMissing) {
  test::ConfigHome home;
  // Written again because home has just changed where settings are kept, and the value from SetUp
  // must be there for this test's invoices too.
  WriteSettingString("CustomInvoiceDLL", Gateway().DataID(), QB_INVOICE_LIBRARY, "");
  test::SmtpSink sink(test::SmtpSink::Mode::Plain);
  SetServiceBooleanOption(Gateway(), "UseSMTP", true);
  SetServiceStringOption(Gateway(), "SMTPHost", "127.0.0.1");
  // The sink picks its own port, so the option can be stored only after the sink has been created.
  SetServiceStringOption(Gateway(), "SMTPPort", std::to_string(sink.Port()));
  SetServiceStringOption(Gateway(), "SMTPSenderAddress", "office@gumnut.test");
  const std::string terms = docs_.filePath("terms.pdf").toStdString();
  QFile file(QString::fromStdString(terms));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4 terms");
  file.close();
  WriteInvoiceAttachments(Gateway().DataID(), {terms});

  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  // Queues the press of item 1 in the "Emailable Parent" dialog, which Print brings up when a
  // selected family takes invoices by email. It is called before OnBox, as the dialog comes ahead
  // of the result box.
  auto chooseEmail = [this] {
    script_.Then([](QWidget* dlg) {
      EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Emailable Parent"));
      QTest::mouseClick(GetDlgItem<QPushButton>(dlg, 1), Qt::LeftButton);
    });
  };
  Select(list, {0});
  chooseEmail();
  OnBox("Invoice Sent");
  Click(list->btnPrint);
  ASSERT_TRUE(Answered());
  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].Recipients, (std::vector<std::string>{"adams@mail.test"}));
  EXPECT_NE(mails[0].Data.find("Subject: Adams - Invoice to 8/3/26"), std::string::npos)
      << mails[0].Data;
  std::vector<std::string> names;
  // A part is [type, children or payload, file name].
  std::function<void(const QJsonArray&)> collect = [&](const QJsonArray& part) {
    if (part[1].isArray()) {
      for (const auto& child : part[1].toArray()) {
        // Nested multiparts are walked depth first, so names end up in message order. Parts
        // without a file name, such as the message body, are left out.
        collect(child.toArray());
      }
    } else if (!part[2].toString().isEmpty()) {
      names.push_back(part[2].toString().toStdString());
    }
  };
  collect(mails[0].Parts);
  // The name is built from the invoice number padded to five digits and the close date, 11 and 8
  // March 2026 giving INVOICE00011-20260308. The invoice must come before the attachment.
  EXPECT_EQ(names, (std::vector<std::string>{"INVOICE00011-20260308.pdf", "terms.pdf"}));
  // The PDF made for sending is a temporary file and has to be removed once the mail is out.
  EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("INVOICE00011-20260308.pdf"))));
  EXPECT_TRUE(PrintedOnServer(11));

  // A missing attachment stops the run before anything is sent.
  WriteInvoiceAttachments(Gateway().DataID(), {terms, terms + ".gone"});
  Select(list, {0});
  chooseEmail();
  // The first box is captioned with the path of the missing file, and the second reports that the
  // run failed.
  OnBox(terms + ".gone");
  OnBox("Email Invoice Failed");
  Click(list->btnPrint);
  ASSERT_TRUE(Answered());
  // Still the single message from the first run: terms.pdf exists, yet nothing was sent with it
  // alone.
  EXPECT_EQ(sink.Messages().size(), 1u);
  EXPECT_EQ(script_.Unexpected(), 0);
  WriteInvoiceAttachments(Gateway().DataID(), {});
}

// Without SMTP the invoices go through the mail program: one message a
// family, the invoice's PDF first and then the attachments; the PDF is gone
// once the message has been handed over.
TEST_F(InvPrintListPageTest, EmailThroughTheMailProgramSendsTheInvoiceThenTheAttachments) {
  test::ConfigHome home;
  WriteSettingString("CustomInvoiceDLL", Gateway().DataID(), QB_INVOICE_LIBRARY, "");
  test::SimpleState mail;
  // The recorder writes into mail, which is declared first and so is destroyed after the provider
  // that refers to it.
  test::SimpleProviderScope provider{std::make_unique<test::RecordingSimpleMapi>(mail)};
  const std::string terms = docs_.filePath("terms.pdf").toStdString();
  QFile file(QString::fromStdString(terms));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4 terms");
  file.close();
  WriteInvoiceAttachments(Gateway().DataID(), {terms});

  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  Select(list, {0});
  script_.Then([](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Emailable Parent"));
    QTest::mouseClick(GetDlgItem<QPushButton>(dlg, 1), Qt::LeftButton);
  });
  OnBox("Invoice Sent");
  Click(list->btnPrint);
  ASSERT_TRUE(Answered());
  ASSERT_EQ(mail.Sent.size(), 1u);
  const mapi::MapiMessage& sent = mail.Sent[0];
  EXPECT_EQ(sent.Subject, "Adams - Invoice to 8/3/26");
  ASSERT_EQ(sent.Recips.size(), 1u);
  EXPECT_EQ(sent.Recips[0].RecipClass, mapi::MAPI_TO);
  // Searched for rather than compared whole, so that anything the field carries around the address
  // does not matter.
  EXPECT_NE(sent.Recips[0].Address.find("adams@mail.test"), std::string::npos);
  std::vector<std::string> names;
  for (const mapi::MapiFileDesc& attached : sent.Files) {
    names.push_back(attached.FileName);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"INVOICE00011-20260308.pdf", "terms.pdf"}));
  // The recorded path is the one given to the mail program. Reading it back after the send shows
  // that the file was deleted only from disk, not from the message.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(sent.Files[0].PathName)));
  EXPECT_TRUE(PrintedOnServer(11));
  EXPECT_EQ(script_.Unexpected(), 0);
  WriteInvoiceAttachments(Gateway().DataID(), {});
}

TEST_F(InvPrintListPageTest, EditMessageStoresTheThreeFormatsAndShowsTheFirstLine) {
  // The second argument is the format: 0 is plain text, 1 is RTF and 2 is HTML, as the comparisons
  // after saving show.
  Gateway().SetInvoiceMessage(kClose, 0, "Old words");
  // A batch whose plain message is gone keeps no other format.
  ExecuteSQL(
      Format("INSERT INTO InvoiceBatchMessage (CloseDate, FormatID, InvMsgID) VALUES (%d, "
             "1, 90);",
             kClose - 7));
  // Together with the row above this makes a message in format 1 for a batch that has no format 0.
  // The two deletes further down check that both rows have gone by then.
  ExecuteSQL("INSERT INTO InvoiceMessages (InvMsgID) VALUES (90);");
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->edtInvMsg->text(), QStringLiteral("Old words"));

  // Declared outside the step because it fills them while the dialog is open, and they are
  // compared after it has closed.
  std::string plain, rtf, html;
  script_.Then([&](QWidget* modal) {
    auto* form = qobject_cast<TInvoiceMessageForm*>(modal);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Editor->toPlainText(), QStringLiteral("Old words"));
    form->Editor->selectAll();
    QTest::keyClicks(form->Editor, QStringLiteral("Closed 25 Dec to 2 Jan "));
    // The en dash has no key of its own, so it is sent as the text of an unknown key. It checks
    // that a character outside ASCII survives in the three formats.
    QTest::sendKeyEvent(QTest::Click, form->Editor, Qt::Key_unknown, QStringLiteral("\u2013"),
                        Qt::NoModifier);
    QTest::keyClicks(form->Editor,
                     QStringLiteral(" see www.gumnut.com.au for the holiday program"));
    QTest::keyClick(form->Editor, Qt::Key_Return);
    QTest::keyClicks(form->Editor, QStringLiteral("Merry Christmas"));
    QTest::mouseClick(form->tbtnSave, Qt::LeftButton);
    // Read after Save and before the form is closed. Closing with reject() does not undo what was
    // saved, as the stored texts are compared afterwards.
    plain = form->MessagePlain;
    rtf = form->MessageRTF;
    html = form->MessageHTML;
    form->reject();
  });
  Click(list->btnInvoiceMessage);
  ASSERT_TRUE(Answered());

  // ExecuteSQL returns the number of rows affected, so 0 means there was nothing left to delete.
  EXPECT_EQ(ExecuteSQL(Format("DELETE FROM InvoiceBatchMessage WHERE CloseDate = %d;", kClose - 7)),
            0);
  EXPECT_EQ(ExecuteSQL("DELETE FROM InvoiceMessages WHERE InvMsgID = 90;"), 0);
  // Stops here if the step above gave up early, since the comparisons below would mean little with
  // empty strings.
  ASSERT_FALSE(html.empty());
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 0), plain);
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 1), rtf);
  EXPECT_EQ(Gateway().GetInvoiceMessage(kClose, 2), html);
  EXPECT_EQ(plain.substr(0, 13), "Closed 25 Dec");
  // The page shows the beginning of the first line, cut after 50 characters with the dash counted
  // as one; "Merry Christmas" on the second line does not appear.
  EXPECT_EQ(list->edtInvMsg->text(),
            QStringLiteral("Closed 25 Dec to 2 Jan \u2013 see www.gumnut.com.au for"));
  EXPECT_EQ(script_.Unexpected(), 0);
}

TEST_F(InvPrintListPageTest, QueuedInvoicesShowTheServersSendingAndItsErrors) {
  SetServiceBooleanOption(Gateway(), "UseSMTP", true);
  // With this option Print only queues the invoices and the server sends them, so no "Invoice
  // Sent" box is expected in this test.
  SetServiceBooleanOption(Gateway(), "SMTPSendFromServer", true);
  Gateway().SetInvoiceMessage(kClose, 0, "Thank you");
  Gateway().SetInvoiceMessage(kClose, 2, "<p>Thank <b>you</b></p>");
  // Clark now takes email, but the address has no @ sign. The invoice can be queued and then fails
  // when the server tries to send it.
  ExecuteSQL(
      "UPDATE Parents SET EmailInvoice = True, EmailAddresses = 'clark.at.mail.test' WHERE "
      "ParentID = 3;");
  TInvPrintListFrame* list = OpenList();
  ASSERT_NE(list, nullptr);
  // Polling has not started, as nothing in the batch is queued yet.
  EXPECT_FALSE(list->tmrQueryUnsentInvoices->isActive());

  Select(list, {0, 2});
  script_.Then([](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Emailable Parent"));
    QTest::mouseClick(GetDlgItem<QPushButton>(dlg, 1), Qt::LeftButton);
  });
  Click(list->btnPrint);
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Rows(list)[0][7], QStringLiteral("Queued"));
  EXPECT_EQ(Rows(list)[2][7], QStringLiteral("Queued"));
  EXPECT_TRUE(list->tmrQueryUnsentInvoices->isActive());

  // Runs one sending pass on the server from the test itself, so the outcome is ready before the
  // page asks for it.
  Server().InvoiceSending().RunPass();
  // Shortens the polling interval so the test does not wait for the page's usual one; the page
  // still learns the result through its own timer.
  list->tmrQueryUnsentInvoices->setInterval(20);
  ASSERT_TRUE(RunLoopUntil([&] { return Rows(list)[0][7] == QStringLiteral("Yes"); }));
  EXPECT_EQ(Rows(list)[2][7], QStringLiteral("Error"));
  // Only Adams's invoice counts as printed. Brown was not selected, and an invoice in error
  // remains unprinted.
  EXPECT_EQ(list->lblUnprinted->text(), QStringLiteral("2"));
  EXPECT_TRUE(PrintedOnServer(11));
  EXPECT_FALSE(PrintedOnServer(13));

  QFile eml(QDir(QString::fromStdString(DataDir()))
                .filePath(QStringLiteral("outbox/TESTA/INVOICE00011-20260308.eml")));
  ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
  const std::string mail = eml.readAll().toStdString();
  // The line breaks on both sides make this match a complete header line, with no second address
  // or other text on it.
  EXPECT_NE(mail.find("\r\nTo: adams@mail.test\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("\r\nSubject: Adams - Invoice to 8/3/26\r\n"), std::string::npos);
  const size_t htmlPart = mail.find("Content-Type: text/html");
  ASSERT_NE(htmlPart, std::string::npos);
  // The search starts at the HTML part's header, so the message has to be found after it and not
  // somewhere earlier in the mail.
  EXPECT_NE(mail.find("<p>Thank <b>you</b></p>", htmlPart), std::string::npos);

  // View Error goes with one failed invoice selected alone.
  Select(list, {0});
  EXPECT_FALSE(list->btnViewError->isEnabled());
  Select(list, {0, 2});
  EXPECT_FALSE(list->btnViewError->isEnabled());
  Select(list, {2});
  EXPECT_TRUE(list->btnViewError->isEnabled());
  std::string text;
  OnBox("Email Error", QMessageBox::Ok, &text);
  Click(list->btnViewError);
  ASSERT_TRUE(Answered());
  // The box shows message 70773 from the message table with the bad address filled in.
  EXPECT_EQ(text, Format(LoadStr(70773), "clark.at.mail.test"));

  // Leaving the page must end the polling, or the timer would keep querying the server for a page
  // that is no longer in use.
  list->Deactivate();
  EXPECT_FALSE(list->tmrQueryUnsentInvoices->isActive());
  EXPECT_EQ(script_.Unexpected(), 0);
}

}  // namespace
}  // namespace qb
