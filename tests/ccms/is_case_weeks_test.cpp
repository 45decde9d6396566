// The care weeks review: which IS case weeks need carer timings, against a
// live server with its clock stopped.

#include <gtest/gtest.h>

#include <string>

#include "ccms/iscases/is_case_weeks.h"
#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "support/service_rows_test.h"

namespace qb::test {
namespace {

constexpr int32_t kMonday = 45999;  // 8 December 2025
constexpr int32_t kSunday = kMonday + 6;
constexpr int32_t kToday = kMonday + 9;  // this week ends on kSunday + 7

std::string N(int64_t value) {
  return std::to_string(value);
}

class ISCaseWeeksTest : public ServiceRowsTest {
 protected:
  void SetUp() override {
    SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);
    ServiceRowsTest::SetUp();
    LogOn();
  }
  void TearDown() override {
    ServiceRowsTest::TearDown();
    SetServerClock(std::nullopt);
  }
  void Case(int32_t id, int32_t start, int32_t end) {
    Run("INSERT INTO ISCases (ISCaseDBID, ISCaseId, StartDate, EndDate) VALUES (" + N(id) +
        ", 'IS-" + N(id) + "', " + N(start) + ", " + N(end) + ")");
  }
  void Booking(int32_t isCase, int32_t day, int status = 1) {
    Run("INSERT OR IGNORE INTO Sessions (SessionDate, SessTypeID, DayOfWeek) VALUES (" + N(day) +
        ", 1, " + N(WeekdayOfDayNo(day)) + ")");
    Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, ISCaseDBID) VALUES (" +
        N(day) + ", 1, " + N(10 + isCase) + ", " + N(status) + ", " + N(isCase) + ")");
  }
  void CarePeriod(int32_t isCase, int32_t weekEnd) {
    Run("INSERT INTO ISCarePeriods (ISCaseDBID, WeekEnd, SessionDate, StartTime, EndTime) "
        "VALUES (" +
        N(isCase) + ", " + N(weekEnd) + ", " + N(weekEnd - 6) + ", 0, 3600)");
  }
  void Existing(int32_t isCase, int32_t weekEnd, bool complete) {
    Run("INSERT INTO ISCaseCareWeeks VALUES (" + N(isCase) + ", " + N(weekEnd) + ", " +
        (complete ? "1" : "0") + ")");
  }
  std::string Weeks() {
    return Rows("SELECT ISCaseDBID, WeekEnd - " + N(kSunday) +
                ", WeekComplete FROM ISCaseCareWeeks ORDER BY ISCaseDBID, WeekEnd");
  }
};

TEST_F(ISCaseWeeksTest, WeeksWithBookingsInTheCaseRangeOrWithCarePeriodsAreKept) {
  // Weeks below are written as days from last Sunday.
  // 1: from two weeks ago, ending after this week. A cancelled booking
  // counts; one before the start and one on this week's Sunday do not.
  Case(1, kMonday - 14, kSunday + 30);
  Booking(1, kMonday - 14, 4);
  Booking(1, kMonday);
  Booking(1, kMonday - 21);
  Booking(1, kSunday + 7);
  // 2: starts on this week's Sunday: no weeks, its bookings unread.
  Case(2, kSunday + 7, 0);
  Booking(2, kSunday + 7);
  // 3: no end date: no range weeks, so its booking keeps none; a care
  // period in a future week makes one.
  Case(3, kMonday - 7, 0);
  Booking(3, kMonday - 7);
  CarePeriod(3, kSunday + 14);
  // 4: ended last week: a booking after its end week keeps nothing.
  Case(4, kMonday - 14, kMonday - 1);
  Booking(4, kMonday);
  Booking(4, kMonday - 13);
  // Rows before: a completed week still needed stays complete; a completed
  // week without bookings and a week of no case go.
  Existing(1, kSunday, true);
  Existing(1, kSunday - 7, true);
  Existing(9, kSunday, false);

  ReviewISCaseWeeks(Gateway());
  const std::string expected = "1|-14|0;1|0|1;3|14|0;4|-14|0";
  EXPECT_EQ(Weeks(), expected);
  ReviewISCaseWeeks(Gateway());
  EXPECT_EQ(Weeks(), expected);

  // Nothing left to need timings: every row goes.
  Run("DELETE FROM ISCases; DELETE FROM ISCarePeriods");
  ReviewISCaseWeeks(Gateway());
  EXPECT_EQ(Weeks(), "");
}

}  // namespace
}  // namespace qb::test
