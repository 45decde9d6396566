// The CCMS tasks page hosted as the main form hosts it, against a live data
// server with its clock stopped: activation runs the booking charges, then
// lists the jobs; failing and cancelled runs list nothing; leaving, column
// widths and freeing the page mid-run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "billing/ui/progress_bar_form.h"
#include "ccms_page_fixture.h"
#include "core/settings_file.h"

namespace qb::test {
namespace {

// Reads the job list through its model, so the tests see the rows and cell texts that the view is
// given.
class CCMSTasksPageTest : public CCMSPageTest {
 protected:
  int Rows() { return frame_->lvwCCMSJobs->model()->rowCount(); }
  std::string Row(int row) { return RowText(frame_->lvwCCMSJobs, row); }
};

// Follows one successful activation from the charges run to the filled list, then looks up jobs in
// that list by their data.
TEST_F(CCMSTasksPageTest, ActivationCreatesChargesUpToTheCutOffThenListsTheJobs) {
  Open();
  // Sending stays disabled until a load has produced jobs.
  EXPECT_FALSE(frame_->btnSendNow->isEnabled());
  EXPECT_TRUE(ActivateAnswering(0).empty());
  EXPECT_EQ(frame_->RollsWeekEnd, kSunday);
  EXPECT_EQ(frame_->CutOffWeekEnd, kSunday);
  const std::vector<std::string> calls = Calls();
  // Gives the position of the first call with that name, so comparing two positions compares when
  // the operations were first called.
  const auto at = [&calls](const char* op) {
    return std::find(calls.begin(), calls.end(), op) - calls.begin();
  };
  // The charges run has to be opened and closed before the job load makes its first call to CCMS.
  EXPECT_LT(at("InitInvoicing"), at("CloseInvoicing"));
  EXPECT_LT(at("CloseInvoicing"), at("IsOperational"));
  ASSERT_EQ(Rows(), 29);
  EXPECT_EQ(Row(0),
            "Query Enrolment|NTH - LDC|" + DayNoToText(kMonday - 70) + "|Adams, Cat|Submitted");
  EXPECT_EQ(Row(28), "Update Vacancies|NTH - VAC|" + DayNoToText(kNextWeek + 63) + "| - | - ");
  EXPECT_FALSE(frame_->lvwCCMSJobs->model()->index(0, 0).data(Qt::DecorationRole).isNull());
  EXPECT_EQ(frame_->lvwCCMSJobs->currentIndex().row(), 0);
  // A null override cursor shows that the page has undone any busy cursor it set during the run.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(frame_->btnSendNow->isEnabled());
  EXPECT_TRUE(frame_->btnAuthPersons->isEnabled());

  // Find by data: the position of an equal job, else the index untouched.
  TCCMSJob probe = *frame_->Data.Jobs->Items(5);
  // Starts at a value that is no row, so the 5 below can only come from the search.
  int index = -1;
  frame_->lvwCCMSJobsDataFind(probe, index);
  EXPECT_EQ(index, 5);
  // No job has this subject, so the search finds nothing and must leave the 5 from the previous
  // call in place.
  probe.SubjectID = 999;
  frame_->lvwCCMSJobsDataFind(probe, index);
  EXPECT_EQ(index, 5);
}

TEST_F(CCMSTasksPageTest, UnmarkedRollsLastWeekHoldTheCutOffBackAndSaySo) {
  // A session three days before the Sunday falls in the week that ends on it, and its unticked
  // roll is enough to hold back that whole week.
  Run("INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked) VALUES (" + N(kSunday - 3) +
      ", 1, False)");
  Open();
  // One box is expected here, where the plain activation above shows none.
  const std::vector<SeenModal> seen = ActivateAnswering(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Rolls Not Marked");
  const std::string week = DayNoToText(kSunday);
  EXPECT_EQ(seen[0].text, "Attendance Records for week ended " + week +
                              " have not been\ncreated since the Roll Marked checkbox is unticked "
                              "for some of\nthe sessions in that week.\n\nIf you want to submit "
                              "Attendances for week ended " +
                              week +
                              "\nensure all rolls for that week are marked before sending "
                              "tasks.");
  // The cut-off moves back one full week, which leaves 28 jobs instead of 29.
  EXPECT_EQ(frame_->CutOffWeekEnd, kSunday - 7);
  // Amy's record of last week waits for its rolls.
  ASSERT_EQ(Rows(), 28);
  // The warning informs but does not block: the remaining jobs can still be sent.
  EXPECT_TRUE(frame_->btnSendNow->isEnabled());
}

TEST_F(CCMSTasksPageTest, AFailedOrCancelledChargesRunListsNothing) {
  Open();
  // The failure comes at the last step of the charges run, after invoicing has been opened.
  gate_.Fail([](const soap::Request& r) { return IsOperation(r, "CloseInvoicing"); },
             "the run could not be closed");
  const std::vector<SeenModal> seen = ActivateAnswering(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Prepare Invoices Error");
  EXPECT_NE(seen[0].text.find("the run could not be closed"), std::string::npos);
  // The job load never starts after a failed charges run, so CCMS is not called at all.
  EXPECT_EQ(CallsOf("IsOperational"), 0);
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(frame_->btnSendNow->isEnabled());
  // Lifts the failure, so that the next run is stopped by the cancel alone.
  gate_.Fail(nullptr);

  // Cancelled while the families are looked up: charges stop short, so
  // there is no list and nothing to send.
  gate_.Hold([](const soap::Request& r) { return IsOperation(r, "GetUnchargedParents"); });
  Activate();
  // Cancelling before the request is held would race with the run; once it is held, the charges
  // form exists and the run is known to be waiting.
  ASSERT_TRUE(WaitHeld());
  ASSERT_TRUE(frame_->ChargesForm);
  frame_->ChargesForm->btnCancelClick();
  // The held request has to be let go after the cancel, or the run could not finish and there
  // would be nothing to settle.
  gate_.Release();
  Settle();
  EXPECT_EQ(CallsOf("IsOperational"), 0);
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(frame_->btnSendNow->isEnabled());

  // The next activation completes.
  EXPECT_TRUE(ActivateAnswering(0).empty());
  EXPECT_EQ(Rows(), 29);
  EXPECT_TRUE(frame_->btnSendNow->isEnabled());
}

TEST_F(CCMSTasksPageTest, AFailedLoadKeepsTheListAndAnEmptyOneIsAnnouncedOnlyAfterRows) {
  // Empties the sources of the other job kinds. The 15 vacancy jobs left depend on Funding, which
  // is deleted further down to reach an empty list.
  for (const char* table : {"EnrolmentJobs", "AttendanceRecords", "ISCaseClaims",
                            "ISClaimWeekErrors", "ISClaimWeeks", "PersonnelUpdates"}) {
    Run(std::string("DELETE FROM ") + table);
  }
  Open();
  // Vacancies only.
  EXPECT_TRUE(ActivateAnswering(0).empty());
  EXPECT_EQ(Rows(), 15);

  // A refused load shows its error and leaves the 15 rows from the previous load on the page.
  SetMode(TCCMSMode::Refuse);
  std::vector<SeenModal> seen = ActivateAnswering(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Error");
  EXPECT_EQ(seen[0].text, "CCMS refused the request");
  EXPECT_EQ(Rows(), 15);

  SetMode(TCCMSMode::Answer);
  // This load succeeds with no jobs after a list that had rows, which is the one case where the
  // page announces that all is done.
  Run("DELETE FROM Funding");
  seen = ActivateAnswering(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "All CCMS Requests Done");
  EXPECT_EQ(seen[0].text, "There are no unsent CCMS Tasks");
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(frame_->btnSendNow->isEnabled());

  // A page whose first load finds nothing says nothing.
  Open();
  EXPECT_TRUE(ActivateAnswering(0).empty());
  EXPECT_EQ(Rows(), 0);
}

TEST_F(CCMSTasksPageTest, CanLeaveOnlyWhenNothingRunsAndSaysWhy) {
  Open();
  // Each case raises one busy flag through a member pointer, or none, and names the title of the
  // box expected.
  struct Case {
    bool TCCMSErrorsFrame::*flag;
    bool prompt;
    const char* box;  // empty: none
  } const cases[] = {
      {nullptr, true, ""},
      {&TCCMSErrorsFrame::Sending, true, "CCMS Tasks In Progress"},
      {&TCCMSErrorsFrame::BackingUp, true, "Cannot Close"},
      {&TCCMSErrorsFrame::LoadingJobs, true, "Cannot Close"},
      {&TCCMSErrorsFrame::CreatingCharges, true, "Cannot Close"},
      {&TCCMSErrorsFrame::Sending, false, ""},
      {&TCCMSErrorsFrame::CreatingCharges, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // Cleared for each case, because CanLeave must set it even when it refuses to leave.
    frame_->LeaveRequested = false;
    if (c.flag) {
      frame_->*c.flag = true;
    }
    ModalScript script;
    // An answer is scripted only where a box is expected; a box in another case is counted by
    // Unexpected.
    if (*c.box) {
      script.Then(PressOk);
    }
    const bool canLeave = frame_->CanLeave(c.prompt);
    EXPECT_TRUE(WaitFor([&] { return script.Done(); }));
    // The prompt argument decides only whether a box explains the refusal. With Sending set the
    // answer is no either way.
    EXPECT_EQ(canLeave, c.flag == nullptr);
    EXPECT_TRUE(frame_->LeaveRequested);
    EXPECT_EQ(script.Unexpected(), 0);
    const std::string title = script.Seen().empty() ? "" : script.Seen()[0].title;
    EXPECT_EQ(title, c.box);
    if (c.flag) {
      frame_->*c.flag = false;
    }
  }
}

TEST_F(CCMSTasksPageTest, ColumnWidthsComeFromTheSettingsAndAreSavedWhenChanged) {
  // An empty setting gives the five default widths, surplus numbers are ignored, and a short list
  // such as 120, 40 fills the first columns and leaves defaults in the rest.
  struct Case {
    const char* stored;
    std::vector<int> widths;
  } const cases[] = {
      {"", {156, 78, 94, 195, 117}},
      {"100, 50, 60, 70, 80, 90, 99", {100, 50, 60, 70, 80}},
      {"120, 40", {120, 40, 94, 195, 117}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Stored before the page is opened, since a new page takes its widths from the setting.
    WriteSettingString("Settings", "CCMSJobListWidths", c.stored, "");
    Open();
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(frame_->lvwCCMSJobs->columnWidth(i), c.widths[static_cast<size_t>(i)]) << i;
    }
  }
  // Leaving the page stores the widths it shows.
  WriteSettingString("Settings", "CCMSJobListWidths", "", "");
  Open();
  frame_->Deactivate();
  EXPECT_EQ(ReadSettingString("Settings", "CCMSJobListWidths", ""), "156, 78, 94, 195, 117");
  Open();
  // Only the fourth column changes, from 195 to 150, and the other four must be saved as they
  // were.
  frame_->lvwCCMSJobs->setColumnWidth(3, 150);
  frame_->Deactivate();
  EXPECT_EQ(ReadSettingString("Settings", "CCMSJobListWidths", ""), "156, 78, 94, 150, 117");
}

TEST(CCMSTasksPage, AuthorisedPersonsNeedsAServerOfVersionFiveOrLater) {
  struct Case {
    const char* version;
    bool enabled;
  } const cases[] = {
      {"4.9.9.9", false}, {"5.0.0.0", true},  {"5.0.0.1", true},
      {"6.6.0.0", true},  {"10.0.0.0", true}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TCCMSErrorsFrame::AuthPersonsAllowed(c.version), c.enabled) << c.version;
  }
}

TEST_F(CCMSTasksPageTest, APageFreedMidRunCancelsItAndWaitsForItsWork) {
  // One request belongs to the charges run and the other to the job load, so the page is freed
  // once in each stage.
  for (const char* held : {"GetUnchargedParents", "IsOperational"}) {
    SCOPED_TRACE(held);
    gate_.Hold([held](const soap::Request& r) { return IsOperation(r, held); });
    Open();
    Activate();
    ASSERT_TRUE(WaitHeld());
    // Deleting the page blocks this thread until the work ends, so another thread has to release
    // the held request. The delay lets the delete begin first.
    std::thread release([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      gate_.Release();
    });
    delete frame_;
    release.join();
    // The page is already gone, so the pointer is cleared to keep later code from using or freeing
    // it again.
    frame_ = nullptr;
    // Delivers events still queued from the run, which must not reach the freed page.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  // Both charges runs were closed on the server.
  EXPECT_EQ(CallsOf("CloseInvoicing"), 2);
}

}  // namespace
}  // namespace qb::test
