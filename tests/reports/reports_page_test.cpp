// The reports page: its catalogue tree, the dispatch from node to launcher
// and the pipeline every launcher follows (empty results, preview, direct
// print, clean-up after a failure), used through the tree and buttons.

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <numeric>

#include "platform/soap/envelope_reader.h"
#include "reports/report_catalogue.h"
#include "reports/reports_fixture.h"
#include "shell/preview/preview_form.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

using Boxes = std::vector<std::string>;

// Written as SeenBoxes() gives it, with the caption before the bar.
const std::string kNoReport = "No Report Selected|Click on report to print or preview.";

// Counts the ancestors, so a top-level node has depth 0.
int Depth(const QTreeWidgetItem* node) {
  int depth = 0;
  for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent()) {
    ++depth;
  }
  return depth;
}

// The tree is walked once and checked in two ways: the exact sequence of depths and states, and
// then the set of states by itself. The expected list has 52 nodes, of which 6 are groups and 46
// can be launched. A new report has to be added to the list at its display position and to the
// upper bound of the state range.
TEST_F(ReportsPageTest, TreeHoldsTheWholeCatalogueExpandedInOrder) {
  // Depth and state of every node in display order; groups have -1.
  const std::vector<std::pair<int, int>> expected = {
      {0, -1}, {1, 7},  {1, 17}, {1, 28}, {1, 31}, {1, 23}, {1, 25}, {2, 43}, {1, 26},
      {0, -1}, {1, 4},  {1, 9},  {1, 10}, {1, 14}, {1, 19}, {1, 38}, {1, 21}, {1, 29},
      {1, 40}, {0, -1}, {1, -1}, {2, 30}, {2, 33}, {2, 34}, {2, 36}, {2, 37}, {1, -1},
      {2, 39}, {1, 11}, {1, 12}, {1, 27}, {1, 24}, {1, 15}, {1, 44}, {0, -1}, {1, 45},
      {1, 22}, {1, 8},  {1, 1},  {1, 32}, {1, 16}, {1, 2},  {1, 18}, {1, 20}, {1, 46},
      {1, 6},  {1, 42}, {1, 5},  {1, 41}, {1, 13}, {1, 35}, {1, 3}};
  std::vector<std::pair<int, int>> shown;
  std::vector<int> states;
  for (QTreeWidgetItemIterator it(Page()->tvwReports); *it; ++it) {
    const int state = (*it)->data(0, TReportsMenuFrame::kStateRole).toInt();
    shown.emplace_back(Depth(*it), state);
    // Groups carry -1 and are left out, because the check below is about launchable states.
    if (state > 0) {
      states.push_back(state);
    }
    // A node without children has nothing to expand, so it passes either way.
    EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << (*it)->text(0).toStdString();
  }
  EXPECT_EQ(shown, expected);
  // Sorted, the states must equal 1 to 46. A state used twice with another missing, such as 21, 21
  // and no 22, keeps the count at 46 but still differs.
  std::sort(states.begin(), states.end());
  std::vector<int> all(46);
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(states, all) << "45 report nodes and the absence counts, each state once";
  // A node with a report of its own can also be a parent: 43 sits below 25, not below a group.
  EXPECT_EQ(Node(43)->parent(), Node(25));
  EXPECT_EQ(Node(31)->text(0).toStdString(), "Absence Counts (date range prompted)");
  EXPECT_EQ(Node(10)->text(0).toStdString(),
            "Family Details (regd families) - for checking against Registration Forms.");
  EXPECT_EQ(Page()->lblCaption->text().toStdString(), "Reports Menu");
}

TEST_F(ReportsPageTest, NoReportChosenWarnsAndRunsNothing) {
  // The node for 21 stays in the tree and can still be selected; just its launcher is gone, which
  // makes the last case differ from having no node.
  Page()->Launchers.Remove(21);
  struct Case {
    const char* what;
    QTreeWidgetItem* node;
    bool print;
  } cases[] = {{"nothing, Preview", nullptr, false},
               {"nothing, Print", nullptr, true},
               {"group, Preview", Page()->tvwReports->topLevelItem(1), false},
               {"group, Print", Page()->tvwReports->topLevelItem(1), true},
               {"state without launcher", Node(21), false}};
  Boxes expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round opens one box and needs one answer queued before the click. The seen boxes are
    // not cleared between rounds, so the expected list grows from one entry to five.
    Modals().Then(PressOk);
    expected.push_back(kNoReport);
    Select(c.node);
    c.print ? Print() : Preview();
    EXPECT_EQ(SeenBoxes(), expected);
  }
  DoubleClick(Page()->tvwReports->topLevelItem(1));
  EXPECT_EQ(SeenBoxes(), expected) << "a double click on a group shows nothing";
  EXPECT_TRUE(Previews().empty());
  EXPECT_TRUE(Printed().empty());
}

TEST_F(ReportsPageTest, PrintGoesStraightToThePrinterAndDoubleClickStillPreviews) {
  SelectReport(21);
  Print();
  // This assertion stops the test before the indexing below, which reads the first page of the
  // first job.
  ASSERT_EQ(Printed().size(), 1u);
  EXPECT_NE(Printed()[0][0].find("Medical Notes"), std::string::npos);
  EXPECT_TRUE(Previews().empty());

  // No selection is made beforehand, so the preview must come from the node under the mouse,
  // although 21 was the last report selected.
  DoubleClick(Node(29));
  ASSERT_EQ(Previews().size(), 1u);
  EXPECT_EQ(Previews()[0]->windowTitle().toStdString(), "Priority Notes");
  EXPECT_EQ(Printed().size(), 1u);
  EXPECT_TRUE(Modals().Seen().empty());
}

TEST_F(ReportsPageTest, ClosingOnePreviewLeavesTheOther) {
  SelectReport(21);
  Preview();
  SelectReport(29);
  Preview();
  ASSERT_EQ(Previews().size(), 2u);
  // Each open preview keeps its own page file, which is why closing one must remove one file and
  // leave the other readable.
  EXPECT_EQ(temp_.PageFiles().size(), 2);
  // Previews() returns a separate list, so closing a form does not disturb the loop.
  for (TPreviewForm* preview : Previews()) {
    if (preview->windowTitle() == QStringLiteral("Medical Notes")) {
      preview->close();
    }
  }
  // The closed form's deletion is run now, so the counts below do not depend on when an event loop
  // next turns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Previews().size(), 1u);
  EXPECT_EQ(Previews()[0]->windowTitle().toStdString(), "Priority Notes");
  EXPECT_EQ(temp_.PageFiles().size(), 1);
  // Exporting the remaining preview proves that its page file still has its contents and not just
  // that the window is there.
  EXPECT_NE(PreviewText().find("Only Jo collects"), std::string::npos);
  EXPECT_TRUE(Page()->isVisible());
}

TEST_F(ReportsPageTest, NothingToReportLeavesNothingBehindAndRunsAgain) {
  // Note 3 is the one priority note in the sample rows, so this empties the report.
  Script("UPDATE ChildNotes SET PriorityNote = 0;");
  // The count is taken before the run so that a hidden form or wait window left behind shows up as
  // a difference afterwards.
  const int widgets = QApplication::topLevelWidgets().size();
  Modals().Then(PressOk);
  SelectReport(29);
  Preview();
  EXPECT_EQ(SeenBoxes(), Boxes{"Nothing to Report|There are no children with Priority notes."});
  EXPECT_TRUE(Previews().empty());
  EXPECT_TRUE(temp_.PageFiles().isEmpty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), widgets);

  // Note 4 belongs to Zed and was medical only. Report 29 is still selected, so Preview() alone
  // runs it again, now with one note to show.
  Script("UPDATE ChildNotes SET PriorityNote = 1 WHERE NoteID = 4;");
  Preview();
  // The count of 1 is the earlier box; the second run must add none.
  EXPECT_EQ(Modals().Seen().size(), 1u);
  EXPECT_NE(PreviewText().find("Bee sting"), std::string::npos);
}

TEST_F(ReportsPageTest, FailureWhilePreparingReachesTheHandlerAndLeavesNothing) {
  // Only requests for note texts fail, so the report gets past its start and breaks while its data
  // is being gathered.
  Gate().Fail(
      [](const soap::Request& request) { return request.Operation() == "GetChildNoteText"; },
      "Note texts are unavailable");
  const int widgets = QApplication::topLevelWidgets().size();
  Modals().Then(PressOk);
  SelectReport(21);
  Preview();
  ASSERT_EQ(Modals().Seen().size(), 1u);
  EXPECT_EQ(Modals().Seen()[0].title, "Quillaby");
  EXPECT_NE(Modals().Seen()[0].text.find("Note texts are unavailable"), std::string::npos);
  EXPECT_TRUE(Previews().empty());
  EXPECT_TRUE(temp_.PageFiles().isEmpty());
  // Pending deletions must run before counting, or forms already due to go would still be
  // included.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), widgets) << "no wait window or form left";

  // Passing null lifts the failure. The same report then prints without a new selection, which
  // shows that the failed run left the page usable.
  Gate().Fail(nullptr);
  Print();
  EXPECT_EQ(Printed().size(), 1u);
  EXPECT_EQ(Modals().Seen().size(), 1u);
}

}  // namespace
}  // namespace qb::test
