// Send Now's enrolment and attendance jobs on the data server: each job
// moves its enrolment or record on as CCMS would, answers success and
// writes nothing when repeated, answers a failure with one error row when
// CCMS rejects or refuses it, and refuses bad input and locked-out users
// writing nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/enrolment_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Jobs are sent through the gateway, and the tests then read the service's tables directly to see
// what each call left behind. The fixture stops the server clock, logs on and seeds one funded
// site with nine children, so the tests add just the enrolments, job rows and attendance records
// they need. Two tests walk tables of cases through success and rejection, sending each success a
// second time; the third covers refusal, bad keys and lockout. Snapshots of the written tables,
// compared before and after a call, carry the "nothing written" checks.
constexpr int32_t kToday = 46008;  // Wednesday 17 December 2025
// 46008 - 72 = 45936, which is 6 October 2025. The unknown-enrolment fault spells this date out as
// 6/10/2025, so moving either constant means changing that text too.
constexpr int32_t kStart = kToday - 72;
constexpr int32_t kWeek = kToday - 3;  // Sunday 14 December 2025
// Part of what identifies a query or update job: AddJob stores this date and SendEnrolmentJob
// passes it back. The "no such query job" case passes kToday instead and so finds none.
constexpr int32_t kRunAfter = kToday - 1;

std::string N(int64_t value) {
  return std::to_string(value);
}

// Every table a job may write, for "nothing written".
const char* const kWrittenTables[] = {"Enrolments",       "EnrolmentJobs",     "EnrolmentHistory",
                                      "EnrolmentErrors",  "AttendanceRecords", "AttendanceHistory",
                                      "AttendanceErrors", "CCMSOutbox",        "ISClaimWeeks",
                                      "WeeklyCharges",    "ServerSettings"};

// Adds seeding helpers, which write rows straight into the tables, and reading helpers, which
// flatten rows to text so that a whole state can be compared in one expectation.
class CCMSJobOpsTest : public ServiceRowsTest {
 protected:
  void SetUp() override {
    // Stopped before the base fixture sets up, at 10:00 on kToday. Expected values such as
    // FormalisedDate and LatestAttRecLT are exact only because this time doesn't move.
    SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);
    ServiceRowsTest::SetUp();
    LogOn();
    // Long day care at site 1 set up for CCMS; children 11 to 19 with a CRN
    // and birth date, except 12.
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev) VALUES (1, 'North', 'NTH');"
        "INSERT INTO Funding (LocationID, CareType, Places, CCMSLoginName, CCMSPassword, EndDate) "
        "VALUES (1, 4, 10, 'svc', 'pw', 0);"
        "INSERT INTO SessionTypes (SessTypeID, LocationID, CareType, MaxAttend) VALUES (1, 1, 4, "
        "10);"
        "INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'ADAMS');");
    // Child 12's missing CRN is what makes its creation answer 2 in the enrolment cases.
    for (int child = 11; child <= 19; ++child) {
      Run("INSERT INTO Child (ChildID, ParentID, FirstName, ChildCRN, Birthdate) VALUES (" +
          N(child) + ", 1, 'C" + N(child) + "', " + (child == 12 ? "NULL" : "'123456789A'") +
          ", 43000)");
    }
  }
  void TearDown() override {
    // The base fixture is torn down first, so the clock is released only after that.
    ServiceRowsTest::TearDown();
    SetServerClock(std::nullopt);
  }

  void SetMode(TCCMSMode mode) { SetCCMSMode(Db(), mode); }

  // Joins the full contents of the tables above under their names. Rows are read without an ORDER
  // BY, so two snapshots are meant for comparing a state before and after one call, not states
  // built in different ways.
  std::string Snapshot() {
    std::string all;
    for (const char* table : kWrittenTables) {
      all += std::string(table) + ":" + Rows(std::string("SELECT * FROM ") + table) + "\n";
    }
    return all;
  }

  // An end date of 0 is stored as Null. Status 0 gets no CCMS id, while any other status gets
  // EN000000900, which is why that id recurs in the expected rows of enrolments that CCMS already
  // has.
  void AddEnrolment(int child, int status, int enrolType, int32_t endDate = 0) {
    Run("INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, Status, EnrolType, "
        "EndDate, FaCSIAEnrolmentID) VALUES (" +
        N(child) + ", 1, 4, " + N(kStart) + ", " + N(status) + ", " + N(enrolType) + ", " +
        (endDate ? N(endDate) : "NULL") + ", " + (status ? "'EN000000900'" : "NULL") + ")");
  }
  // A non-zero end date also names EndDate in UpdateFields; with 0 both columns are Null. The job
  // starts unactioned, which is what Pending counts.
  void AddJob(int child, const char* jobType, int32_t endDate = 0) {
    Run("INSERT INTO EnrolmentJobs (ChildID, LocationID, CareType, StartDate, JobType, RunAfter, "
        "UpdateFields, EndDate, Actioned) VALUES (" +
        N(child) + ", 1, 4, " + N(kStart) + ", '" + jobType + "', " + N(kRunAfter) + ", " +
        (endDate ? "'EndDate', " + N(endDate) : "NULL, NULL") + ", 0)");
  }
  // The job of that code for the child, through the gateway as Send Now
  // calls it, its answer as a number.
  int SendEnrolmentJob(int child, const std::string& jobType) {
    const TEnrolmentKey key{1, 4, child, kStart};
    if (jobType == "N") {
      TNewEnrolmentRec rec;
      rec.LocationID = 1;
      rec.CareType = 4;
      rec.ChildID = child;
      rec.StartDate = kStart;
      // Creation's own number is passed on: 1 for success, 2 for a failure. The other jobs answer
      // true or false, turned into 1 or 0 below, so a failure is 2 for "N" and 0 for the rest.
      return Gateway().CreateEnrolment(rec);
    }
    if (jobType == "F") {
      return Gateway().FormaliseEnrolment(key) ? 1 : 0;
    }
    if (jobType == "C") {
      return Gateway().CancelEnrolment(key) ? 1 : 0;
    }
    if (jobType == "Q") {
      return Gateway().DoQueryEnrolmentJob(1, 4, child, kStart, kRunAfter) ? 1 : 0;
    }
    // Any code not matched above is sent as an update, so a mistyped job type in a case would not
    // be noticed here.
    return Gateway().DoUpdateEnrolmentJob(1, 4, child, kStart, kRunAfter) ? 1 : 0;
  }
  // Nulls read as 0 or empty text, so an enrolment never sent shows as "0|0|0|0|" with nothing
  // after the last bar.
  std::string Enrolment(int child) {
    return Rows(
        "SELECT Status, EnrolType, IFNULL(EndDate, 0), IFNULL(FormalisedDate, 0), "
        "IFNULL(FaCSIAEnrolmentID, '') FROM Enrolments WHERE ChildID = " +
        N(child) + " AND StartDate = " + N(kStart));
  }
  // Goes to 0 when the job is marked actioned, and equally when there is no job row at all, so a
  // case must add its job first.
  std::string Pending(int child) {
    return Rows("SELECT Count(*) FROM EnrolmentJobs WHERE Actioned = 0 AND ChildID = " + N(child) +
                " AND StartDate = " + N(kStart));
  }
  // Counts the whole table, whoever the rows belong to, so callers empty it before the call they
  // are checking.
  std::string Errors(const char* table) {
    return Rows(std::string("SELECT Count(*) FROM ") + table);
  }
};

TEST_F(CCMSJobOpsTest, EnrolmentJobsMoveTheEnrolmentOnOnceAndFailWithAnErrorRow) {
  // Child 13 has an active enrolment from before, with no end.
  AddEnrolment(13, 2, 1);
  // Has no WHERE because child 13's is the only enrolment so far. Starting 100 days before kStart,
  // it escapes the per-case deletes, which match on kStart, and is still there to overlap the new
  // one.
  Run("UPDATE Enrolments SET StartDate = " + N(kStart - 100));
  struct Case {
    const char* name;
    int child, status, enrolType;
    int32_t endDate;
    const char* jobType;
    int32_t jobEndDate;
    // 1 is success; 0 and 2 are both failures, which leave the enrolment as it was added.
    int answer;
    std::string after;  // Status|EnrolType|EndDate|FormalisedDate|id
  } const cases[] = {
      {"create", 11, 0, 0, 0, "N", 0, 1, "1|0|0|0|EN000000001"},
      {"create without a CRN", 12, 0, 0, 0, "N", 0, 2, "0|0|0|0|"},
      {"create over another enrolment", 13, 0, 0, 0, "N", 0, 2, "0|0|0|0|"},
      {"formalise an active informal one", 14, 2, 2, 0, "F", 0, 1,
       "2|1|0|" + N(kToday) + "|EN000000900"},
      {"formalise a submitted one", 15, 1, 2, 0, "F", 0, 0, "1|2|0|0|EN000000900"},
      {"cancel an active one", 16, 2, 1, 0, "C", 0, 1, "5|1|0|0|EN000000900"},
      {"cancel an exited one", 17, 4, 1, kToday - 10, "C", 0, 0,
       "4|1|" + N(kToday - 10) + "|0|EN000000900"},
      {"query a submitted one", 18, 1, 1, 0, "Q", 0, 1, "2|1|0|0|EN000000900"},
      {"update the end date", 14, 2, 1, 0, "U", kToday + 30, 1,
       "2|1|" + N(kToday + 30) + "|0|EN000000900"},
      {"update an end before the start", 15, 2, 1, 0, "U", kStart - 1, 0, "2|1|0|0|EN000000900"},
      {"update a cancelled one", 16, 5, 1, 0, "U", kToday + 30, 0, "5|1|0|0|EN000000900"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string key = " WHERE ChildID = " + N(c.child) + " AND StartDate = " + N(kStart);
    // Children 14, 15 and 16 each serve two cases, so the earlier case's enrolment and job must go
    // before the next is added. The outbox is left alone, because the last check reads the
    // messages of all cases together.
    Run("DELETE FROM Enrolments" + key + "; DELETE FROM EnrolmentJobs" + key +
        "; DELETE FROM EnrolmentErrors;");
    AddEnrolment(c.child, c.status, c.enrolType, c.endDate);
    AddJob(c.child, c.jobType, c.jobEndDate);
    EXPECT_EQ(SendEnrolmentJob(c.child, c.jobType), c.answer);
    EXPECT_EQ(Enrolment(c.child), c.after);
    const bool succeeded = c.answer == 1;
    // Success marks the job actioned; a failure leaves it pending with one error row.
    EXPECT_EQ(Pending(c.child), succeeded ? "0" : "1");
    EXPECT_EQ(Errors("EnrolmentErrors"), succeeded ? "0" : "1");
    if (succeeded) {
      EXPECT_NE(Rows("SELECT ActionCode FROM EnrolmentHistory WHERE ChildID = " + N(c.child)), "");
      // Sent again, as after a lost reply: success, nothing written.
      const std::string before = Snapshot();
      // The job row is already actioned and the enrolment already moved on by now, so the repeat
      // must recognise the finished state. The final outbox check also shows that repeats announce
      // nothing, and that the query and update successes add no message.
      EXPECT_EQ(SendEnrolmentJob(c.child, c.jobType), 1);
      EXPECT_EQ(Snapshot(), before);
    }
  }
  // CCMS announced what it decided.
  EXPECT_EQ(Rows("SELECT SourceType, MessageText FROM CCMSOutbox ORDER BY OutboxID"),
            "2|Enrolment EN000000001 has been created.;2|Enrolment EN000000900 has been "
            "formalised.;2|Enrolment EN000000900 has been cancelled.");
}

TEST_F(CCMSJobOpsTest, JobsRefusedByCCMSOrTheServerWriteOnlyTheirErrorRow) {
  Run("INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
      "AttendanceStatus, Cancelled) VALUES (1, 11, 1, 4, " +
      N(kWeek) + ", 0, 0), (2, 11, 1, 4, " + N(kWeek - 7) + ", 1, 0), (3, 11, 1, 4, " +
      N(kWeek - 14) + ", 3, 1)");
  // A never-submitted enrolment, which CCMS could not formalise. The refusal is still the error
  // expected for "F" and "C", so it comes ahead of any objection to the status. Those two calls
  // also get no job row.
  AddEnrolment(11, 0, 0);
  for (const char* job : {"N", "Q", "U"}) {
    AddJob(11, job, kToday + 30);
  }
  SetMode(TCCMSMode::Refuse);
  struct Case {
    const char* name;
    // Gives 0 for the expected failure. The two creations answer 2 for that, so their lambdas turn
    // 2 into 0 and anything else into 1, letting one expectation serve every case.
    std::function<int()> call;
    const char* errorTable;
  } const cases[] = {
      {"create enrolment", [&] { return SendEnrolmentJob(11, "N") == 2 ? 0 : 1; },
       "EnrolmentErrors"},
      {"query enrolment", [&] { return SendEnrolmentJob(11, "Q"); }, "EnrolmentErrors"},
      {"update enrolment", [&] { return SendEnrolmentJob(11, "U"); }, "EnrolmentErrors"},
      {"formalise", [&] { return SendEnrolmentJob(11, "F"); }, "EnrolmentErrors"},
      {"cancel enrolment", [&] { return SendEnrolmentJob(11, "C"); }, "EnrolmentErrors"},
      {"create attendance", [&] { return Gateway().CreateAttendance(1) == 2 ? 0 : 1; },
       "AttendanceErrors"},
      {"query attendance", [&] { return Gateway().DoQueryAttendanceJob(2) ? 1 : 0; },
       "AttendanceErrors"},
      {"cancel attendance", [&] { return Gateway().CancelAttendance(3) ? 1 : 0; },
       "AttendanceErrors"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("DELETE FROM EnrolmentErrors; DELETE FROM AttendanceErrors");
    const std::string before = Snapshot();
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(Rows(std::string("SELECT ReturnError FROM ") + c.errorTable),
              "CCMS refused the request");
    // Removing the error row should bring back the earlier snapshot exactly, which proves that it
    // was the only thing written.
    Run(std::string("DELETE FROM ") + c.errorTable);
    EXPECT_EQ(Snapshot(), before);
  }

  // Back to answering, so that the faults below come from the bad input and not from the refusal.
  SetMode(TCCMSMode::Answer);
  struct Fault {
    const char* name;
    std::function<void()> call;
    const char* text;
  } const faults[] = {
      {"unknown enrolment", [&] { SendEnrolmentJob(19, "C"); },
       "There is no enrolment of child 19 at site 1, care type 4 starting 6/10/2025."},
      {"no such query job", [&] { Gateway().DoQueryEnrolmentJob(1, 4, 11, kStart, kToday); },
       "There is no \"Q\" job of that enrolment to run after 17/12/2025."},
      {"unknown record", [&] { Gateway().CreateAttendance(99); },
       "There is no attendance record 99."},
  };
  // Unlike a refusal, a fault leaves no error row, so the snapshot is compared without deleting
  // anything first.
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    const std::string before = Snapshot();
    EXPECT_EQ(FaultOf(f.call), f.text);
    EXPECT_EQ(Snapshot(), before);
  }
  // Record 1 and child 11's enrolment both exist, so a fault from these two calls can't be the
  // missing-row kind tested above. The wording isn't checked, just that there is a fault.
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnCCMSTasks')");
  const std::string before = Snapshot();
  EXPECT_NE(FaultOf([&] { Gateway().CreateAttendance(1); }), "(no fault)");
  EXPECT_NE(FaultOf([&] { SendEnrolmentJob(11, "N"); }), "(no fault)");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CCMSJobOpsTest, AttendanceJobsMoveRecordsOnOnceAndReplaceAConfirmedCancel) {
  // Child 11 enrolled and active; child 13 has no enrolment. Record 5 sits
  // beside record 6, which CCMS has for the same week.
  AddEnrolment(11, 2, 1);
  Run("INSERT INTO ISCases (ISCaseDBID, ISCaseId) VALUES (1, 'IS-1');"
      "INSERT INTO ISCaseFundings (ISCaseDBID, LocationID, CareType) VALUES (1, 1, 4);"
      "INSERT INTO ISCaseSupportHours (ISCaseDBID, ISPaymentTypeID) VALUES (1, 1);"
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, ISCaseDBID) VALUES (" +
      N(kWeek - 2) +
      ", 1, 11, 1, 1);"
      "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
      "AttendanceStatus, Cancelled, FaCSIAAttendanceId) VALUES "
      "(1, 11, 1, 4, " +
      N(kWeek) + ", 0, 0, NULL), (2, 13, 1, 4, " + N(kWeek) + ", 0, 0, NULL), (3, 11, 1, 4, " +
      N(kWeek - 7) + ", 1, 0, 'AT000000801'), (4, 11, 1, 4, " + N(kWeek - 14) +
      ", 3, 1, 'AT000000802'), (5, 11, 1, 4, " + N(kWeek - 21) + ", 0, 0, NULL), (6, 11, 1, 4, " +
      N(kWeek - 21) + ", 3, 0, 'AT000000803'), (7, 11, 1, 4, " + N(kWeek - 28) +
      ", 0, 1, NULL), (8, 11, 1, 4, " + N(kWeek - 35) + ", 0, 0, NULL)");
  struct Case {
    const char* name;
    const char* job;
    int recordNo;
    // 1 is success and anything else a failure, but not every failure writes an error row:
    // querying record 8, never submitted, answers 0 with none.
    int answer;
    std::string after;  // Status|Cancelled|id
    const char* error;  // the AttendanceErrors row's ReturnError, "" for none
  } const cases[] = {
      {"create", "N", 1, 1, "1|0|AT000000001", ""},
      {"create without an enrolment", "N", 2, 2, "0|0|null",
       "No submitted or active enrolment of the child covers the week"},
      {"create beside a record CCMS has", "N", 5, 2, "0|0|null", "ATTENDANCE_NOT_UNIQUE"},
      {"query a submitted one", "Q", 3, 1, "3|0|AT000000801", ""},
      {"query one not submitted", "Q", 8, 0, "0|0|null", ""},
      {"cancel a processed one", "C", 4, 1, "4|1|AT000000802", ""},
      {"cancel one not cancelled", "C", 6, 0, "3|0|AT000000803",
       "Only a cancelled attendance record that CCMS has can be cancelled"},
      {"confirm the cancel", "Q", 4, 1, "5|1|AT000000802", ""},
  };
  // Gives record 4 an earlier version at status 3. The record itself no longer shows that status
  // once the cancel case has moved it to 4.
  Run("INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus) VALUES (4, "
      "'2025-12-01 10:00:00', 3)");
  // Only the errors are cleared between cases, so their order matters. Record 4 goes from 3|1 to
  // 4|1 in the cancel case, and the last case starts from there to reach 5|1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("DELETE FROM AttendanceErrors");
    const std::string job = c.job;
    auto send = [&] {
      return job == "N"   ? Gateway().CreateAttendance(c.recordNo)
             : job == "Q" ? (Gateway().DoQueryAttendanceJob(c.recordNo) ? 1 : 0)
                          : (Gateway().CancelAttendance(c.recordNo) ? 1 : 0);
    };
    EXPECT_EQ(send(), c.answer);
    EXPECT_EQ(Rows("SELECT AttendanceStatus, Cancelled, FaCSIAAttendanceId FROM "
                   "AttendanceRecords WHERE RecordNo = " +
                   N(c.recordNo)),
              c.after);
    EXPECT_EQ(Rows("SELECT ReturnError FROM AttendanceErrors"), c.error);
    if (c.answer == 1) {
      const std::string before = Snapshot();
      // For the confirmed cancel this also shows that a second query doesn't add a second
      // replacement record.
      EXPECT_EQ(send(), 1);
      EXPECT_EQ(Snapshot(), before);
    }
  }
  // The new record has a version and stamped the IS case's claim week.
  EXPECT_EQ(Rows("SELECT AttendanceStatus FROM AttendanceHistory WHERE RecordNo = 1"), "1");
  EXPECT_EQ(Rows("SELECT Count(*) FROM ISClaimWeeks WHERE ISCaseDBID = 1 AND WeekEnd = " +
                 N(kWeek) + " AND LatestAttRecLT = " + N(DayNoToLongTime(kToday) + 10 * 3600)),
            "1");
  // The confirmed cancel of a processed record has its replacement.
  EXPECT_EQ(Rows("SELECT ChildID, AttendanceStatus, Cancelled FROM AttendanceRecords WHERE "
                 "RecordNo > 8"),
            "11|0|0");
  // Record 7 is marked cancelled and has no CCMS id. Creating it is a fault, not an answer of 2
  // with an error row.
  EXPECT_NE(FaultOf([&] { Gateway().CreateAttendance(7); }), "(no fault)");
}

}  // namespace
}  // namespace qb::test
