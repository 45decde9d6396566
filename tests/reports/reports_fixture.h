#pragma once
// The reports page hosted as the main menu hosts it, against a live data
// server holding a small service with hand-counted contents (below), driven
// through its tree and buttons. Previews are read back as text: each
// preview's pages are exported to PDF and read with `pdftotext -layout`;
// direct prints go to a PDF printer and are read the same way.
//
// The service, as of the fixed server day 15 January 2025:
//   families  1 Lee (Mia Lee; account "Lee, Mia & Tom"; Medicare 1234567890)
//             2 Brown (Jo), 3 Brown (Kate), 4 a family name of 60 characters
//   children  10 Ann Lee      fam 1  born 29/02/2016  CRN 123456789A
//             11 Zed adams    fam 1  born  2/01/2020  (last name in lower case)
//             12 Cy Brown     fam 2  born 25/12/2019  duplicate name
//             13 Cy Brown     fam 3  born 15/06/2018  duplicate name
//             14 Dot          fam 4  born  3/03/2021  (no last name)
//             15 Eve Gone     fam 4  born 30/12/2019  inactive
//             16 Fay Green    fam 4  no birth date (Null)
//             17 Gus Green    fam 4  birth date 0
//   notes     1 Ann  medical  5/03/2024 "Asthma"     "Uses a puffer" / "before sport"
//             2 Ann  medical 20/11/2024 "Nuts"       empty text
//             3 Cy (12) priority 1/12/2024 "Custody" "Only Jo collects"
//             4 Zed  medical  2/01/2024 "Bee sting"  "EpiPen in office"
//             5 Eve  medical  1/06/2024 "Hay fever"  (inactive child)

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMainWindow>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

#include "reports/ui/reports_menu_frame.h"
#include "shell/modal_script.h"
#include "shell/preview/preview_test_helpers.h"
#include "support/live_server_fixture.h"

class QString;
class QTreeWidgetItem;

namespace qb {

class TSelectDateForm;
class TPageControl;
class TPreviewForm;

namespace test {

class ReportsPageTest : public LiveServerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs SQL statements on the service's database directly.
  void Script(const std::string& sql);

  TReportsMenuFrame* Page() const { return page_; }
  // The tree node of a report (null when the tree has none).
  QTreeWidgetItem* Node(int state) const;
  void Select(QTreeWidgetItem* node);
  void SelectReport(int state) { Select(Node(state)); }
  void Preview();
  void Print();
  void DoubleClick(QTreeWidgetItem* node);

  // Open previews, in no particular order.
  std::vector<TPreviewForm*> Previews() const;
  void CloseAllPreviews();
  // The text of each page of the preview as `pdftotext -layout` reads its
  // PDF export.
  std::vector<std::string> PreviewPages(TPreviewForm* preview);
  // All pages of the one open preview joined; fails when there is not
  // exactly one.
  std::string PreviewText();
  // The pages of each direct print, in order.
  const std::vector<std::vector<std::string>>& Printed() const { return printed_; }

  ModalScript& Modals() { return *modals_; }
  // Each modal seen as "caption|text".
  std::vector<std::string> SeenBoxes() const;

  PrivateTempFolder temp_;

 private:
  std::unique_ptr<ModalScript> modals_;
  std::unique_ptr<QMainWindow> host_;
  TPageControl* pages_ = nullptr;
  TReportsMenuFrame* page_ = nullptr;
  std::vector<std::vector<std::string>> printed_;
};

// Lines of a text that contain the fragment, in order.
std::vector<std::string> LinesWith(const std::string& text, const std::string& fragment);
// The line's words, single-spaced (layout columns collapse to one blank).
std::string Squeezed(const std::string& line);

using Texts = std::vector<std::string>;
// The fragments, each after the one before, in the squeezed text.
::testing::AssertionResult InOrder(const std::string& text, const Texts& fragments);
::testing::AssertionResult NoneOf(const std::string& text, const Texts& fragments);
size_t Occurrences(const std::string& text, const std::string& fragment);
// Types the range into the date range dialog and confirms it.
ModalScript::Step EnterRange(const char* first, const char* last);
// Types the text into the one-date dialog's emptied date edit, as a user
// does.
void TypeDate(TSelectDateForm& dlg, const QString& text);
// Checks that "Date for Report" is preset to the server's date, types the
// day into it and confirms it.
ModalScript::Step EnterReportDay(const char* typed);

}  // namespace test
}  // namespace qb
