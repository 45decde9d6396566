// Send Now on the CCMS tasks page against a live server with its clock
// stopped: the checks that stop a send, a whole send with its images, server
// rows, backup and final boxes, CCMS refusing or not answering, a send cut
// off midway and sent again, and a leave request.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ccms_page_fixture.h"

namespace qb::test {
namespace {

// What a send writes besides the error tables.
const char* const kSentTables[] = {"Enrolments",        "EnrolmentJobs",     "EnrolmentHistory",
                                   "AttendanceRecords", "AttendanceHistory", "ISCaseClaims",
                                   "ISClaimWeeks",      "PersonnelUpdates",  "VacanciesReports",
                                   "VacanciesUpdates",  "CCMSOutbox",        "WeeklyCharges"};
const char* const kErrorTables[] = {"EnrolmentErrors", "AttendanceErrors", "VacanciesErrors",
                                    "ISClaimWeekErrors", "UpdatePersonnelErrors"};

class SendNowPageTest : public CCMSPageTest {
 protected:
  // The fixture service ready to send: Jo Smith, on the staff of long day
  // care at North, vouches for every approval, CCMS's service details were
  // read for each, and the IS cases are funded there.
  void SetUp() override {
    CCMSPageTest::SetUp();
    Run("UPDATE Funding SET DefaultAuthPersonID = 7");
    Run("INSERT INTO ServicePersonnel (LocationID, CareType, PersonID, AuthorisationStatus) "
        "VALUES (1, 4, 7, 'Authorised')");
    Run("INSERT INTO ISCaseFundings (ISCaseDBID, LocationID, CareType) VALUES (1, 1, 4), (2, 1, "
        "4)");
    Run("INSERT INTO ServiceDetails (LocationID, CareType, ServiceType) VALUES (1, 4, 'LDC'), "
        "(1, 1, 'ASC'), (1, 3, 'VAC'), (2, 4, 'LDC')");
    Open();
    ActivateAnswering(0);
  }

  std::string Tables(const char* const* tables, size_t count) {
    std::string all;
    for (size_t i = 0; i < count; ++i) {
      all += std::string(tables[i]) + ":" + Rows(std::string("SELECT * FROM ") + tables[i]) + "\n";
    }
    return all;
  }
  std::string Sent() { return Tables(kSentTables, std::size(kSentTables)); }
  int ErrorRows() {
    int rows = 0;
    for (const char* table : kErrorTables) {
      rows += std::stoi(Rows(std::string("SELECT Count(*) FROM ") + table));
    }
    return rows;
  }

  // Clicks Send Now, answers the boxes it shows with OK and waits until the
  // send and its backup have ended; the boxes seen.
  std::vector<SeenModal> Send(int boxes) {
    ModalScript script;
    for (int i = 0; i < boxes; ++i) {
      script.Then(PressOk);
    }
    frame_->btnSendNow->click();
    EXPECT_TRUE(WaitFor(
        [&] {
          QCoreApplication::processEvents();
          return script.Done() && !frame_->Sending && !frame_->BackingUp;
        },
        20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Unexpected(), 0);
    return script.Seen();
  }
  static std::vector<std::string> Titles(const std::vector<SeenModal>& seen) {
    std::vector<std::string> titles;
    for (const SeenModal& s : seen) {
      titles.push_back(s.title);
    }
    return titles;
  }
  std::string States() {
    std::string states;
    for (const TCCMSJob* job : *frame_->Data.Jobs) {
      states += job->Done ? std::to_string(job->State) : std::string("-");
    }
    return states;
  }
  int Jobs() { return frame_->Data.Jobs->Count(); }
};

TEST_F(SendNowPageTest, ASendCallsEveryJobShowsItsOutcomeBacksUpAndReports) {
  Run("INSERT INTO EnrolmentErrors (LocationID, CareType, ChildID, StartDate, JobType, "
      "ReturnError) VALUES (1, 4, 11, " +
      N(kMonday - 70) + ", 'N', 'kept: its job is pending'), (1, 4, 12, " + N(kMonday - 70) +
      ", 'Q', 'dropped')");
  const std::vector<SeenModal> seen = Send(3);
  ASSERT_EQ(Titles(seen), (std::vector<std::string>{"Inconsistent Funding Places Entered",
                                                    "Enrolment Job Errors", "Attendance Errors"}))
      << seen.back().text;
  EXPECT_EQ(seen[1].text.substr(0, 47), "There were errors creating 1 of the enrolments.");
  EXPECT_EQ(seen[2].text.substr(0, 37), "There are 2 Attendance Record errors.");
  EXPECT_EQ(States().find('-'), std::string::npos) << States();
  EXPECT_EQ(CallsOf("Backup"), 1);
  EXPECT_GE(CallsOf("GetBackupResult"), 1);
  EXPECT_FALSE(frame_->tmrAsyncBackup->isActive());
  // Cat's query made her enrolment active; Amy's has no CRN, so it stays
  // waiting with its old error beside the new one.
  EXPECT_EQ(Rows("SELECT ChildID, Status FROM Enrolments ORDER BY ChildID"), "11|0;12|2;13|2");
  EXPECT_EQ(Rows("SELECT ChildID, JobType, ReturnError FROM EnrolmentErrors ORDER BY ReturnError"),
            "11|N|kept: its job is pending;11|N|The child has no CRN or birth date");
  // Each job's row shows its image.
  for (int row = 0; row < Jobs(); ++row) {
    const int state = frame_->Data.Jobs->Items(row)->State;
    EXPECT_EQ(frame_->lvwCCMSJobs->model()->index(row, 0).data(Qt::DecorationRole).isNull(),
              state < 0 || state > 2);
  }

  // Everything was handled: a second send sends nothing, empties the error
  // tables and backs up again.
  const std::string sent = Sent();
  const int jobCalls = CallsOf("CreateAttendance");
  EXPECT_EQ(Titles(Send(2)),
            (std::vector<std::string>{"Inconsistent Funding Places Entered", "Finished"}));
  EXPECT_EQ(CallsOf("CreateAttendance"), jobCalls);
  EXPECT_EQ(Sent(), sent);
  EXPECT_EQ(Rows("SELECT ReturnError FROM EnrolmentErrors"),
            "kept: its job is pending;The "
            "child has no CRN or birth date");
  EXPECT_EQ(CallsOf("Backup"), 2);
}

TEST_F(SendNowPageTest, ASendWaitsForItsBackupAndABackupThatFailsIsReported) {
  {
    ModalScript script;
    for (int i = 0; i < 3; ++i) {
      script.Then(PressOk);
    }
    frame_->btnSendNow->click();
    ASSERT_TRUE(frame_->BackingUp);
    // Clicked again while the backup is polled: nothing happens.
    frame_->btnSendNow->click();
    EXPECT_EQ(CallsOf("DoConnectInet"), 1);
    ASSERT_TRUE(WaitFor(
        [&] {
          QCoreApplication::processEvents();
          return script.Done() && !frame_->BackingUp;
        },
        20000));
  }
  EXPECT_EQ(CallsOf("Backup"), 1);

  BackupRunner& backups = live_->Server().Backups();
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string text;
    bool polled;
  } const cases[] = {
      {"not started", [&] { backups.RefuseNextStart(); },
       "The server did not start the backup.\nA backup of this service may be running already.",
       false},
      {"failed", [&] { backups.FailBackupsWith("The disk is full."); }, "The disk is full.", true},
      {"poll failed",
       [&] {
         gate_.Fail([](const soap::Request& r) { return IsOperation(r, "GetBackupResult"); },
                    "the server went away");
       },
       "the server went away", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const int polls = CallsOf("GetBackupResult");
    const std::vector<SeenModal> seen = Send(2);
    ASSERT_EQ(Titles(seen),
              (std::vector<std::string>{"Inconsistent Funding Places Entered", "Backup Error"}));
    EXPECT_EQ(seen[1].text, c.text);
    EXPECT_EQ(CallsOf("GetBackupResult") > polls, c.polled);
    EXPECT_FALSE(frame_->tmrAsyncBackup->isActive());
    backups.Wait();
    backups.FailBackupsWith("");
    gate_.Fail(nullptr);
  }
}

TEST_F(SendNowPageTest, TheChecksStopASendBeforeAnythingIsDeletedOrSent) {
  struct Case {
    const char* name;
    const char* setUp;
    const char* undo;
    const char* title;
  } const cases[] = {
      {"no default person", "UPDATE Funding SET DefaultAuthPersonID = 0 WHERE CareType = 3",
       "UPDATE Funding SET DefaultAuthPersonID = 7", "No Authorised Person Set"},
      {"wrong service type", "UPDATE ServiceDetails SET ServiceType = 'OCC' WHERE CareType = 1",
       "UPDATE ServiceDetails SET ServiceType = 'ASC' WHERE CareType = 1", "Wrong CCB Approval Id"},
      {"no service details", "DELETE FROM ServiceDetails WHERE LocationID = 2",
       "INSERT INTO ServiceDetails (LocationID, CareType, ServiceType) VALUES (2, 4, 'LDC')",
       "Service Details not Checked"},
  };
  const std::string sent = Sent();
  const int errors = ErrorRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.setUp);
    EXPECT_EQ(Titles(Send(1)), std::vector<std::string>{c.title});
    Run(c.undo);
  }
  EXPECT_EQ(Sent(), sent);
  EXPECT_EQ(ErrorRows(), errors);
  EXPECT_EQ(CallsOf("ExecuteSQL"), 0);

  // The server cannot reach the internet.
  live_->Server().SetInternetReachable(false);
  EXPECT_EQ(Titles(Send(2)), (std::vector<std::string>{"Inconsistent Funding Places Entered",
                                                       "No Internet Connection"}));
  EXPECT_EQ(ErrorRows(), errors);
  EXPECT_EQ(CallsOf("Backup"), 0);
  EXPECT_EQ(States(), std::string(static_cast<size_t>(Jobs()), '-'));
}

TEST_F(SendNowPageTest, RefusedByCCMSEveryJobLeavesOnlyItsErrorRow) {
  const std::string sent = Sent();
  SetMode(TCCMSMode::Refuse);
  const std::vector<SeenModal> seen = Send(3);
  EXPECT_EQ(Titles(seen), (std::vector<std::string>{"Inconsistent Funding Places Entered",
                                                    "Enrolment Job Errors", "Attendance Errors"}));
  EXPECT_EQ(Sent(), sent);
  for (const char* table : kErrorTables) {
    SCOPED_TRACE(table);
    EXPECT_NE(Rows(std::string("SELECT Count(*) FROM ") + table +
                   " WHERE ReturnError = 'CCMS "
                   "refused the request'"),
              "0");
  }
}

TEST_F(SendNowPageTest, ATimeoutEndsTheSendAtItsJobAndTheNextSendGoesOnWithoutClearing) {
  SetMode(TCCMSMode::Timeout);
  const std::vector<SeenModal> seen = Send(2);
  ASSERT_EQ(Titles(seen),
            (std::vector<std::string>{"Inconsistent Funding Places Entered", "Error"}));
  EXPECT_EQ(seen[1].text, "CCMS did not answer in time");
  // The enrolment query counts as done; the creation after it stopped the
  // send, so nothing was backed up.
  EXPECT_EQ(States().substr(0, 2), "1-");
  EXPECT_EQ(CallsOf("Backup"), 0);
  EXPECT_TRUE(frame_->ErrorsCleared);
  const int cleared = CallsOf("ExecuteSQL");
  EXPECT_EQ(cleared, 5);

  SetMode(TCCMSMode::Answer);
  Send(3);
  EXPECT_EQ(CallsOf("ExecuteSQL"), cleared);
  EXPECT_EQ(States().find('-'), std::string::npos);
  EXPECT_FALSE(frame_->ErrorsCleared);
}

TEST_F(SendNowPageTest, ASendCutOffAfterALostReplySendsEachJobOnceWhenResent) {
  // Amy can be enrolled now, so her week's record can be sent. The reply
  // of that record's creation is lost after CCMS took it; the send ends
  // there.
  Run("UPDATE Child SET ChildCRN = '123456789A', Birthdate = 43000 WHERE ChildID = 11");
  gate_.DropReplies([](const soap::Request& r) { return IsOperation(r, "CreateAttendance"); });
  std::vector<SeenModal> seen = Send(2);
  ASSERT_EQ(Titles(seen),
            (std::vector<std::string>{"Inconsistent Funding Places Entered", "Error"}));
  EXPECT_EQ(seen[1].text, "the reply was lost");
  gate_.DropReplies(nullptr);
  const std::string record =
      "SELECT AttendanceStatus, FaCSIAAttendanceId FROM AttendanceRecords "
      "WHERE RecordNo = 1";
  const std::string created = Rows(record);
  EXPECT_EQ(created.substr(0, 4), "1|AT");
  const std::string enrolled =
      Rows("SELECT Status, FaCSIAEnrolmentID FROM Enrolments WHERE ChildID = 11");
  EXPECT_EQ(enrolled.substr(0, 4), "1|EN");

  // Sent again: the rest goes, and each job's effect is there once.
  EXPECT_EQ(Titles(Send(2)),
            (std::vector<std::string>{"Inconsistent Funding Places Entered", "Attendance Errors"}));
  EXPECT_EQ(States().find('-'), std::string::npos);
  EXPECT_EQ(Rows(record), created);
  EXPECT_EQ(Rows("SELECT Status, FaCSIAEnrolmentID FROM Enrolments WHERE ChildID = 11"), enrolled);
  EXPECT_EQ(Rows("SELECT Count(*) FROM AttendanceHistory WHERE RecordNo = 1"), "1");
  EXPECT_EQ(Rows("SELECT Count(*) FROM EnrolmentHistory WHERE ChildID = 11"), "1");
  int reported = 0;
  for (const TCCMSJob* job : *frame_->Data.Jobs) {
    reported += job->Kind == kVacanciesJob && job->State == 1 ? 1 : 0;
  }
  EXPECT_GT(reported, 0);
  EXPECT_EQ(Rows("SELECT Count(*) FROM VacanciesReports"), N(reported));
}

TEST_F(SendNowPageTest, TheListKeepsTheRowReachedInViewAndEndsWithNoRowFocused) {
  // Only a few rows fit: the list has to scroll to follow the send.
  QTreeView& list = *frame_->lvwCCMSJobs;
  list.setFixedHeight(list.header()->sizeHint().height() + 3 * list.sizeHintForRow(0));
  QCoreApplication::processEvents();
  auto inView = [&list](int row) {
    return list.viewport()->rect().contains(list.visualRect(list.model()->index(row, 0)));
  };
  ASSERT_FALSE(inView(Jobs() - 1));

  // Cut off at an attendance record: its row keeps the focus, in view.
  Run("UPDATE Child SET ChildCRN = '123456789A', Birthdate = 43000 WHERE ChildID = 11");
  gate_.DropReplies([](const soap::Request& r) { return IsOperation(r, "CreateAttendance"); });
  Send(2);
  gate_.DropReplies(nullptr);
  const int stopped = static_cast<int>(States().find('-'));
  ASSERT_GT(stopped, 3);
  EXPECT_EQ(list.currentIndex().row(), stopped);
  EXPECT_TRUE(inView(stopped));
  EXPECT_FALSE(inView(0));

  // Sent to the end: the last row is in view and none has the focus.
  Send(2);
  EXPECT_FALSE(list.currentIndex().isValid());
  EXPECT_TRUE(inView(Jobs() - 1));
}

TEST_F(SendNowPageTest, TheListDrawsTheCellsItKeptAsItWouldDrawThemAfresh) {
  QTreeView& list = *frame_->lvwCCMSJobs;
  auto drawn = [&list] { return list.viewport()->grab().toImage(); };
  auto drawnAfresh = [&list, &drawn] {
    QAbstractItemDelegate* own = list.itemDelegate();
    QStyledItemDelegate plain;
    list.setItemDelegate(&plain);
    const QImage image = drawn();
    list.setItemDelegate(own);
    return image;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"listed", [] {}},
      {"a row focused",
       [&list] {
         list.setFocus();
         list.setCurrentIndex(list.model()->index(1, 0));
       }},
      {"every image changed by a send", [this] { Send(3); }},
  };
  for (const auto& [step, act] : steps) {
    act();
    const QImage afresh = drawnAfresh();
    // Drawn once to keep what was missing, then from what was kept.
    EXPECT_TRUE(drawn() == afresh) << step;
    EXPECT_TRUE(drawn() == afresh) << step;
  }
}

TEST_F(SendNowPageTest, ALeaveRequestStopsTheSendAfterTheCurrentJob) {
  ModalScript script;
  // Once the places notice is answered, the user tries to change pages and
  // clicks Send Now again while the first job is sent.
  script.Then([this](QWidget* notice) {
    PressOk(notice);
    QTimer::singleShot(0, [this] {
      frame_->btnSendNowClick();
      frame_->CanLeave(true);
    });
  });
  script.Then(PressOk);  // "CCMS Tasks In Progress"
  script.Then(PressOk);  // the final box
  frame_->btnSendNow->click();
  ASSERT_TRUE(WaitFor(
      [&] {
        QCoreApplication::processEvents();
        return script.Done() && !frame_->Sending && !frame_->BackingUp;
      },
      20000));
  EXPECT_EQ(Titles(script.Seen()),
            (std::vector<std::string>{"Inconsistent Funding Places Entered",
                                      "CCMS Tasks In Progress", "User Cancelled"}));
  EXPECT_EQ(script.Seen()[2].text, "Jobs processing interrupted.");
  EXPECT_EQ(States().substr(0, 2), "1-");
  EXPECT_EQ(CallsOf("DoConnectInet"), 1);
  EXPECT_EQ(CallsOf("Backup"), 1);
  EXPECT_TRUE(frame_->ErrorsCleared);
}

}  // namespace
}  // namespace qb::test
