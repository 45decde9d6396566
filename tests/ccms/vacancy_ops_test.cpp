// The data server's vacancy reports: the vacancy path (the week stored,
// then a report, or an error row for what CCMS rejects) through the page's
// update and Send Now's job, the job's week worked out from sessions and
// bookings, refusals, timeouts and lock-outs.

#include <gtest/gtest.h>

#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// The week runs from Monday to Sunday and is named by its Sunday, 14 December. kToday is Wednesday
// 17 December, after that week has ended.
constexpr int32_t kMonday = 45999;  // 8 December 2025
constexpr int32_t kSunday = kMonday + 6;
constexpr int32_t kToday = kMonday + 9;

std::string N(int64_t value) {
  return std::to_string(value);
}

// Site 1's long day care (4 places) runs two session types: a long day
// (10 hours) on Monday and Tuesday and a morning (4 hours) on Monday, and
// nothing from next week on; its after school care has no CCMS login.
class VacancyOpsTest : public ServiceRowsTest {
 protected:
  // The clock is fixed before the base SetUp and released after the base TearDown, so everything
  // in between runs at 17 December 10:00. The times expected in report and error rows depend on
  // it.
  void SetUp() override {
    SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);
    ServiceRowsTest::SetUp();
    LogOn();
    // Care type 4 has a CCMS login, while care type 1 has NULL credentials and serves the refusal
    // cases. Site 1 has no row for care type 3, which the unknown approval case relies on.
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, Places, CCMSLoginName, "
        "CCMSPassword, EndDate) VALUES (1, 4, 'LDC-1', 4, 'svc', 'pw', 0), (1, 1, 'ASC-1', 4, "
        "NULL, NULL, 0)");
    // Times are seconds from midnight: 28800 to 64800 is 08:00 to 18:00 and 28800 to 43200 is
    // 08:00 to 12:00, so the job has one long and one short session to tell full days from half
    // days.
    Run("INSERT INTO SessionTypes (SessTypeID, LocationID, CareType, MaxAttend, StartTime, "
        "EndTime) VALUES (1, 1, 4, 4, 28800, 64800), (2, 1, 4, 4, 28800, 43200), (3, 1, 1, 4, "
        "54000, 64800)");
    Run("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" + N(kMonday) + ", 1), (" +
        N(kMonday + 1) + ", 1), (" + N(kMonday) + ", 2), (" + N(kMonday) + ", 3)");
    // Child 14's booking has Status 2 and must not take a place. Monday's figure comes from 4
    // places less the 3 Status-1 bookings, which leaves 1; counting all four rows would leave 0.
    Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (" + N(kMonday) +
        ", 1, 11, 1), (" + N(kMonday) + ", 1, 12, 1), (" + N(kMonday) + ", 2, 13, 1), (" +
        N(kMonday) + ", 2, 14, 2)");
  }
  void TearDown() override {
    ServiceRowsTest::TearDown();
    SetServerClock(std::nullopt);
  }

  void SetMode(TCCMSMode mode) {
    SetCCMSMode(Db(), mode);
    SetCCMSDelayMs(Db(), 20);
  }
  // Counts of stored weeks, days, reports and errors.
  std::string Written() {
    // The counts cover whole tables and not one week, so they add up over a test and the expected
    // strings depend on the order in which the cases run.
    return Rows(
        "SELECT (SELECT Count(*) FROM VacanciesUpdates) || '/' || (SELECT Count(*) FROM "
        "Vacancies) || '/' || (SELECT Count(*) FROM VacanciesReports) || '/' || (SELECT Count(*) "
        "FROM VacanciesErrors)");
  }
  // Builds a week with a single day, the Monday six days before weekEnd, whose figure is also the
  // week's total. A caller that adds a day must set TotalVacancies itself, as nothing here
  // recomputes it.
  static TCareVacanciesUpdate Week(int32_t weekEnd, int32_t monday) {
    TCareVacanciesUpdate u;
    u.LocationID = 1;
    u.CareType = 4;
    u.WeekEnd = weekEnd;
    u.Operational = true;
    u.TotalVacancies = monday;
    u.FullDay = true;
    TVacancy day;
    day.Date = weekEnd - 6;
    day.FullDay = true;
    day.NumberOfVacancies = monday;
    u.Vacancies.push_back(day);
    return u;
  }
};

TEST_F(VacancyOpsTest, ThePagesUpdateIsStoredThenReportedOrRejected) {
  const char kNegative[] = "A day's vacancies cannot be below zero";
  const char kOutside[] = "A vacancy date is outside the week reported";
  const char kClosed[] = "The service does not operate in the week reported";
  // Tuesday's -2 goes with Monday's 5: the week's total is still above 0,
  // so the days are sent.
  TCareVacanciesUpdate negative = Week(kSunday, 5);
  negative.Vacancies.push_back(TVacancy{kMonday + 1});
  negative.Vacancies.back().NumberOfVacancies = -2;
  negative.TotalVacancies = 3;
  TCareVacanciesUpdate outside = Week(kSunday, 3);
  outside.Vacancies[0].Date = kSunday + 1;
  // No sessions are seeded in the following week, so CCMS takes it as closed. The first update
  // claims the site operates and is rejected; the second says it is closed, carries no days and is
  // accepted.
  TCareVacanciesUpdate closedOperational = Week(kSunday + 7, 1);
  TCareVacanciesUpdate closed = Week(kSunday + 7, 0);
  closed.Operational = false;
  closed.Vacancies.clear();
  struct Case {
    const char* name;
    TCareVacanciesUpdate update;
    const char* fault;    // nullptr: reported
    const char* written;  // weeks/days/reports/errors afterwards
  } const cases[] = {
      {"a new week", Week(kSunday, 2), nullptr, "1/1/1/0"},
      {"the same again", Week(kSunday, 2), nullptr, "1/1/1/0"},
      {"changed", Week(kSunday, 3), nullptr, "1/1/2/0"},
      {"a negative day", negative, kNegative, "1/2/2/1"},
      {"the reported week again after the error", Week(kSunday, 3), nullptr, "1/1/3/1"},
      {"a day outside the week", outside, kOutside, "1/1/3/2"},
      {"operational in a closed week", closedOperational, kClosed, "2/2/3/3"},
      {"closed in a closed week", closed, nullptr, "2/1/4/3"},
  };
  // The cases build on each other. Sending 2 twice adds no report, but sending 3 again after the
  // negative day does, because the rejected week had replaced the stored one and the update
  // differs from it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FaultOf([&] { Gateway().UpdateCareVacancies(c.update); }),
              c.fault ? c.fault : "(no fault)");
    EXPECT_EQ(Written(), c.written);
  }
  EXPECT_EQ(Rows("SELECT VacancyDate, NumberOfVacancies, FullDay FROM Vacancies WHERE WeekEnd = " +
                 N(kSunday)),
            N(kSunday + 1) + "|3|1");
  EXPECT_EQ(Rows("SELECT CCBApprovalId, WeekEnd, TimeOfSubmission, VacanciesReportId FROM "
                 "VacanciesReports ORDER BY VacanciesReportId LIMIT 1"),
            "LDC-1|" + N(kSunday) + "|2025-12-17 10:00:00|VR000000001");
  EXPECT_EQ(Rows("SELECT LocationID, CareType, WeekEnd, CCMSTime, ReturnCode, ReturnError FROM "
                 "VacanciesErrors LIMIT 1"),
            "1|4|" + N(kSunday) + "|" + N(DayNoToLongTime(kToday) + 10 * 3600) + "|1|" + kNegative);
}

TEST_F(VacancyOpsTest, RefusalsTimeoutsAndBadInput) {
  struct Case {
    const char* name;
    TCCMSMode mode;
    int32_t careType, weekEnd;
    const char* fault;
    const char* written;
  } const cases[] = {
      {"not a Sunday", TCCMSMode::Answer, 4, kMonday,
       "8/12/2025 is not a Sunday: a week is named by the Sunday that ends it.", "0/0/0/0"},
      {"unknown approval", TCCMSMode::Answer, 3, kSunday,
       "The service has no funding approval for site 1 and care type 3.", "0/0/0/0"},
      {"timeout", TCCMSMode::Timeout, 4, kSunday, "CCMS did not answer in time", "0/0/0/0"},
      {"no CCMS login", TCCMSMode::Answer, 1, kSunday, "The CCMS login name or password is missing",
       "0/0/0/1"},
      {"refused", TCCMSMode::Refuse, 4, kSunday, "CCMS refused the request", "0/0/0/2"},
  };
  // The last two cases each write one error row, and none of the cases leaves a stored week. A
  // timeout, unlike a refusal, leaves no error row either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    TCareVacanciesUpdate update = Week(c.weekEnd, 1);
    update.CareType = c.careType;
    EXPECT_EQ(FaultOf([&] { Gateway().UpdateCareVacancies(update); }), c.fault);
    EXPECT_EQ(Written(), c.written);
  }
}

TEST_F(VacancyOpsTest, TheJobWorksOutTheWeekFromSessionsAndBookings) {
  // The job returns 1 when CCMS took the week or there was nothing new to send, and 2 when the
  // report was refused.
  EXPECT_EQ(Gateway().DoUpdateVacanciesJob(1, 4, kSunday), 1);
  // Monday: two session types, three Status-1 bookings between them; Tuesday
  // none booked; no session on the other days.
  EXPECT_EQ(Rows("SELECT Operational, TotalVacancies, CareProv0_1, CareProv2yo, CareProv3up, "
                 "CareProvSchool, PermntCare, CasualCare, FullDay, HalfDay, OtherPeriod FROM "
                 "VacanciesUpdates"),
            "1|5|1|1|1|0|1|1|1|1|0");
  // Tuesday has only the long session, so HalfDay is 0 there and all 4 places are free; with
  // Monday's 1 that makes the week's total of 5.
  EXPECT_EQ(Rows("SELECT VacancyDate, Vacancy0_1, Vacancy2yo, Vacancy3up, VacancySchool, "
                 "PermntVacancies, CasualVacancies, FullDay, HalfDay, OtherPeriod, "
                 "NumberOfVacancies FROM Vacancies ORDER BY VacancyDate"),
            N(kMonday) + "|1|1|1|0|1|1|1|1|0|1;" + N(kMonday + 1) + "|1|1|1|0|1|1|1|0|0|4");
  EXPECT_EQ(Written(), "1/2/1/0");
  // Sent again: nothing more.
  EXPECT_EQ(Gateway().DoUpdateVacanciesJob(1, 4, kSunday), 1);
  EXPECT_EQ(Written(), "1/2/1/0");
  // A week without sessions: not operational, no days.
  EXPECT_EQ(Gateway().DoUpdateVacanciesJob(1, 4, kSunday + 7), 1);
  EXPECT_EQ(Rows("SELECT Operational, TotalVacancies FROM VacanciesUpdates WHERE WeekEnd = " +
                 N(kSunday + 7)),
            "0|0");
  EXPECT_EQ(Written(), "2/2/2/0");
  // Refused: 2 with an error row.
  EXPECT_EQ(Gateway().DoUpdateVacanciesJob(1, 1, kSunday), 2);
  EXPECT_EQ(Written(), "2/2/2/1");
  SetMode(TCCMSMode::Timeout);
  // This week is already stored and reported, yet the job still faults: a timeout is thrown to the
  // caller, neither returned as 2 nor recorded as an error row.
  EXPECT_EQ(FaultOf([&] { Gateway().DoUpdateVacanciesJob(1, 4, kSunday); }),
            "CCMS did not answer in time");
  EXPECT_EQ(Written(), "2/2/2/1");
}

TEST_F(VacancyOpsTest, EachOperationRefusesUsersLockedOutOfItsPage) {
  // The one lockout row is later moved from this button to the other, so each half shows the
  // blocked operation failing while the other still works for the same user.
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnVacancies')");
  EXPECT_EQ(FaultOf([&] { Gateway().UpdateCareVacancies(Week(kSunday, 1)); }),
            "You are locked out of the Vacancy Reports page.");
  EXPECT_EQ(Gateway().DoUpdateVacanciesJob(1, 4, kSunday), 1);
  Run("UPDATE UserLockouts SET BlockedAction = 'btnCCMSTasks'");
  EXPECT_EQ(FaultOf([&] { Gateway().DoUpdateVacanciesJob(1, 4, kSunday); }),
            "You are locked out of the CCMS Tasks page.");
  EXPECT_EQ(FaultOf([&] { Gateway().UpdateCareVacancies(Week(kSunday, 3)); }), "(no fault)");
}

}  // namespace
}  // namespace qb::test
