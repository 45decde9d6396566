// The CCMS job list: its send order, the cut-off weeks, and the builder run
// as the tasks page runs it (a worker through the gateway) against a small
// service on a live data server with its clock stopped.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ccms/ccms_job_texts.h"
#include "ccms/cut_off_weeks.h"
#include "ccms/get_ccms_jobs_thread.h"
#include "ccms_fixture.h"
#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "support/live_server.h"

namespace qb::test {
namespace {

// Jobs are flattened to one line of text here, so that whole lists can be compared and a mismatch
// shows every field. The first tests need no server: they check the list's ordering and the action
// names on jobs built by hand. The rest share a fixture with a live server on a stopped clock, and
// seed its tables before calling the client code through the gateway. One group derives cut-off
// weeks from sessions and bookings; the other runs the job builder on its worker and reads the
// jobs, names or error it leaves in the thread object.
std::string JobText(const TCCMSJob& j) {
  return N(j.Kind) + " " + j.JobType + " " + N(j.LocationID) + "/" + N(j.CareType) + " #" +
         N(j.SubjectID) + " " + N(j.JobDate) + " " + N(j.RunAfter) + " s" + N(j.Status) + " r" +
         N(j.RecordNo) + " c" + N(j.ISCaseClaimDBID) + " p" + N(j.ISPaymentTypeID);
}

// Sets just the fields that the ordering and naming tests use; status, record, claim and payment
// type keep the defaults of TCCMSJob.
TCCMSJob Job(int32_t kind, const char* type, int32_t runAfter, int32_t date, int32_t location,
             int32_t careType, int32_t subject) {
  TCCMSJob j;
  j.Kind = kind;
  j.SetJobType(type);
  j.RunAfter = runAfter;
  j.JobDate = date;
  j.LocationID = location;
  j.CareType = careType;
  j.SubjectID = subject;
  return j;
}

// Kind outranks job type, and job type outranks the rest: the "X" job leads although its numbers
// are all 9. Among the "N" jobs of kind 0 the neighbours then differ by RunAfter, JobDate,
// LocationID, CareType and SubjectID in turn. Site 2 with care type 1 follows site 1 with care
// type 4, so the site counts before the care type.
TEST(CCMSJobsList, KeepsJobsInSendOrderWhateverTheOrderAdded) {
  // In send order; the last two are equal and both kept.
  const std::vector<TCCMSJob> ordered = {
      Job(0, "X", 9, 9, 9, 9, 9), Job(0, "U", 5, 1, 1, 4, 1), Job(0, "Q", 1, 1, 1, 4, 1),
      Job(0, "C", 1, 1, 1, 4, 1), Job(0, "N", 1, 1, 1, 4, 1), Job(0, "N", 2, 1, 1, 4, 1),
      Job(0, "N", 2, 2, 1, 4, 1), Job(0, "N", 2, 2, 2, 1, 1), Job(0, "N", 2, 2, 2, 4, 1),
      Job(0, "N", 2, 2, 2, 4, 3), Job(0, "F", 1, 1, 1, 4, 1), Job(0, "V", 1, 1, 1, 4, 1),
      Job(1, "U", 0, 3, 1, 4, 7), Job(1, "Z", 0, 4, 1, 4, 7), Job(2, "U", 9, 9, 1, 4, 1),
      Job(2, "C", 1, 1, 1, 4, 1), Job(3, "U", 9, 9, 1, 4, 1), Job(3, "Q", 9, 9, 1, 4, 1),
      Job(3, "C", 1, 1, 1, 4, 1), Job(3, "N", 1, 1, 1, 4, 1), Job(4, "V", 0, 1, 1, 4, 0),
      Job(4, "V", 0, 1, 1, 4, 0),
  };
  std::vector<size_t> order(ordered.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  // A fixed seed, so a failing order comes up again on the next run. Each round shuffles the
  // previous round's order further.
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    TCCMSJobsList list;
    for (size_t i : order) {
      // The list takes ownership of its jobs, so it is given copies and the expected vector stays
      // whole for the next rounds.
      list.Add(std::make_unique<TCCMSJob>(ordered[i]));
    }
    // Has to stop the test, since the loop below indexes both sequences by the same number. It
    // also proves that the equal pair wasn't merged into one job.
    ASSERT_EQ(list.Count(), static_cast<int>(ordered.size()));
    for (int i = 0; i < list.Count(); ++i) {
      // Compared by text and not by identity, so the two equal vacancies jobs may come out either
      // way round.
      EXPECT_EQ(JobText(*list[i]), JobText(ordered[static_cast<size_t>(i)])) << i;
    }
  }
}

// Kinds 0, 2 and 3 quote a code they have no name for, as with "XY". Which codes have a name
// depends on the kind: "U" has one for enrolments but not for attendance. Kind 4 gives the same
// name for both codes tried, and the unlisted kind 7 reads as a personnel update.
TEST(CCMSJobsList, NamesEachActionByKindAndCode) {
  struct Case {
    int32_t kind;
    const char* code;
    const char* action;
  } const cases[] = {
      {0, "C", "Cancel Enrolment"},          {0, "F", "Formalise Enrolment"},
      {0, "N", "Create Enrolment"},          {0, "Q", "Query Enrolment"},
      {0, "U", "Update Enrolment"},          {0, "V", "Enrolment Job \"V\""},
      {1, "U", "Update Personnel"},          {2, "C", "Cancel Attendance"},
      {2, "N", "Create Attendance"},         {2, "Q", "Query Attendance"},
      {2, "U", "Attendance Job \"U\""},      {3, "C", "Cancel IS Case Claim"},
      {3, "N", "Create IS Case Claim"},      {3, "Q", "Query IS Case Claim"},
      {3, "XY", "IS Case Claim Job \"XY\""}, {4, "V", "Update Vacancies"},
      {4, "Q", "Update Vacancies"},          {7, "N", "Update Personnel"},
  };
  for (const Case& c : cases) {
    TCCMSJob job = Job(c.kind, c.code, 0, 0, 0, 0, 0);
    EXPECT_EQ(CCMSJobAction(job), c.action) << c.kind << c.code;
  }
}

// Leaves the tables to the derived fixtures, which each add their own rows once the server is up.
class CCMSServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stopped before the server is created and released only after it is destroyed, so the server
    // never runs on the real time.
    SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);
    live_ = std::make_unique<LiveServer>();
    live_->LogOn();
  }
  void TearDown() override {
    live_.reset();
    SetServerClock(std::nullopt);
  }

  TVyDataModule& Gateway() { return live_->Gateway(); }
  void Run(const std::string& jetSql) {
    // Opens the service afresh for each statement and lets go of it at once. Execute takes the
    // client's form of SQL, such as the True and False that Week writes.
    live_->Server().Services().Open(kLiveService)->Execute(jetSql);
  }
  void SetMode(TCCMSMode mode) {
    std::unique_ptr<ServiceDatabase> db = live_->Server().Services().Open(kLiveService);
    SetCCMSMode(db->Db(), mode);
    // The delay is set along with the mode, so every change of mode made here carries the same 20
    // ms.
    SetCCMSDelayMs(db->Db(), 20);
  }

  // The builder as the page runs it: a worker, its end delivered to this
  // thread.
  std::unique_ptr<TGetCCMSJobsThread> Build(int32_t cutOff) {
    auto thread = std::make_unique<TGetCCMSJobsThread>(Gateway(), cutOff);
    bool ended = false;
    // Connected before the start so that the end can't be missed. The lambda refers to a local
    // variable, so the signal must have been delivered by the time this function returns.
    QObject::connect(thread.get(), &TLoadThread::finished, [&ended] { ended = true; });
    thread->start();
    thread->wait();
    // Checked straight after the wait, with no event loop run in between: waiting for the worker
    // has to include delivery of its end. This holds for failed runs as well.
    EXPECT_TRUE(ended);
    // Callers read Error, ErrorText and Result from the thread object, and must keep it alive for
    // as long as they use references into the result.
    return thread;
  }

  std::unique_ptr<LiveServer> live_;
};

// Sessions of session type 1 (site 1, long day care) from Monday to Friday
// of the week ending on the Sunday, rolls marked or not.
class CutOffWeeksTest : public CCMSServiceTest {
 protected:
  void SetUp() override {
    CCMSServiceTest::SetUp();
    Run("INSERT INTO SessionTypes (SessTypeID, LocationID, CareType) VALUES (1, 1, 4)");
  }
  // weekEnd - 6 is the Monday and weekEnd - 7 + lastDay the last day with a session. With 5 that
  // is weekEnd - 2, the Friday, giving five rows; with 0 the end falls before the Monday and
  // nothing is added.
  void Week(int32_t weekEnd, int lastDay, bool marked) {
    for (int32_t day = weekEnd - 6; day <= weekEnd - 7 + lastDay; ++day) {
      Run("INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked) VALUES (" + N(day) + ", 1, " +
          (marked ? "True" : "False") + ")");
    }
  }
};

// The rolls week moves on to this week once its last session day has come, as on Friday or
// Saturday. The cut-off week also depends on marking and bookings: it drops back a week when last
// week's rolls are unmarked, and can run ahead of the rolls week, as on the Wednesday with all
// marked and nothing booked to come.
TEST_F(CutOffWeeksTest, FollowTheRollsAndBookingsOfThisWeekAndLast) {
  struct Case {
    const char* name;
    int32_t today;
    int thisWeekDays;  // sessions Monday to this weekday (0 none)
    bool thisWeekMarked;
    bool lastWeekMarked;
    // Adds bookings for the Thursday and Friday. In the Friday case neither lies after today, so
    // they don't hold the cut-off back.
    bool bookingsToCome;
    int32_t rolls, cutOff;
  } const cases[] = {
      {"Wednesday, bookings to come", kToday, 5, false, true, true, kSunday, kSunday},
      {"Wednesday, last week unmarked", kToday, 5, false, false, true, kSunday, kSunday - 7},
      {"Wednesday, nothing booked to come", kToday, 5, true, true, false, kSunday, kThisWeek},
      {"Saturday after the last session, unmarked", kThisWeek - 1, 5, false, true, false, kThisWeek,
       kSunday},
      {"Saturday, unmarked both weeks", kThisWeek - 1, 5, false, false, false, kThisWeek,
       kSunday - 7},
      {"Saturday, all marked", kThisWeek - 1, 5, true, true, false, kThisWeek, kThisWeek},
      {"Friday, the last session today", kThisWeek - 2, 5, true, true, true, kThisWeek, kThisWeek},
      {"a week without sessions", kToday, 0, true, true, false, kSunday, kSunday},
      {"a week without sessions, last week unmarked", kToday, 0, true, false, false, kSunday,
       kSunday - 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are refilled for each case, since leftover sessions or bookings would change the
    // weeks worked out for the next one.
    Run("DELETE FROM Sessions");
    Run("DELETE FROM Bookings");
    // Moved while the server is running, so the next gateway call already sees the case's day.
    SetServerClock(DayNoToLongTime(c.today) + 10 * 3600);
    // Last week has its five sessions in every case, even where this week has none; only the
    // marking varies.
    Week(kSunday, 5, c.lastWeekMarked);
    Week(kThisWeek, c.thisWeekDays, c.thisWeekMarked);
    if (c.bookingsToCome) {
      Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (" +
          N(kThisWeek - 2) + ", 1, 11, 1), (" + N(kThisWeek - 3) + ", 1, 12, 2)");
    }
    const TCutOffWeeks weeks = LoadCutOffWeeks(Gateway());
    EXPECT_EQ(weeks.RollsWeekEnd, c.rolls);
    EXPECT_EQ(weeks.CutOffWeekEnd, c.cutOff);
  }
}

class CCMSJobsBuilderTest : public CCMSServiceTest {
 protected:
  void SetUp() override {
    CCMSServiceTest::SetUp();
    // Passes on this fixture's own Run, so the seed statements go through Execute like the rest.
    SeedCCMSService([this](const std::string& sql) { Run(sql); });
  }
};

TEST_F(CCMSJobsBuilderTest, BuildsEveryKindOfJobInSendOrderWithItsNames) {
  const std::unique_ptr<TGetCCMSJobsThread> thread = Build(kSunday);
  // Stops here on a failed build, with the builder's own error text as the message, because the
  // result is read below without further checks.
  ASSERT_FALSE(thread->Error) << thread->ErrorText;
  const TCCMSJobsData& data = thread->Result;
  std::vector<std::string> jobs;
  for (const TCCMSJob* job : *data.Jobs) {
    // The raw fields come before the bar and the displayed columns after it, so one comparison
    // covers both the job and the names looked up for it.
    std::string row = JobText(*job) + " | ";
    for (int column = 0; column < kCCMSJobColumns; ++column) {
      row += (column ? "|" : "") + CCMSJobText(*job, data, static_cast<TCCMSJobColumn>(column));
    }
    jobs.push_back(row);
  }
  const std::string a = N(kMonday - 70);
  // Attendance and claim jobs carry the same day as JobDate and RunAfter, so JobText prints it
  // twice.
  auto week = [](int32_t day) { return N(day) + " " + N(day); };
  const std::vector<std::string> expected = {
      // Enrolment jobs due before today, queries before creations.
      "0 Q 1/4 #13 " + a + " " + N(kToday - 3) + " s1 r0 c0 p0 | Query Enrolment|NTH - LDC|" +
          DayNoToText(kMonday - 70) + "|Adams, Cat|Submitted",
      "0 N 1/4 #11 " + a + " " + N(kToday - 1) + " s0 r0 c0 p0 | Create Enrolment|NTH - LDC|" +
          DayNoToText(kMonday - 70) + "|Adams, Amy|Not Submitted",
      // Unsent personnel updates from the earliest date of effect.
      "1 U 1/4 #7 " + N(kMonday - 7) + " 0 s0 r0 c0 p0 | Update Personnel|NTH - LDC|" +
          DayNoToText(kMonday - 7) + "|Jo Smith| - ",
      // Attendance: queries, then cancellations, then new records up to the
      // cut-off; a query past the cut-off by its status.
      "2 Q 1/4 #11 " + week(kSunday - 14) + " s3 r7 c0 p0 | Query Attendance|NTH - LDC|" +
          DayNoToText(kSunday - 14) + "|Adams, Amy|Processed",
      "2 Q 1/4 #12 " + week(kSunday - 7) + " s2 r9 c0 p0 | Query Attendance|NTH - LDC|" +
          DayNoToText(kSunday - 7) + "|Adams, Ben|Accepted",
      "2 Q 1/4 #12 " + week(kThisWeek) + " s4 r4 c0 p0 | Query Attendance|NTH - LDC|" +
          DayNoToText(kThisWeek) + "|Adams, Ben|Query Required",
      "2 C 1/4 #13 " + week(kSunday - 14) + " s3 r6 c0 p0 | Cancel Attendance|NTH - LDC|" +
          DayNoToText(kSunday - 14) + "|Adams, Cat|Processed",
      "2 C 1/4 #11 " + week(kSunday - 7) + " s1 r3 c0 p0 | Cancel Attendance|NTH - LDC|" +
          DayNoToText(kSunday - 7) + "|Adams, Amy|Submitted",
      "2 C 1/4 #13 " + week(kSunday - 7) + " s6 r5 c0 p0 | Cancel Attendance|NTH - LDC|" +
          DayNoToText(kSunday - 7) + "|Adams, Cat|Cancel Pending",
      "2 N 1/4 #11 " + week(kSunday) + " s0 r1 c0 p0 | Create Attendance|NTH - LDC|" +
          DayNoToText(kSunday) + "|Adams, Amy|Not Submitted",
      // Claims: the not-unique one asked by its key, then the one to query;
      // one cancel for case 1 (its earliest week); one new claim.
      "3 Q 1/4 #2 " + week(kSunday - 14) + " s0 r0 c0 p0 | Query IS Case Claim|NTH - LDC|" +
          DayNoToText(kSunday - 14) + "|IS-0002 - | - ",
      "3 Q 1/4 #1 " + week(kSunday - 7) + " s2 r0 c1 p1 | Query IS Case Claim|NTH - LDC|" +
          DayNoToText(kSunday - 7) + "|IS-0001 - Additional educator|Pending",
      "3 C 1/4 #1 " + week(kSunday - 28) + " s4 r0 c4 p1 | Cancel IS Case Claim|NTH - LDC|" +
          DayNoToText(kSunday - 28) + "|IS-0001 - Additional educator|Paid",
      "3 N 1/4 #2 " + week(kSunday - 7) + " s0 r0 c0 p2 | Create IS Case Claim|NTH - LDC|" +
          DayNoToText(kSunday - 7) + "|IS-0002 - Immediate time limited| - ",
      // Vacancies: long day care next week; school care next week, its two
      // closed weeks and the week it reopens; vacation care's ten closed
      // weeks.
      "4 V 1/1 #0 " + N(kNextWeek) + " 0 s0 r0 c0 p0 | Update Vacancies|NTH - ASC|" +
          DayNoToText(kNextWeek) + "| - | - ",
  };
  // Guards the indexing below. The expected list ends with the first vacancies job; the later ones
  // are checked in shorter form.
  ASSERT_GE(jobs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(jobs[i], expected[i]) << i;
  }
  std::vector<std::string> vacancies;
  for (const TCCMSJob* job : *data.Jobs) {
    if (job->Kind == kVacanciesJob) {
      // Written as care type and weeks after next week, so "3@9" is care type 3 nine weeks on.
      // Jobs of the same week stand together by care type, because the date sorts first.
      vacancies.push_back(N(job->CareType) + "@" + N((job->JobDate - kNextWeek) / 7));
    }
  }
  EXPECT_EQ(vacancies,
            (std::vector<std::string>{"1@0", "3@0", "4@0", "1@1", "3@1", "1@2", "3@2", "1@3", "3@3",
                                      "3@4", "3@5", "3@6", "3@7", "3@8", "3@9"}));
  // The expected list's last entry is also the first of the vacancies, so it is taken off once: 15
  // - 1 + 15 = 29 jobs. Any extra job of another kind would break this sum.
  EXPECT_EQ(jobs.size(), expected.size() - 1 + vacancies.size());
  ASSERT_TRUE(data.ChildNames && data.PersonnelNames && data.Locations && data.ISCaseNames &&
              data.EnrolmentStatusNames && data.AttendanceStatusNames && data.ISPaymentTypeNames &&
              data.ISClaimStatusNames);
  // The three are children 11, 12 and 13, who appear in the enrolment and attendance jobs above.
  EXPECT_EQ(data.ChildNames->Count(), 3);
}

TEST_F(CCMSJobsBuilderTest, FailsWhenCCMSDoesNotAnswerAndLeavesNamesAbsentWithoutJobs) {
  // Both modes run on the fully seeded service, so the builder has work to do when CCMS lets it
  // down. Each leaves its own text in ErrorText.
  for (TCCMSMode mode : {TCCMSMode::Refuse, TCCMSMode::Timeout}) {
    SetMode(mode);
    const std::unique_ptr<TGetCCMSJobsThread> thread = Build(kSunday);
    EXPECT_TRUE(thread->Error);
    EXPECT_EQ(thread->ErrorText, mode == TCCMSMode::Refuse ? "CCMS refused the request"
                                                           : "CCMS did not answer in time");
  }
  SetMode(TCCMSMode::Answer);
  // Empties the tables that jobs are built from, so that no kind of job finds anything to do.
  for (const char* table : {"EnrolmentJobs", "AttendanceRecords", "ISCaseClaims",
                            "ISClaimWeekErrors", "ISClaimWeeks", "PersonnelUpdates", "Funding"}) {
    Run(std::string("DELETE FROM ") + table);
  }
  const std::unique_ptr<TGetCCMSJobsThread> thread = Build(kSunday);
  ASSERT_FALSE(thread->Error) << thread->ErrorText;
  const TCCMSJobsData& data = thread->Result;
  // With nothing to do the list still exists and is empty, and the build counts as a success.
  EXPECT_EQ(data.Jobs->Count(), 0);
  // The names are joined by "or", so a single lookup loaded without need would fail this check.
  EXPECT_FALSE(data.ChildNames || data.ISCaseNames || data.Locations || data.EnrolmentStatusNames ||
               data.AttendanceStatusNames || data.ISPaymentTypeNames || data.ISClaimStatusNames ||
               data.PersonnelNames);
}

}  // namespace
}  // namespace qb::test
