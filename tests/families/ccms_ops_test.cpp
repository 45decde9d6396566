// The data server's CCMS operations of the customer page against the
// simulated CCMS: enrolment queries, updates, end dates and AMEP/Other
// enrolments with their history; attendance queries and resubmission;
// entitlement adjustments; and the refuse and timeout modes.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <sstream>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/currency.h"
#include "server/enrolment_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/live_server.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Dates are plain day numbers, so a test moves through the calendar by adding and subtracting.
constexpr int32_t kMonday = 45999;  // 8 December 2025
// The week end the attendance records carry, 46005. "This week" in the seeded rows means the week
// ending here, which closed three days before kToday.
constexpr int32_t kSunday = kMonday + 6;
constexpr int32_t kToday = kMonday + 9;  // Wednesday 17 December 2025
// Seconds since midnight, 36000. It is added to a day already converted by DayNoToLongTime, not to
// a day number.
constexpr int32_t kTenAM = 10 * 3600;
// Ten whole weeks before kMonday, so also a Monday: 45929. Case dates such as kStart - 70 (45859)
// are picked by how they fall around the seeded enrolments, so moving this moves them all
// together.
constexpr int32_t kStart = kMonday - 70;

// Lets a day number or id be spliced into SQL text and into expected row text.
std::string N(int64_t value) {
  return std::to_string(value);
}

// Family 1 with Amy (11) and Ben (12). Approval AP-1 (site 1, long day
// care) has a CCMS login, AP-2 (site 2) none. Enrolments from kStart: Amy
// at AP-1 Submitted without a CCMS id, Ben at AP-1 Active, Amy at AP-2
// Active; Ben's Exited one at AP-1 before them. Amy's assessment at AP-1
// gives 50 hours at 85 %. Attendance records: 1 Amy AP-1 this week,
// Submitted; 2 Ben AP-1 last week, Processed "AT-2" with CCB 40 and CCR 10
// charged; 3 Ben AP-1 this week, not submitted; 4 Amy AP-2 this week,
// Accepted.
void Seed(ServiceDatabase& db) {
  const std::string s = N(kStart);
  // A braced list in a range-for needs one element type. The concatenated statements are
  // std::string already, so those that are a single literal are wrapped to match.
  for (const std::string& sql : {
           // Parents and children go in before the rows that name them. Further down, the charge
           // hours are tied to ChargeRowID 1 and 2, the first two charge rows of a fresh service,
           // so another charge inserted ahead of them would shift the hours to the wrong rows.
           std::string("INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'ADAMS')"),
           std::string("INSERT INTO Child (ChildID, ParentID, FirstName) VALUES (11, 1, 'Amy'), "
                       "(12, 1, 'Ben')"),
           std::string("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, "
                       "CCMSPassword) VALUES (1, 4, 'AP-1', 'svc', 'pw'), (2, 4, 'AP-2', NULL, "
                       "NULL)"),
           "INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, "
           "MaxCCBHours, Child1) VALUES (11, 1, 4, " +
               s + ", 0, 50, 85)",
           "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, FaCSIAEnrolmentID, "
           "EnrolType, Status, EndDate) VALUES (11, 1, 4, " +
               s + ", NULL, 1, 1, NULL), (12, 1, 4, " + s + ", 'EN-B', 2, 2, NULL), (11, 2, 4, " +
               s + ", 'EN-C', 1, 2, NULL), (12, 1, 4, " + N(kStart - 70) + ", 'EN-D', 1, 4, " +
               N(kStart - 1) + ")",
           "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
           "AttendanceStatus, FaCSIAAttendanceId, NumberofAbsences) VALUES (1, 11, 1, 4, " +
               N(kSunday) + ", 1, NULL, 1), (2, 12, 1, 4, " + N(kSunday - 7) +
               ", 3, 'AT-2', 0), (3, 12, 1, 4, " + N(kSunday) + ", 0, NULL, 0), (4, 11, 2, 4, " +
               N(kSunday) + ", 2, NULL, 0)",
           std::string("INSERT INTO WeeklyCharges (AttRecNo, CCB, CCR, ChgStdHrs) VALUES (2, 30, "
                       "10, 24), (2, 10, 0, 6)"),
       }) {
    db.Execute(sql);
  }
  // The CCB hours the two charges were worked out on.
  db.Db().ExecScript(
      "INSERT INTO WeeklyChargeCCBHours (ChargeRowID, CCBHrs) VALUES (1, 20), (2, 5)");
}

// The rows of a server-side query as "a|b|c" lines.
std::string Dump(ServiceDatabase& db, const std::string& sql) {
  // A query without rows gives "", while a row always ends in a newline. An expected "" therefore
  // means no row at all, not a row with an empty value.
  SqliteStatement s = db.Db().Prepare(sql);
  std::string out;
  while (s.Step()) {
    for (int c = 0; c < s.ColumnCount(); ++c) {
      out += c ? "|" : "";
      if (s.IsNull(c)) {
        // NULL is spelled out, so an expected text can tell it from an empty string.
        out += "null";
      } else if (sqlite3_column_type(s.Handle(), c) == SQLITE_FLOAT) {
        // The stream drops a trailing ".0" and keeps six significant digits, so a stored 40.0
        // reads "40" as in the expected texts.
        std::ostringstream text;
        text << s.Real(c);
        out += text.str();
      } else {
        out += s.Text(c);
      }
    }
    out += "\n";
  }
  return out;
}

// Every table the operations write.
std::string Tables(ServiceDatabase& db) {
  // Each part has a fixed order, so two dumps can be compared as plain strings. A table the
  // operations come to write must be added here, or the timeout and repeatability tests would not
  // notice changes to it.
  return Dump(db, "SELECT * FROM Enrolments ORDER BY ChildID, LocationID, StartDate") +
         Dump(db,
              "SELECT * FROM EnrolmentHistory ORDER BY ChildID, LocationID, StartDate, "
              "UpdatedLT") +
         Dump(db, "SELECT * FROM EnrolmentJobs ORDER BY ChildID, LocationID, StartDate") +
         Dump(db, "SELECT * FROM EnrolmentErrors ORDER BY rowid") +
         Dump(db, "SELECT * FROM AttendanceRecords ORDER BY RecordNo") +
         Dump(db, "SELECT * FROM AttendanceHistory ORDER BY RecordNo, Updated") +
         Dump(db, "SELECT * FROM AttendanceErrors ORDER BY rowid") +
         Dump(db, "SELECT * FROM CPOFR ORDER BY CPOFRID") +
         Dump(db, "SELECT * FROM ServerSettings WHERE SettingName LIKE 'CCMS%'");
}

// Gives each test its own logged-on server holding the seeded rows, with the clock held at ten on
// Wednesday. Operations go through Gateway as the customer page's calls do, while Rows and Run
// reach the service's database directly to check or arrange what lies behind them.
class CCMSOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the server is built, so that whatever takes the time from then on sees the fixed
    // one.
    SetServerClock(DayNoToLongTime(kToday) + kTenAM);
    live_ = std::make_unique<LiveServer>();
    live_->LogOn();
    Seed(*Db());
  }
  void TearDown() override {
    // The server goes first, then the fixed time. The clock is shared by the whole process, so a
    // test that left it set would hand its time to the next one.
    live_.reset();
    SetServerClock(std::nullopt);
  }

  TVyDataModule& Gateway() { return live_->Gateway(); }
  // Opens the live service anew on each call and hands the result to the caller, who owns it.
  std::unique_ptr<ServiceDatabase> Db() { return live_->Server().Services().Open(kLiveService); }
  std::string Rows(const std::string& sql) { return Dump(*Db(), sql); }
  void Run(const std::string& sql) { Db()->Db().ExecScript(sql); }
  // Counts from the present server time, so successive moves add up: 14 minutes and then 60
  // seconds make 15 minutes.
  static void MoveClock(int32_t seconds) { SetServerClock(ServerLongTime() + seconds); }

  std::unique_ptr<LiveServer> live_;
};

// The criteria narrow a query that already names site 1 and care type 4, so Amy's enrolment at
// site 2 never appears. The order of the cases matters: the first matches nothing, the second
// makes Amy's Submitted enrolment Active, and the later ones expect her at status 2.
TEST_F(CCMSOpsTest, QueryEnrolmentsAnswersEachMatchWithAQueryEntry) {
  struct Case {
    const char* name;
    std::function<void(TEnrolmentQueryRec&)> criteria;
    std::string matched;  // ChildID|StartDate|Status of each "Q" entry
  } const cases[] = {
      {"updated in the future", [](TEnrolmentQueryRec& q) { q.UpdatedSince = INT32_MAX; }, ""},
      {"the approval", [](TEnrolmentQueryRec&) {},
       "12|" + N(kStart - 70) + "|4\n11|" + N(kStart) + "|2\n12|" + N(kStart) + "|2\n"},
      {"an enrolment id", [](TEnrolmentQueryRec& q) { q.EnrolmentID = "EN-B"; },
       "12|" + N(kStart) + "|2\n"},
      {"a status", [](TEnrolmentQueryRec& q) { q.Status = 4; }, "12|" + N(kStart - 70) + "|4\n"},
      {"an enrol type", [](TEnrolmentQueryRec& q) { q.EnrolType = 2; }, "12|" + N(kStart) + "|2\n"},
      {"no end date", [](TEnrolmentQueryRec& q) { q.EndDateEmpty = true; },
       "11|" + N(kStart) + "|2\n12|" + N(kStart) + "|2\n"},
      {"ending by", [](TEnrolmentQueryRec& q) { q.EndDateTo = kStart; },
       "12|" + N(kStart - 70) + "|4\n"},
      {"started from", [](TEnrolmentQueryRec& q) { q.StartDateFrom = kStart - 1; },
       "11|" + N(kStart) + "|2\n12|" + N(kStart) + "|2\n"},
      {"a child", [](TEnrolmentQueryRec& q) { q.ChildID = 11; }, "11|" + N(kStart) + "|2\n"},
  };
  // The date cases turn on single days. Ben's Exited enrolment runs from 45859 to 45928, so
  // "ending by" 45929 finds it and passes over the two open ones, while "started from" 45928
  // leaves it out and keeps both that start on 45929.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must see only its own entries. It also leaves just the last case's entry, Amy's,
    // for the history list read after the loop.
    Run("DELETE FROM EnrolmentHistory");
    TEnrolmentQueryRec q;
    q.LocationID = 1;
    q.CareType = 4;
    c.criteria(q);
    // A query that matches nothing still succeeds. False is kept for a failure, as with the
    // unknown approval below.
    EXPECT_TRUE(Gateway().QueryEnrolments(q));
    EXPECT_EQ(Rows("SELECT ChildID, StartDate, Status FROM EnrolmentHistory WHERE ActionCode = "
                   "'Q' ORDER BY StartDate, ChildID"),
              c.matched);
  }
  // Amy's Submitted enrolment became Active with the first id CCMS gave.
  EXPECT_EQ(Rows("SELECT Status, FaCSIAEnrolmentID FROM Enrolments WHERE ChildID = 11 AND "
                 "LocationID = 1"),
            "2|EN000000001\n");

  // The history as the enrolments tab reads it: her assessment's hours and
  // percentage, eligible since the entry, this week's absence.
  TEnrolmentHistoryList history;
  // The key is site, care type, child and start date, the order the other calls of this test class
  // use as well.
  history.Load(Gateway(), {1, 4, 11, kStart});
  // Stops the test here if the count is off, since the next line takes the first item.
  ASSERT_EQ(history.Count(), 1);
  const TEnrolmentHistory& h = *history[0];
  const int32_t now = DayNoToLongTime(kToday) + kTenAM;
  EXPECT_EQ(h.Updated, now);
  EXPECT_EQ(h.Action, "Q");
  EXPECT_EQ(h.Status, 2);
  EXPECT_EQ(h.CCBStatus, 1);
  EXPECT_FLOAT_EQ(h.MaxHrs, 50);
  EXPECT_FLOAT_EQ(h.CCBPct, 85);
  EXPECT_EQ(h.Abs, 1);
  EXPECT_EQ(h.CCBUpdated, now);
  EXPECT_FALSE(h.HasDeemedExit);

  // An approval CCMS does not know: False and the error kept.
  TEnrolmentQueryRec unknown;
  unknown.LocationID = 1;
  // Site 1 is seeded with an approval for care type 4 only, so care type 3 finds none.
  unknown.CareType = 3;
  EXPECT_FALSE(Gateway().QueryEnrolments(unknown));
  EXPECT_EQ(Rows("SELECT LocationID, CareType, JobType, ReturnError FROM EnrolmentErrors"),
            "1|3|Q|CCMS knows no such funding approval\n");
}

TEST_F(CCMSOpsTest, UpdateEnrolmentRejectsWithAnErrorRowThenChangesAndMovesTheEnrolment) {
  // Fills in only the key of the enrolment. Whatever is left at its default asks for no change, so
  // each case adds just the field it is about.
  auto update = [](int32_t child, int32_t location, int32_t start) {
    TEnrolmentUpdateRec u;
    u.LocationID = location;
    u.CareType = 4;
    u.ChildID = child;
    u.StartDate = start;
    return u;
  };
  struct Case {
    const char* name;
    TEnrolmentUpdateRec update;
    const char* error;
  };
  TEnrolmentUpdateRec badCRN = update(12, 1, kStart);
  badCRN.UpdateCRN = true;
  // The parent's CRN is well formed and the child's has eight digits and no letter, so one bad CRN
  // of the two is enough for a refusal.
  badCRN.ParentCRN = "123456789A";
  badCRN.ChildCRN = "12345678";
  TEnrolmentUpdateRec endBeforeStart = update(12, 1, kStart);
  endBeforeStart.EndDate = kStart - 1;
  TEnrolmentUpdateRec startTaken = update(12, 1, kStart);
  // 45859 is the start of Ben's Exited enrolment at the same site and care type. An enrolment that
  // is over still occupies its start date.
  startTaken.NewStartDate = kStart - 70;
  const Case cases[] = {
      {"unknown", update(12, 1, kStart + 1), "There is no such enrolment"},
      {"exited", update(12, 1, kStart - 70), "The enrolment has exited or been cancelled"},
      {"no CCMS id", update(11, 1, kStart), "The enrolment has no CCMS enrolment id yet"},
      {"bad CRN", badCRN, "A CRN is nine digits and a letter"},
      {"end before start", endBeforeStart, "The end date is before the start date"},
      {"start taken", startTaken, "The child has an enrolment from that date already"},
      {"no CCMS login", update(11, 2, kStart), "The CCMS login name or password is missing"},
  };
  // Taken before the refusals and compared after them, to show that a refused update changes no
  // enrolment.
  const std::string enrolments = Rows("SELECT * FROM Enrolments ORDER BY rowid");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Gateway().UpdateEnrolment(c.update));
    // Error rows pile up over the loop, so the newest is picked by rowid. That they stay is needed
    // further down, where they are counted after the move.
    EXPECT_EQ(Rows("SELECT JobType, ReturnError FROM EnrolmentErrors ORDER BY rowid DESC LIMIT 1"),
              std::string("U|") + c.error + "\n");
  }
  EXPECT_EQ(Rows("SELECT * FROM Enrolments ORDER BY rowid"), enrolments);
  // A refusal goes to the error table alone; the history holds only updates that went through.
  EXPECT_EQ(Rows("SELECT Count(*) FROM EnrolmentHistory"), "0\n");

  // An end date, then cleared (ticked without an end date sends nothing).
  TEnrolmentUpdateRec end = update(12, 1, kStart);
  end.EndDate = kToday + 30;
  end.UpdateCRN = true;
  end.ParentCRN = "123456789A";
  end.ChildCRN = "987654321B";
  EXPECT_TRUE(Gateway().UpdateEnrolment(end));
  EXPECT_EQ(Rows("SELECT EndDate FROM Enrolments WHERE FaCSIAEnrolmentID = 'EN-B'"),
            N(kToday + 30) + "\n");
  // Gives the next update a time of its own, as the history entries are read back in UpdatedLT
  // order below.
  MoveClock(60);
  TEnrolmentUpdateRec clear = update(12, 1, kStart);
  // Clearing needs its own flag because an update without an end date leaves the stored one as it
  // is.
  clear.ClearEndDate = true;
  EXPECT_TRUE(Gateway().UpdateEnrolment(clear));
  EXPECT_EQ(Rows("SELECT EndDate FROM Enrolments WHERE FaCSIAEnrolmentID = 'EN-B'"), "null\n");

  // A new start: the enrolment moves with its history, jobs and errors.
  Gateway().SetEnrolmentEndDate({1, 4, 12, kStart}, kToday + 60);
  MoveClock(60);
  TEnrolmentUpdateRec moved = update(12, 1, kStart);
  // From 45929 to 45936, a start no other enrolment of Ben's has.
  moved.NewStartDate = kStart + 7;
  EXPECT_TRUE(Gateway().UpdateEnrolment(moved));
  const std::string at = "WHERE ChildID = 12 AND StartDate = " + N(kStart + 7);
  EXPECT_EQ(Rows("SELECT FaCSIAEnrolmentID FROM Enrolments " + at), "EN-B\n");
  // One entry for each update that went through: the end date, its clearing and the move. Setting
  // an end date through SetEnrolmentEndDate only queued a job and added none.
  EXPECT_EQ(Rows("SELECT ActionCode FROM EnrolmentHistory " + at + " ORDER BY UpdatedLT"),
            "U\nU\nU\n");
  EXPECT_EQ(Rows("SELECT JobType, EndDate FROM EnrolmentJobs " + at), "U|" + N(kToday + 60) + "\n");
  // Three of the seven refusals were for Ben's enrolment at kStart: the bad CRN, the end before
  // the start and the taken start. The others name another start date or Amy, so they stay where
  // they are.
  EXPECT_EQ(Rows("SELECT Count(*) FROM EnrolmentErrors " + at), "3\n");
  // Asked without a child, so it also shows that Amy's refused updates left no entry at that date.
  EXPECT_EQ(Rows("SELECT Count(*) FROM EnrolmentHistory WHERE StartDate = " + N(kStart)), "0\n");
}

TEST_F(CCMSOpsTest, SetEnrolmentEndDateKeepsOneUpdateJobForTheNextRun) {
  // The second call replaces the date in the waiting job instead of adding another. The job
  // carries 46048, not 46038, and its RunAfter is yesterday, 46007, so it is due at once.
  Gateway().SetEnrolmentEndDate({1, 4, 12, kStart}, kToday + 30);
  Gateway().SetEnrolmentEndDate({1, 4, 12, kStart}, kToday + 40);
  EXPECT_EQ(Rows("SELECT ChildID, JobType, RunAfter, UpdateFields, EndDate, Actioned FROM "
                 "EnrolmentJobs"),
            "12|U|" + N(kToday - 1) + "|EndDate|" + N(kToday + 40) + "|0\n");
  // The enrolment keeps its old end date while the job waits. Setting the date records an
  // intention; the stored value changes only when CCMS has been told.
  EXPECT_EQ(Rows("SELECT EndDate FROM Enrolments WHERE FaCSIAEnrolmentID = 'EN-B'"), "null\n");

  EXPECT_EQ(FaultOf([&] {
              Gateway().SetEnrolmentEndDate({1, 4, 12, kStart + 1}, kToday);
            }),
            "There is no enrolment of child 12 at site 1, care type 4 starting " +
                DayNoToText(kStart + 1) + ".");
  EXPECT_EQ(FaultOf([&] {
              Gateway().SetEnrolmentEndDate({1, 4, 12, kStart}, kStart - 1);
            }),
            "An enrolment cannot end on " + DayNoToText(kStart - 1) + ", before it starts on " +
                DayNoToText(kStart) + ".");
  EXPECT_EQ(FaultOf([&] {
              Gateway().SetEnrolmentEndDate({1, 4, 12, kStart}, 0);
            }),
            "0 is not a date.");
  // Still the one job from above: the three faults neither added a job nor removed the waiting
  // one.
  EXPECT_EQ(Rows("SELECT Count(*) FROM EnrolmentJobs"), "1\n");
}

// The result has three values: 1 when the enrolment was created, 0 when it was skipped for an
// overlap, which leaves no error, and 2 when it was refused with an error row.
TEST_F(CCMSOpsTest, CreateAMEPEnrolmentSkipsAnOverlapAndRefusesWhatIsMissing) {
  struct Case {
    const char* name;
    TNewEnrolmentRec rec;
    int32_t result;
    const char* error;  // the error row, "" for none
  } const cases[] = {
      {"overlaps Amy's open enrolment", {1, 4, 11, kToday, 3, 0, 0}, 0, ""},
      {"no child",
       {1, 4, 0, kToday, 3, 0, 0},
       2,
       "AMEP/Other needs an approval, child and start date"},
      {"no approval",
       {1, 3, 12, kToday, 3, 0, 0},
       2,
       "AMEP/Other needs an approval, child and start date"},
      {"no start", {1, 4, 12, 0, 3, 0, 0}, 2, "AMEP/Other needs an approval, child and start date"},
      {"end before start",
       {2, 4, 12, kToday, 3, kToday - 1, 0},
       2,
       "The end date is before the start date"},
      {"no CCMS login",
       {2, 4, 12, kToday, 3, 0, 0},
       2,
       "The CCMS login name or password is missing"},
      {"overlaps Ben's exited enrolment", {1, 4, 12, kStart - 200, 3, kStart - 70, 0}, 0, ""},
      {"before Ben's enrolments", {1, 4, 12, kStart - 200, 3, kStart - 150, 0}, 1, ""},
  };
  // Two cases pin finer rules. "End before start" uses site 2, which has no login, yet expects the
  // date error, so dates are checked before the login. The overlap with Ben's Exited enrolment is
  // a single shared day: the new one ends on 45859, the day the old one starts. Ending on 45779
  // instead, it is created.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Gateway().CreateAMEPEnrolment(c.rec), c.result);
    EXPECT_EQ(Rows("SELECT JobType, EnrolType, ReturnError FROM EnrolmentErrors"),
              *c.error ? std::string("N|3|") + c.error + "\n" : "");
    // Empties the table so that the next case, which reads it whole, finds only its own row.
    Run("DELETE FROM EnrolmentErrors");
  }
  // The id is the first one CCMS gives out, although seven attempts came before. Skipped and
  // refused enrolments use up no id.
  EXPECT_EQ(Rows("SELECT LocationID, EnrolType, Status, FaCSIAEnrolmentID, EndDate FROM "
                 "Enrolments WHERE StartDate = " +
                 N(kStart - 200)),
            "1|3|2|EN000000001|" + N(kStart - 150) + "\n");
  EXPECT_EQ(Rows("SELECT ActionCode, Status FROM EnrolmentHistory"), "N|2\n");
  // The four seeded enrolments and the one created.
  EXPECT_EQ(Rows("SELECT Count(*) FROM Enrolments"), "5\n");
}

// A record is found either by site, care type, child and week end or by its CCMS id alone. Ben's
// stored answer adds up his record's two charges: CCB 30 + 10 = 40, CCR 10 + 0 = 10 and hours 20 +
// 5 = 25.
TEST_F(CCMSOpsTest, QueryAttendancesProcessesTheRecordAndStoresTheAnswer) {
  TAttendanceQueryRec byWeek;
  byWeek.LocationID = 1;
  byWeek.CareType = 4;
  byWeek.ChildID = 11;
  byWeek.WeekEnd = kSunday;
  EXPECT_TRUE(Gateway().QueryAttendances(byWeek));
  TAttendanceQueryRec byId;
  byId.AttendanceId = "AT-2";
  EXPECT_TRUE(Gateway().QueryAttendances(byId));
  // Amy's record moves from Submitted to Processed and receives its first id. Ben's was Processed
  // already and keeps the id it had.
  EXPECT_EQ(Rows("SELECT RecordNo, AttendanceStatus, FaCSIAAttendanceId FROM AttendanceRecords "
                 "WHERE RecordNo IN (1, 2)"),
            "1|3|AT000000001\n2|3|AT-2\n");
  // Amy's enrolment is only submitted, so CCMS allows her week no CCB; Ben's
  // is Active. The amounts are those the engine charged.
  EXPECT_EQ(Rows("SELECT RecordNo, Updated, AttendanceStatus, CCBIneligible, "
                 "CCBTotalFeeReduction, CCRTotalFeeReduction, CCBTotalHours FROM "
                 "AttendanceHistory ORDER BY RecordNo"),
            "1|2025-12-17 10:00:00|3|1|0|0|0\n2|2025-12-17 10:00:00|3|0|40|10|25\n");

  // Not submitted, or not CCMS's to answer: False with the error kept; an
  // unknown record: False.
  TAttendanceQueryRec unsubmitted = byWeek;
  // Record 3, Ben's for this week, which is still at status 0.
  unsubmitted.ChildID = 12;
  EXPECT_FALSE(Gateway().QueryAttendances(unsubmitted));
  TAttendanceQueryRec noLogin = byWeek;
  // Turns the key into that of record 4, Amy's at the site without a login.
  noLogin.LocationID = 2;
  EXPECT_FALSE(Gateway().QueryAttendances(noLogin));
  TAttendanceQueryRec unknown;
  unknown.AttendanceId = "AT-404";
  EXPECT_FALSE(Gateway().QueryAttendances(unknown));
  // Only two rows for three failures. The unknown id leads to no record, so there is none to keep
  // an error against.
  EXPECT_EQ(Rows("SELECT RecordNo, JobType, ReturnError FROM AttendanceErrors ORDER BY rowid"),
            "3|Q|The attendance record has not been submitted\n4|Q|The CCMS login name or "
            "password is missing\n");
  EXPECT_EQ(Rows("SELECT AttendanceStatus FROM AttendanceRecords WHERE RecordNo IN (3, 4)"),
            "0\n2\n");
}

// The record must be processed and not cancelled. Beyond that, the newest version in its history
// decides: with no version, or one that was CCB-ineligible, it may be cancelled freely; once CCB
// was allowed, it takes a backdate pass.
TEST_F(CCMSOpsTest, CancelAttRecFollowsTheResubmitRules) {
  const std::string granted =
      "This attendance record has already been allowed CCB; it is resubmitted only with a "
      "backdate pass for its week end.";
  const std::string notProcessed =
      "Only a processed attendance record that is not cancelled can be cancelled and resubmitted.";
  struct Case {
    const char* name;
    int status;
    int cancelled;
    int newestIneligible;  // -1: no version
    int32_t backdate;
    std::string fault;  // "" when it is cancelled
  } const cases[] = {
      {"cancelled already", 3, 1, -1, 0, notProcessed},
      {"not processed", 2, 0, -1, 0, notProcessed},
      {"no history", 3, 0, -1, 0, ""},
      {"newest version CCB-ineligible", 3, 0, 1, 0, ""},
      {"CCB allowed, no pass", 3, 0, 0, 0, granted},
      {"CCB allowed, pass for the week end", 3, 0, 0, kSunday, ""},
      {"CCB allowed, pass for today", 3, 0, 0, kToday, ""},
      {"CCB allowed, pass for another day", 3, 0, 0, kToday - 1, granted},
  };
  // A pass counts for the record's week end, 46005, or for today, 46008. Yesterday, 46007, is
  // neither and is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Record 50 is made afresh for each case, since a successful cancel marks it. The whole
    // history goes too, so "no history" really has none.
    Run("DELETE FROM AttendanceRecords WHERE RecordNo = 50; DELETE FROM AttendanceHistory;"
        "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
        "AttendanceStatus, Cancelled) VALUES (50, 11, 1, 4, " +
        N(kSunday) + ", " + N(c.status) + ", " + N(c.cancelled) + ");");
    // The older version always has the opposite flag. Code that took the first version, or any
    // version, in place of the newest would fail these cases.
    if (c.newestIneligible >= 0) {
      // An older version the other way round does not count.
      Run("INSERT INTO AttendanceHistory (RecordNo, Updated, CCBIneligible) VALUES (50, "
          "'2025-12-15 09:00:00', " +
          N(1 - c.newestIneligible) + "), (50, '2025-12-16 09:00:00', " + N(c.newestIneligible) +
          ");");
    }
    // The pass outlives a case, so each one sets its own, and 0 takes back the one before.
    Gateway().SetBackdatePass(c.backdate);
    EXPECT_EQ(FaultOf([&] { Gateway().CancelAttRec(50); }),
              c.fault.empty() ? "(no fault)" : c.fault);
    // A refused record stays as it was: 0, or 1 for the one that was cancelled to begin with.
    EXPECT_EQ(Rows("SELECT Cancelled FROM AttendanceRecords WHERE RecordNo = 50"),
              c.fault.empty() || c.cancelled ? "1\n" : "0\n");
  }
  EXPECT_EQ(FaultOf([&] { Gateway().CancelAttRec(99); }), "There is no attendance record 99.");
}

TEST_F(CCMSOpsTest, CPOFRsPassBackAtMostWhatWasReceivedAndMoveOnAtCCMS) {
  // 45 of the 50: all 40 of the CCB first, then 5 of the CCR.
  const int32_t first = Gateway().CreateCPOFR(2, Currency::FromInt(45));
  EXPECT_GT(first, 0);
  // Record 2 received CCB 40 and CCR 10, so 45 is split into 40 and 5 and leaves 5 of the CCR.
  // Everything after this works on those 5.
  EXPECT_EQ(Rows("SELECT AttRecNo, AmountNotPassedOn, CCBAdjAmt, CCRAdjAmt, "
                 "EntitlementAdjustmentId, CPOFRStatusID, AdjIncurredDate FROM CPOFR"),
            "2|45|40|5|EA000000001|1|null\n");
  const std::string fiveLeft =
      "An amount from $0.01 to $5.00 can be passed back on this "
      "attendance record, not ";
  // Both ends of the range are refused: 10 is more than the 5 left, and zero is below one cent.
  EXPECT_EQ(FaultOf([&] { Gateway().CreateCPOFR(2, Currency::FromInt(10)); }), fiveLeft + "10.");
  EXPECT_EQ(FaultOf([&] { Gateway().CreateCPOFR(2, Currency()); }), fiveLeft + "0.");
  EXPECT_EQ(FaultOf([&] { Gateway().CreateCPOFR(3, Currency::FromInt(1)); }),
            "Only the CCB and CCR of a processed attendance record that is not cancelled can be "
            "passed back.");

  // A young pending CPOFR is cancelled at once, and gives its share back.
  const int32_t second = Gateway().CreateCPOFR(2, Currency::FromInt(5));
  // The second CPOFR has taken the last 5, so the next one can be created only because this cancel
  // frees them.
  Gateway().CancelCPOFR(second);
  EXPECT_GT(Gateway().CreateCPOFR(2, Currency::FromInt(5)), second);
  // The cancelled row is kept with status 5 and its amounts. The ids run on without reusing its
  // number.
  EXPECT_EQ(Rows("SELECT CPOFRID, CCBAdjAmt, CCRAdjAmt, CPOFRStatusID FROM CPOFR WHERE CPOFRID > " +
                 N(first)),
            N(second) + "|0|5|5\n" + N(second + 1) + "|0|5|1\n");

  // Pending until CCMS's delay has passed, then submitted (too late to
  // cancel), then accepted with the day it was incurred.
  TCPOFRQueryRec one;
  one.AttRecNo = 2;
  one.CPOFRID = first;
  // Asking does not hurry CCMS: right after creation and again after 14 minutes the status is
  // still 1.
  Gateway().QueryCPOFR(one);
  MoveClock(14 * 60);
  Gateway().QueryCPOFR(one);
  EXPECT_EQ(Rows("SELECT CPOFRStatusID FROM CPOFR WHERE CPOFRID = " + N(first)), "1\n");
  // This makes 15 minutes since creation, the point from which a query moves a pending CPOFR on.
  MoveClock(60);
  Gateway().QueryCPOFR(one);
  EXPECT_EQ(Rows("SELECT CPOFRStatusID, UpdatedLT FROM CPOFR WHERE CPOFRID = " + N(first)),
            "2|" + N(ServerLongTime()) + "\n");
  EXPECT_EQ(FaultOf([&] { Gateway().CancelCPOFR(first); }),
            "Entitlement adjustment " + N(first) +
                " is already being processed and cannot be cancelled.");
  TCPOFRQueryRec approval;
  approval.LocationID = 1;
  approval.CareType = 4;
  // One query moves each CPOFR one step at most. The first goes from submitted to accepted and
  // gets its day; the third, created at the same clock time, only now goes from pending to
  // submitted; the cancelled one stays at 5.
  Gateway().QueryCPOFR(approval);
  EXPECT_EQ(
      Rows("SELECT CPOFRID, CPOFRStatusID, AdjIncurredDate FROM CPOFR ORDER BY CPOFRID"),
      N(first) + "|3|" + N(kToday) + "\n" + N(second) + "|5|null\n" + N(second + 1) + "|2|null\n");

  EXPECT_EQ(FaultOf([&] { Gateway().QueryCPOFR(TCPOFRQueryRec{}); }),
            "Query CPOFRs needs an entitlement adjustment or a funding approval.");
  approval.CareType = 3;
  EXPECT_EQ(FaultOf([&] { Gateway().QueryCPOFR(approval); }),
            "The service has no funding approval for site 1 and care type 3.");
}

// Each CCMS operation of the customer page once, with what it answers.
struct CCMSCall {
  const char* name;
  // Makes the call and turns its result into text. Faults are left to pass through, for Answer to
  // catch.
  std::function<std::string(TVyDataModule&)> call;
  std::string refused;  // its answer in refuse mode
};

std::vector<CCMSCall> CCMSCalls() {
  // std::to_string turns a bool into "0" or "1", so calls returning a bool and calls returning a
  // number can share one text column.
  auto answer = [](auto result) { return std::to_string(result); };
  // The arguments are ones that succeed on freshly seeded rows, so that in refuse mode nothing but
  // the mode can make a call fail. CreateCPOFR stands before QueryCPOFR so that in normal mode the
  // query has a row to find.
  return {
      {"QueryEnrolments",
       [answer](TVyDataModule& g) {
         TEnrolmentQueryRec q;
         q.LocationID = 1;
         q.CareType = 4;
         return answer(g.QueryEnrolments(q));
       },
       "0"},
      {"UpdateEnrolment",
       [answer](TVyDataModule& g) {
         TEnrolmentUpdateRec u;
         u.LocationID = 1;
         u.CareType = 4;
         u.ChildID = 12;
         u.StartDate = kStart;
         u.EndDate = kToday + 30;
         return answer(g.UpdateEnrolment(u));
       },
       "0"},
      {"CreateAMEPEnrolment",
       [answer](TVyDataModule& g) {
         return answer(g.CreateAMEPEnrolment({1, 4, 12, kStart - 200, 3, kStart - 150, 0}));
       },
       "2"},
      {"QueryAttendances",
       [answer](TVyDataModule& g) {
         TAttendanceQueryRec q;
         q.AttendanceId = "AT-2";
         return answer(g.QueryAttendances(q));
       },
       "0"},
      {"CreateCPOFR",
       [answer](TVyDataModule& g) { return answer(g.CreateCPOFR(2, Currency::FromInt(5))); }, "0"},
      {"QueryCPOFR",
       [](TVyDataModule& g) {
         TCPOFRQueryRec q;
         q.LocationID = 1;
         q.CareType = 4;
         g.QueryCPOFR(q);
         // QueryCPOFR returns nothing, so a fixed text stands for success and a refusal can show
         // only as a fault.
         return std::string("done");
       },
       "CCMS refused the request"},
  };
}

std::string Answer(const CCMSCall& c, TVyDataModule& gateway) {
  std::string result;
  const std::string fault = FaultOf([&] { result = c.call(gateway); });
  // The result is assigned only if the call returned. Otherwise the fault's text is the answer,
  // which lets one comparison cover both ways of failing.
  return fault == "(no fault)" ? result : fault;
}

TEST_F(CCMSOpsTest, RefuseModeAnswersFailureWithOneErrorRowAndTimeoutWritesNothing) {
  {
    SqliteDb& db = Db()->Db();
    SetCCMSMode(db, TCCMSMode::Refuse);
  }
  for (const CCMSCall& c : CCMSCalls()) {
    SCOPED_TRACE(c.name);
    // Both error tables are counted together, because the calls concern enrolments as well as
    // attendance records. Only the growth over one call is checked, so earlier rows do no harm.
    const std::string errors = Rows(
        "SELECT (SELECT Count(*) FROM EnrolmentErrors) + (SELECT Count(*) FROM "
        "AttendanceErrors)");
    EXPECT_EQ(Answer(c, Gateway()), c.refused);
    const int added = std::stoi(Rows("SELECT (SELECT Count(*) FROM EnrolmentErrors) + (SELECT "
                                     "Count(*) FROM AttendanceErrors)")) -
                      std::stoi(errors);
    // QueryCPOFR reports its refusal as a fault and writes no row; each of the others returns its
    // failure value and writes one.
    EXPECT_EQ(added, c.refused == "CCMS refused the request" ? 0 : 1);
  }
  // UNION removes duplicates, so a single line means every row in both tables has this text.
  EXPECT_EQ(Rows("SELECT DISTINCT ReturnError FROM EnrolmentErrors UNION SELECT ReturnError FROM "
                 "AttendanceErrors"),
            "CCMS refused the request\n");
  EXPECT_EQ(Rows("SELECT Count(*) FROM CPOFR"), "0\n");
  EXPECT_EQ(Rows("SELECT Count(*) FROM EnrolmentHistory"), "0\n");

  {
    SqliteDb& db = Db()->Db();
    SetCCMSMode(db, TCCMSMode::Timeout);
    SetCCMSDelayMs(db, 20);
  }
  // Taken after the refused calls, so the error rows they left are in both dumps and only the
  // timed-out calls could make a difference.
  const std::string before = Tables(*Db());
  for (const CCMSCall& c : CCMSCalls()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c, Gateway()), "CCMS did not answer in time");
  }
  // No CPOFR exists here, yet the answer is the timeout and not an unknown id.
  EXPECT_EQ(FaultOf([&] { Gateway().CancelCPOFR(1); }), "CCMS did not answer in time");
  EXPECT_EQ(Tables(*Db()), before);
}

// The same calls on two fresh services leave the same tables: CCMS's
// answers come from the services' own rows and counters.
TEST(CCMSSimulation, TheSameCallsOnTwoFreshServicesGiveTheSameTables) {
  // One fixed time for both services, since the tables hold times and would differ by the seconds
  // between two runs.
  SetServerClock(DayNoToLongTime(kToday) + kTenAM);
  std::string tables[2];
  for (std::string& t : tables) {
    // Lives for one pass only, so the first server is gone before the second starts and nothing it
    // held can carry over. The database is declared after it and so is closed first.
    LiveServer live;
    live.LogOn();
    std::unique_ptr<ServiceDatabase> db = live.Server().Services().Open(kLiveService);
    Seed(*db);
    for (const CCMSCall& c : CCMSCalls()) {
      // The answers are dropped, as what counts here is the rows the calls leave.
      c.call(live.Gateway());
    }
    // A second CPOFR on the same record, so that numbering beyond the first is compared too. With
    // the 5 from the calls it makes 12, well within the 50 received.
    live.Gateway().CreateCPOFR(2, Currency::FromInt(7));
    t = Tables(*db);
  }
  SetServerClock(std::nullopt);
  // Without this, two services on which nothing had happened would compare equal as well. The id
  // shows that CCMS did answer.
  EXPECT_NE(tables[0].find("EN000000001"), std::string::npos);
  EXPECT_EQ(tables[0], tables[1]);
}

}  // namespace
}  // namespace qb::test
