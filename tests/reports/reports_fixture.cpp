/*
 * Sets up a live server with known rows, a fixed clock and a hosted reports page, then works that
 * page as a user would and reads its output as text. A click on a node or button ends in an open
 * preview or in a print job kept in a list, and both become text by way of a PDF. Answers to
 * modals must be queued before the click that opens them. The clock, page size and print hooks are
 * set through free functions outside the fixture, so tear-down has to reset them.
 */
#include "reports/reports_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <sstream>

#include "core/day_numbers.h"
#include "dataserver/data_server.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_store.h"
#include "dataserver/sqlite_db.h"
#include "platform/report/qr_printer.h"
#include "platform/report/report_export.h"
#include "platform/rtl/format.h"
#include "reports/ui/select_date_form.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/page_control.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/paper_check.h"
#include "shell/preview/preview_form.h"
#include "support/event_loop.h"

namespace qb::test {

namespace {

// Each page's text of a PDF as `pdftotext -layout` lays it out.
std::vector<std::string> PdfLayoutPages(const std::string& fileName) {
  QProcess p;
  // The final "-" sends the text to standard output, so no text file needs cleaning up. The tool
  // must be on the search path of the machine that runs the tests.
  p.start(QStringLiteral("pdftotext"),
          {QStringLiteral("-layout"), QString::fromStdString(fileName), QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // A form feed ends each page, so "A\fB\f" splits into "A", "B" and an empty piece, and the last
  // is dropped to leave two pages. No output at all splits into one empty piece and gives an empty
  // result.
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) {
    pages.removeLast();
  }
  std::vector<std::string> result;
  for (const QString& page : pages) {
    result.push_back(page.toStdString());
  }
  return result;
}

std::string Joined(const std::vector<std::string>& pages) {
  std::string text;
  for (const std::string& page : pages) {
    text += page;
  }
  return text;
}

}  // namespace

void ReportsPageTest::SetUp() {
  LiveServerTest::SetUp();
  LogOn();
  // The clock stands at ten in the morning, 36000 seconds into the day, so reports and dialogs
  // that use the server's date give the same result on every run.
  SetServerClock(DayNoToLongTime(EncodeDayNo(2025, 1, 15)) + 10 * 3600);
  // A fixed A4 keeps line and page breaks independent of the printer set up on the machine.
  SetDefaultPageSizeSource([] { return QPageSize(QPageSize::A4); });
  // The target captures this fixture, so it must be removed before the fixture goes away. Each job
  // reuses one file name, and the text is stored before the file is removed.
  SetDirectPrintTarget([this](const TQRPrinter& pages) {
    const std::string pdf = temp_.Path() + "/printed.pdf";
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    pages.PrintTo(printer);
    printed_.push_back(PdfLayoutPages(pdf));
    QFile::remove(QString::fromStdString(pdf));
  });
  // The eleven %d markers take their values strictly in order: six birth dates for children 10 to
  // 15, then five dates for notes 1 to 5. Children 16 and 17 have NULL and 0 written in the SQL
  // and take no argument, so a new dated row needs its value at the matching place.
  Script(Format(
      "INSERT INTO Parents (ParentID, FamilyName, AccountName, FirstName, LastName, MedicareNo) "
      "VALUES (1, 'Lee', 'Lee, Mia & Tom', 'Mia', 'Lee', '1234567890'), (2, 'Brown', 'Brown', "
      "'Jo', 'Brown', NULL), (3, 'Brown', 'K Brown', 'Kate', 'Brown', NULL), (4, "
      "'Featherstonehaugh-Cholmondeley-Marjoribanks-Worcestershire', 'Green', 'Pat', 'Green', "
      "NULL);"
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Birthdate, Active, "
      "DuplicateName, ChildCRN) VALUES (10, 1, 'Ann', 'Lee', %d, 1, 0, '123456789A'), (11, 1, "
      "'Zed', 'adams', %d, 1, 0, NULL), (12, 2, 'Cy', 'Brown', %d, 1, 1, NULL), (13, 3, 'Cy', "
      "'Brown', %d, 1, 1, NULL), (14, 4, 'Dot', NULL, %d, 1, 0, NULL), (15, 4, 'Eve', 'Gone', "
      "%d, 0, 0, NULL), (16, 4, 'Fay', 'Green', NULL, 1, 0, NULL), (17, 4, 'Gus', 'Green', 0, 1, "
      "0, NULL);"
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) VALUES "
      "(1, 10, %d, 1, 0, 'Asthma'), (2, 10, %d, 1, 0, 'Nuts'), (3, 12, %d, 0, 1, 'Custody'), "
      "(4, 11, %d, 1, 0, 'Bee sting'), (5, 15, %d, 1, 0, 'Hay fever');"
      "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (1, 'Uses a puffer' || char(13, 10) "
      "|| 'before sport'), (2, ''), (3, 'Only Jo collects'), (4, 'EpiPen in office'), (5, "
      "'Tissues');",
      EncodeDayNo(2016, 2, 29), EncodeDayNo(2020, 1, 2), EncodeDayNo(2019, 12, 25),
      EncodeDayNo(2018, 6, 15), EncodeDayNo(2021, 3, 3), EncodeDayNo(2019, 12, 30),
      EncodeDayNo(2024, 3, 5), EncodeDayNo(2024, 11, 20), EncodeDayNo(2024, 12, 1),
      EncodeDayNo(2024, 1, 2), EncodeDayNo(2024, 6, 1)));

  modals_ = std::make_unique<ModalScript>();
  host_ = std::make_unique<QMainWindow>();
  // The window owns the page control and what hangs below it; pages_ and page_ are plain pointers
  // that must not be used once host_ is reset.
  pages_ = new TPageControl(host_.get(), host_.get());
  host_->setCentralWidget(pages_);
  host_->resize(900, 600);
  host_->show();
  auto* sheet = new TTabSheet;
  pages_->AddSheet(sheet, QStringLiteral("Reports"));
  page_ = new TReportsMenuFrame(sheet, Gateway());
  sheet->SetFrame(page_);
  page_->SetScale(10);
  page_->Activate(WindowHandle(host_.get()));
}

void ReportsPageTest::TearDown() {
  // Previews and the page go first because the page was built on the server's gateway; the server
  // itself is stopped last.
  CloseAllPreviews();
  modals_.reset();
  host_.reset();
  SetDirectPrintTarget({});
  SetDefaultPageSizeSource({});
  SetServerClock(std::nullopt);
  LiveServerTest::TearDown();
}

void ReportsPageTest::Script(const std::string& sql) {
  // This bypasses the gateway and takes several statements in one call, separated by semicolons.
  Server().Services().Open(kLiveService)->Db().ExecScript(sql);
}

QTreeWidgetItem* ReportsPageTest::Node(int state) const {
  // The walk visits parents before children and stops at the first match. Groups share the state
  // -1, so asking for -1 gives the first group.
  for (QTreeWidgetItemIterator it(page_->tvwReports); *it; ++it) {
    if ((*it)->data(0, TReportsMenuFrame::kStateRole).toInt() == state) {
      return *it;
    }
  }
  return nullptr;
}

void ReportsPageTest::Select(QTreeWidgetItem* node) {
  // A null node is a valid argument that leaves no report chosen, so the earlier selection is
  // cleared first.
  page_->tvwReports->clearSelection();
  page_->tvwReports->setCurrentItem(node);
}

void ReportsPageTest::Preview() {
  // click() runs the handler before it returns, so callers can check the outcome on the next line.
  page_->btnPreview->click();
}

void ReportsPageTest::Print() {
  page_->btnPrint->click();
}

void ReportsPageTest::DoubleClick(QTreeWidgetItem* node) {
  QWidget* viewport = page_->tvwReports->viewport();
  // The item's rectangle is in viewport coordinates, so a node scrolled out of sight would be
  // clicked outside the visible area.
  page_->tvwReports->scrollToItem(node);
  const QPoint at = page_->tvwReports->visualItemRect(node).center();
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

std::vector<TPreviewForm*> ReportsPageTest::Previews() const {
  std::vector<TPreviewForm*> previews;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // A closed form can stay among the top-level widgets until its deletion runs; the visibility
    // check leaves it out.
    if (auto* preview = qobject_cast<TPreviewForm*>(widget); preview && preview->isVisible()) {
      previews.push_back(preview);
    }
  }
  return previews;
}

void ReportsPageTest::CloseAllPreviews() {
  for (TPreviewForm* preview : Previews()) {
    preview->close();
  }
  // Deletions posted with deleteLater normally wait for an event loop, so they are forced here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<std::string> ReportsPageTest::PreviewPages(TPreviewForm* preview) {
  const std::string pdf = temp_.Path() + "/preview.pdf";
  // The export reads the preview's own page file, so the preview must still be open.
  ExportPageFile(TQRExportFormat::PDF, preview->PageFileName, pdf);
  std::vector<std::string> pages = PdfLayoutPages(pdf);
  QFile::remove(QString::fromStdString(pdf));
  return pages;
}

std::string ReportsPageTest::PreviewText() {
  const std::vector<TPreviewForm*> previews = Previews();
  EXPECT_EQ(previews.size(), 1u);
  // The expectation above does not stop the test, so a wrong count gives an empty string instead
  // of reading a missing element.
  return previews.size() == 1 ? Joined(PreviewPages(previews.front())) : std::string();
}

std::vector<std::string> ReportsPageTest::SeenBoxes() const {
  std::vector<std::string> boxes;
  // The list covers every modal since set-up, so expected lists grow within a test.
  for (const SeenModal& seen : modals_->Seen()) {
    boxes.push_back(seen.title + "|" + seen.text);
  }
  return boxes;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& fragment) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(fragment) != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

std::string Squeezed(const std::string& line) {
  // Line breaks count as blanks too: "  Lee \n  Ann " becomes "Lee Ann".
  return QString::fromStdString(line).simplified().toStdString();
}

::testing::AssertionResult InOrder(const std::string& text, const Texts& fragments) {
  const std::string squeezed = Squeezed(text);
  size_t at = 0;
  for (const std::string& fragment : fragments) {
    const size_t found = squeezed.find(fragment, at);
    if (found == std::string::npos) {
      return ::testing::AssertionFailure()
             << "\"" << fragment << "\" not after position " << at << " in:\n"
             << text;
    }
    // Searching resumes after the match, so one piece of text cannot serve two fragments: "Lee"
    // twice fails on "Lee Ann", where the second search starts at 3.
    at = found + fragment.size();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoneOf(const std::string& text, const Texts& fragments) {
  for (const std::string& fragment : fragments) {
    // The text is searched as given, without squeezing, so a fragment of several words must carry
    // the layout's own spacing to be found.
    if (text.find(fragment) != std::string::npos) {
      return ::testing::AssertionFailure() << "\"" << fragment << "\" printed in:\n" << text;
    }
  }
  return ::testing::AssertionSuccess();
}

size_t Occurrences(const std::string& text, const std::string& fragment) {
  size_t count = 0;
  // Moving on by one character counts overlapping matches: "aa" occurs twice in "aaa".
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
    ++count;
  }
  return count;
}

ModalScript::Step EnterRange(const char* first, const char* last) {
  // Only the pointers are captured, so the strings must outlive the step; literals do.
  return [first, last](QWidget* dlg) {
    QTest::keyClicks(GetDlgItem<QLineEdit>(dlg, 106), QString::fromUtf8(first));
    QTest::keyClicks(GetDlgItem<QLineEdit>(dlg, 108), QString::fromUtf8(last));
    GetDlgItem<QPushButton>(dlg, 109)->click();
  };
}

void TypeDate(TSelectDateForm& dlg, const QString& text) {
  dlg.edtDate->setFocus();
  dlg.edtDate->selectAll();
  QTest::keyClick(dlg.edtDate, Qt::Key_Delete);
  // Home makes the first typed character land at the start, wherever the deletion left the cursor.
  QTest::keyClick(dlg.edtDate, Qt::Key_Home);
  QTest::keyClicks(dlg.edtDate, text);
}

ModalScript::Step EnterReportDay(const char* typed) {
  return [typed](QWidget* modal) {
    auto* dlg = qobject_cast<TSelectDateForm*>(modal);
    // A failed assertion leaves this step, not the whole test.
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Date for Report");
    EXPECT_EQ(dlg->Date, EncodeDayNo(2025, 1, 15)) << "preset to the server's date";
    TypeDate(*dlg, QString::fromUtf8(typed));
    // The zero timer delays the click until the event loop runs again, so this step has returned
    // before the dialog closes.
    QTimer::singleShot(0, dlg->btnOK, &QPushButton::click);
  };
}

}  // namespace qb::test
