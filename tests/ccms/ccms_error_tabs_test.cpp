// The CCMS tasks page's error and message tabs as a user chooses them and
// clicks their rows: each tab loads its own list, the memo follows the
// selected row, names come from the last job-list load, and "Get New
// Messages" fetches what CCMS announced, stopping at a refusal.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <string>
#include <vector>

#include "ccms_page_fixture.h"

namespace qb::test {
namespace {

// Drives the page with mouse events and reads back what the views and memos hold, so the page's
// own signal handling is exercised. A test stores rows with Run, calls Open and then chooses tabs;
// a list is read when its tab is chosen, so rows changed later show the next time that happens.
class CCMSErrorTabsTest : public CCMSPageTest {
 protected:
  // Chooses the tab as a user clicks it.
  void Choose(QWidget* tab) {
    // The click goes to the middle of the tab's own rectangle, and pending events are run before
    // the check. A failed ASSERT leaves just this helper; the calling test goes on.
    QTabBar* bar = frame_->pgctlMsgsErrs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(frame_->pgctlMsgsErrs->indexOf(tab)).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(frame_->pgctlMsgsErrs->currentWidget(), tab);
  }
  void Click(QTreeView* view, int row) {
    // visualRect is in viewport coordinates, so the click must go to the viewport and not to the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(row, 1)).center());
    QCoreApplication::processEvents();
  }
  static int Rows(QTreeView* view) { return view->model()->rowCount(); }
  static int Selected(QTreeView* view) {
    // selectedRows lists a row only if all its columns are selected, so -1 means that no whole row
    // is.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  static std::string Memo(QPlainTextEdit* memo) { return memo->toPlainText().toStdString(); }
  // Announces what CCMS has for the approval, received on Monday.
  void Announce(int32_t locationID, int32_t careType, const std::string& text) {
    // Goes straight into the service's database, and the message stays out of the page's list
    // until it is fetched. db must stay in scope while the simulator uses its connection.
    std::unique_ptr<ServiceDatabase> db = live_->Server().Services().Open(kLiveService);
    TCCMSSim(db->Db(), "RetrieveMessages")
        .Announce({locationID, careType, 2, "EN1", 1, kMonday, text});
  }
  // Clicks "Get New Messages" answering the boxes it shows; what was seen.
  std::vector<SeenModal> GetNewMessages(int boxes) {
    // The answers are queued before the click because a modal box can hold up the click until it
    // is closed. The script must be used up with nothing unexpected, so boxes is an exact count
    // and 0 asserts that the fetch shows none.
    ModalScript script;
    for (int i = 0; i < boxes; ++i) {
      script.Then(PressOk);
    }
    QTest::mouseClick(frame_->btnGetNewMessages, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return script.Done(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Unexpected(), 0);
    return script.Seen();
  }
};

TEST_F(CCMSErrorTabsTest, EachTabLoadsItsOwnListWhenChosen) {
  Run("INSERT INTO EnrolmentErrors (LocationID, CareType, ChildID, StartDate, CCMSTime, JobType, "
      "EnrolType, ReturnCode, ReturnError, ReturnMessage) VALUES (1, 4, 11, " +
      N(kMonday) + ", '2025-12-16 09:00:00', 'N', 1, 2, 'E1', 'First.'), (1, 4, 12, " + N(kMonday) +
      ", '2025-12-16 10:00:00', 'N', 1, 2, 'E2', NULL)");
  Run("INSERT INTO AttendanceErrors (RecordNo, CCMSTime, JobType, ReturnCode, ReturnError, "
      "ReturnMessage) VALUES (2, '2025-12-16 09:00:00', 'N', 1, 'A2', 'Second record.')");
  Run("INSERT INTO VacanciesErrors (LocationID, CareType, WeekEnd, CCMSTime, ReturnCode, "
      "ReturnError, ReturnMessage) VALUES (1, 3, " +
      N(kNextWeek) + ", 1, 3, 'V', NULL)");
  Run("INSERT INTO UpdatePersonnelErrors (LocationID, CareType, PersonID, DoE, CCMSLT, "
      "ReturnCode, ReturnError, ReturnMessage) VALUES (1, 4, 7, " +
      N(kMonday) + ", 1, 2, 'P', NULL)");
  Run("INSERT INTO CCMSMessages (MessageId, LocationID, CareType, Updated, SourceType, SourceId, "
      "MessageType, DateGenerated, DateOfEffect, Comments, Actioned) VALUES ('M1', 1, 4, "
      "'2025-12-16 11:00:00', 1, '', 1, 0, 0, 'Hello.', False)");
  Open();
  // The fixture brings one attendance error of its own, which makes 2 with the one added above,
  // and both claim errors come from it.
  struct Tab {
    QWidget* tab;
    QTreeView* list;
    int rows;
  } const tabs[] = {
      {frame_->tabEnrolErrors, frame_->lvwEnrolErrors, 2},
      {frame_->tabAttendErrors, frame_->lvwAttendErrors, 2},
      {frame_->tabVacanciesErrors, frame_->lvwVacanciesErrors, 1},
      {frame_->tabISClaimErrors, frame_->lvwISClaimErrors, 2},
      {frame_->tabPersonnelErrors, frame_->lvwPersonnelErrors, 1},
      {frame_->tabMessages, frame_->lvwMessages, 1},
  };
  for (size_t i = 0; i < std::size(tabs); ++i) {
    SCOPED_TRACE(i);
    Choose(tabs[i].tab);
    // After step i the lists up to i are filled and the later ones still empty: with i = 1,
    // enrolment and attendance errors show 2 rows each and the other four lists 0. A page that
    // loaded everything at once would fail at the first step.
    for (size_t j = 0; j < std::size(tabs); ++j) {
      EXPECT_EQ(Rows(tabs[j].list), j <= i ? tabs[j].rows : 0);
    }
  }
  // The job list's tab reads nothing.
  const int calls = static_cast<int>(Calls().size());
  Choose(frame_->tabCCMSTasks);
  EXPECT_EQ(static_cast<int>(Calls().size()), calls);

  // Reloading one tab leaves another's selection as the user left it.
  Choose(frame_->tabEnrolErrors);
  // Row 1, because row 0 would not tell the user's choice from a default one.
  Click(frame_->lvwEnrolErrors, 1);
  Choose(frame_->tabMessages);
  EXPECT_EQ(Selected(frame_->lvwEnrolErrors), 1);
  EXPECT_EQ(Selected(frame_->lvwMessages), 0);
  EXPECT_EQ(Memo(frame_->mmoCCMSMessage), "Hello.");
}

TEST_F(CCMSErrorTabsTest, SortedTabsSelectTheirFirstRowAndTheMemoFollowsTheSelection) {
  Run("INSERT INTO AttendanceErrors (RecordNo, CCMSTime, JobType, ReturnCode, ReturnError, "
      "ReturnMessage) VALUES (2, '2025-12-16 09:00:00', 'C', 1, 'A2', NULL), (9, '2025-12-16 "
      "10:00:00', 'N', 1, 'A9', '')");
  Open();
  Choose(frame_->tabAttendErrors);
  ASSERT_EQ(Rows(frame_->lvwAttendErrors), 3);
  // 46 characters cover the first three cells: 18 for the time, 9 for the approval, 17 for the
  // job, and two bars.
  EXPECT_EQ(RowText(frame_->lvwAttendErrors, 0).substr(0, 46),
            "15/12/25 9:30:00am|NTH - LDC|Create Attendance");
  EXPECT_EQ(Selected(frame_->lvwAttendErrors), 0);
  EXPECT_EQ(Memo(frame_->mmoAttendErrorMessage), "An attendance for the week already exists.");
  // This row was stored with a NULL message, so the memo has to be cleared and must not keep the
  // text of row 0.
  Click(frame_->lvwAttendErrors, 1);
  EXPECT_EQ(Memo(frame_->mmoAttendErrorMessage), "");
  Click(frame_->lvwAttendErrors, 0);
  EXPECT_EQ(Memo(frame_->mmoAttendErrorMessage), "An attendance for the week already exists.");

  // An emptied table empties the list and leaves the memo as it was.
  Run("DELETE FROM AttendanceErrors");
  Choose(frame_->tabCCMSTasks);
  Choose(frame_->tabAttendErrors);
  EXPECT_EQ(Rows(frame_->lvwAttendErrors), 0);
  EXPECT_EQ(Memo(frame_->mmoAttendErrorMessage), "An attendance for the week already exists.");
}

TEST_F(CCMSErrorTabsTest, DirectTabsNameFromTheLastJobListAndSelectNothing) {
  Run("INSERT INTO UpdatePersonnelErrors (LocationID, CareType, PersonID, DoE, CCMSLT, "
      "ReturnCode, ReturnError, ReturnMessage) VALUES (1, 4, 7, " +
      N(kMonday) + ", 1, 2, 'P', 'Person unknown.')");
  Open();
  // Before any job list: no names.
  Choose(frame_->tabISClaimErrors);
  ASSERT_EQ(Rows(frame_->lvwISClaimErrors), 2);
  EXPECT_EQ(frame_->lvwISClaimErrors->model()->index(0, 3).data().toString(), "");
  Choose(frame_->tabPersonnelErrors);
  EXPECT_EQ(frame_->lvwPersonnelErrors->model()->index(0, 3).data().toString(), "");

  Choose(frame_->tabCCMSTasks);
  // This brings in a job list and with it the names: the case cell that was empty before reads
  // IS-0002 once the tab is chosen again.
  ActivateAnswering(0);
  Choose(frame_->tabISClaimErrors);
  EXPECT_EQ(frame_->lvwISClaimErrors->model()->index(0, 3).data().toString(), "IS-0002");
  EXPECT_EQ(frame_->lvwISClaimErrors->model()->index(0, 4).data().toString(),
            "Immediate time limited");
  // Unlike the sorted tabs, this one starts with no selection, so its memo stays empty until a row
  // is clicked.
  EXPECT_EQ(Selected(frame_->lvwISClaimErrors), -1);
  EXPECT_EQ(Memo(frame_->mmoISClaimErrors), "");
  Click(frame_->lvwISClaimErrors, 0);
  EXPECT_EQ(Memo(frame_->mmoISClaimErrors), "A claim for the week exists.");
  Click(frame_->lvwISClaimErrors, 1);
  EXPECT_EQ(Memo(frame_->mmoISClaimErrors), "");

  // Shown again, the personnel errors are listed once, named.
  Choose(frame_->tabPersonnelErrors);
  // The list is loaded for the second time here, so a count of 1 shows that the old row was
  // replaced and not added to.
  ASSERT_EQ(Rows(frame_->lvwPersonnelErrors), 1);
  EXPECT_EQ(frame_->lvwPersonnelErrors->model()->index(0, 3).data().toString(), "Jo Smith");
  EXPECT_EQ(Rows(frame_->lvwISClaimErrors), 2);
}

TEST_F(CCMSErrorTabsTest, AFailedReadKeepsTheMessagesAndGivesTheCursorBack) {
  Run("INSERT INTO CCMSMessages (MessageId, LocationID, CareType, Updated, SourceType, SourceId, "
      "MessageType, DateGenerated, DateOfEffect, Comments, Actioned) VALUES ('M1', 1, 4, "
      "'2025-12-16 11:00:00', 1, '', 1, 0, 0, NULL, True)");
  Open();
  Choose(frame_->tabMessages);
  ASSERT_EQ(Rows(frame_->lvwMessages), 1);
  EXPECT_EQ(frame_->lvwMessages->model()->index(0, 0).data(Qt::CheckStateRole).toInt(),
            Qt::Checked);
  // The tick mirrors the stored Actioned value; the user cannot toggle it.
  EXPECT_FALSE(frame_->lvwMessages->model()->flags(frame_->lvwMessages->model()->index(0, 0)) &
               Qt::ItemIsUserCheckable);
  EXPECT_EQ(Memo(frame_->mmoCCMSMessage), "");

  Choose(frame_->tabCCMSTasks);
  // Set while the job list's tab is current, which reads nothing, so the read that fails is the
  // one for the messages. The script is ready before Choose because the error box appears in
  // answer to that click.
  gate_.Fail([](const soap::Request& r) { return IsOperation(r, "GetRecordset"); },
             "the table could not be read");
  ModalScript script;
  script.Then(PressOk);
  Choose(frame_->tabMessages);
  ASSERT_TRUE(WaitFor([&] { return script.Done(); }));
  gate_.Fail(nullptr);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_NE(script.Seen()[0].text.find("the table could not be read"), std::string::npos);
  // The row of the earlier load survives the failed one. WA_SetCursor is on while a widget has a
  // cursor of its own, so off means that the page gave its cursor back on the error path too.
  EXPECT_EQ(Rows(frame_->lvwMessages), 1);
  EXPECT_FALSE(frame_->testAttribute(Qt::WA_SetCursor));
}

TEST_F(CCMSErrorTabsTest, GetNewMessagesFetchesEveryApprovalButRegisteredCare) {
  // A fifth approval beside the fixture's four, with a login like theirs. The 4 calls counted
  // below show that care type 0 is passed over.
  Run("INSERT INTO Funding (LocationID, CareType, CCMSLoginName, CCMSPassword) VALUES (2, 0, "
      "'svc', 'pw')");
  Announce(1, 1, "School care closes.");
  Announce(2, 4, "Enrolment ceased.");
  Open();
  Choose(frame_->tabMessages);
  EXPECT_EQ(Rows(frame_->lvwMessages), 0);
  EXPECT_TRUE(GetNewMessages(0).empty());
  EXPECT_EQ(CallsOf("RetrieveMessages"), 4);
  ASSERT_EQ(Rows(frame_->lvwMessages), 2);
  EXPECT_EQ(RowText(frame_->lvwMessages, 0).substr(0, 11), "MS000000001");
  EXPECT_EQ(Selected(frame_->lvwMessages), 0);
  EXPECT_EQ(Memo(frame_->mmoCCMSMessage), "School care closes.");
  // Delivered once.
  GetNewMessages(0);
  EXPECT_EQ(Rows(frame_->lvwMessages), 2);
}

TEST_F(CCMSErrorTabsTest, ARefusalStopsGetNewMessagesAtThatApproval) {
  Announce(1, 4, "Enrolment ceased.");
  // The lockout case must come last, since its row stays in UserLockouts for the rest of the test.
  // The simulator is set to answer in that case, so the refusal has to come from the lockout.
  struct Case {
    const char* name;
    const char* setUp;
    TCCMSMode mode;
    const char* fault;
  } const cases[] = {
      {"refused", "", TCCMSMode::Refuse, "CCMS refused the request"},
      {"timeout", "", TCCMSMode::Timeout, "CCMS did not answer in time"},
      {"locked out",
       "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
       "'btnCCMSTasks')",
       TCCMSMode::Answer, "You are locked out of the CCMS Tasks page."},
  };
  Open();
  Choose(frame_->tabMessages);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    if (*c.setUp) {
      Run(c.setUp);
    }
    // Taken afresh for each case, so the checks are on the increase: one request although four
    // approvals are on file, which shows that the first refusal ends the round. The announced
    // message would appear as a row if the page went on.
    const int asked = CallsOf("RetrieveMessages");
    const int reads = CallsOf("GetRecordset");
    const std::vector<SeenModal> seen = GetNewMessages(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, c.fault);
    EXPECT_EQ(CallsOf("RetrieveMessages"), asked + 1);
    // The approvals were read; the list was not.
    EXPECT_EQ(CallsOf("GetRecordset"), reads + 1);
    EXPECT_EQ(Rows(frame_->lvwMessages), 0);
  }
}

}  // namespace
}  // namespace qb::test
