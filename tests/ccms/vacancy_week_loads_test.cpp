// What the Vacancy Reports page and its update form read from a live data
// server: the reports list, the approval a report names, a saved week and
// its status at CCMS.

#include <gtest/gtest.h>

#include <string>

#include "ccms/vacancy_reports.h"
#include "ccms/vacancy_week_loads.h"
#include "core/day_numbers.h"
#include "support/service_rows_test.h"

namespace qb::test {
namespace {

// Weeks here are named by their closing Sunday, so the week of kSunday runs from kSunday - 6,
// Monday 8 December, and kLater is the next week's end, 21 December.
constexpr int32_t kSunday = 46005;  // 14 December 2025
constexpr int32_t kLater = kSunday + 7;

// Digits for splicing into SQL text; int64_t lets day numbers and long times widen without a cast.
std::string N(int64_t value) {
  return std::to_string(value);
}

// Long day care at site 1 ("LDC-1") and after school care at site 2, whose
// approval id holds a quote.
class VacancyWeekLoadsTest : public ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    // Google Test builds a new fixture for each test, so both rows go in before each body. A
    // report names only an approval id, and these rows tie it to a site and care type. The doubled
    // quote is SQL's escape: the stored id is O'NEIL-2.
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, Places) VALUES (1, 4, "
        "'LDC-1', 4), (2, 1, 'O''NEIL-2', 4)");
  }
  TVacancyStatus Status(int32_t locationID, int32_t careType, int32_t weekEnd) {
    return ReadVacancyStatus(Gateway(), locationID, careType, weekEnd);
  }
};

TEST_F(VacancyWeekLoadsTest, ReportsListAndTheApprovalTheyName) {
  EXPECT_TRUE(ReadVacancyReports(Gateway()).empty());
  // Without a column list the values must keep the table's own order: approval id, week end, time
  // of submission, report id.
  Run("INSERT INTO VacanciesReports VALUES ('LDC-1', " + N(kLater) +
      ", '2025-12-17 14:05:09', 'VR000000002'), ('O''NEIL-2', " + N(kSunday) +
      ", '2025-12-16 09:00:00', 'VR000000001')");
  const std::vector<TVacancyReportItem> items = ReadVacancyReports(Gateway());
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].CCBApprovalId, "LDC-1");
  EXPECT_EQ(items[0].WeekEnd, kLater);
  EXPECT_EQ(DateTimeText12(items[0].TimeOfSubmission), "17/12/25 2:05:09pm");
  EXPECT_EQ(items[0].VacanciesReportId, "VR000000002");
  EXPECT_EQ(items[1].CCBApprovalId, "O'NEIL-2");

  // The key holds the care type in its low byte and the site above it: site 1 with type 4 gives
  // 260, site 2 with type 1 gives 513.
  EXPECT_EQ(FundingKeyOfApproval(Gateway(), "LDC-1"), 1 * 256 + 4);
  EXPECT_EQ(FundingKeyOfApproval(Gateway(), "O'NEIL-2"), 2 * 256 + 1);
  // If its quotes ended the SQL literal, this id would make the condition true for both rows. As a
  // plain value it matches none, and no match is nullopt rather than a zero key.
  EXPECT_EQ(FundingKeyOfApproval(Gateway(), "NONE' OR 'x'='x"), std::nullopt);
}

TEST_F(VacancyWeekLoadsTest, ASavedWeekWithItsDays) {
  // The caller sets site, care type and week to select the row, and the loader fills the rest of
  // the same object. With nothing saved it answers false.
  TCareVacanciesUpdate none;
  none.LocationID = 1;
  none.CareType = 4;
  none.WeekEnd = kSunday;
  EXPECT_FALSE(ReadSavedVacancies(Gateway(), none));

  Run("INSERT INTO VacanciesUpdates (LocationID, CareType, WeekEnd, Operational, TotalVacancies, "
      "CareProv0_1, CareProv3up, CasualCare, OtherPeriod) VALUES (1, 4, " +
      N(kSunday) + ", 1, 5, 1, 1, 1, 1), (1, 4, " + N(kLater) + ", 0, 0, 0, 0, 0, 0)");
  // The third row belongs to the following week; its 9 vacancies must stay out of the two days
  // expected below, Monday with 3 and Friday with 2.
  Run("INSERT INTO Vacancies (LocationID, CareType, WeekEnd, VacancyDate, Vacancy2yo, "
      "PermntVacancies, HalfDay, NumberOfVacancies) VALUES (1, 4, " +
      N(kSunday) + ", " + N(kSunday - 6) + ", 1, 1, 1, 3), (1, 4, " + N(kSunday) + ", " +
      N(kSunday - 2) + ", 0, 0, 0, 2), (1, 4, " + N(kLater) + ", " + N(kLater - 6) +
      ", 1, 1, 1, 9)");
  TCareVacanciesUpdate u = none;
  ASSERT_TRUE(ReadSavedVacancies(Gateway(), u));
  EXPECT_TRUE(u.Operational);
  EXPECT_EQ(u.TotalVacancies, 5);
  // Nine flags in one string, a digit each: the first, third, sixth and ninth were saved as 1, and
  // the columns the INSERT leaves out must read as 0.
  EXPECT_EQ(std::string() + char('0' + u.CareProv0_1) + char('0' + u.CareProv2yo) +
                char('0' + u.CareProv3up) + char('0' + u.CareProvSchool) +
                char('0' + u.PermntCare) + char('0' + u.CasualCare) + char('0' + u.FullDay) +
                char('0' + u.HalfDay) + char('0' + u.OtherPeriod),
            "101001001");
  ASSERT_EQ(u.Vacancies.size(), 2u);
  EXPECT_EQ(u.Vacancies[0].Date, kSunday - 6);
  EXPECT_TRUE(u.Vacancies[0].Vacancy2yo && u.Vacancies[0].PermntVacancies &&
              u.Vacancies[0].HalfDay);
  EXPECT_FALSE(u.Vacancies[0].Vacancy0_1 || u.Vacancies[0].FullDay);
  EXPECT_EQ(u.Vacancies[0].NumberOfVacancies, 3);
  EXPECT_EQ(u.Vacancies[1].Date, kSunday - 2);
  EXPECT_EQ(u.Vacancies[1].NumberOfVacancies, 2);
}

TEST_F(VacancyWeekLoadsTest, TheWeeksStatusAtCCMS) {
  Run("INSERT INTO VacanciesReports VALUES ('LDC-1', " + N(kSunday) +
      ", '2025-12-10 09:00:00', 'VR000000001'), ('LDC-1', " + N(kSunday) +
      ", '2025-12-17 14:05:09', 'VR000000002'), ('LDC-1', " + N(kLater) +
      ", '2025-12-18 08:00:00', 'VR000000003'), ('O''NEIL-2', " + N(kSunday) +
      ", '2025-12-11 16:30:00', 'VR000000004')");
  // Errors keep a long time, seconds from 1 January 2000, where reports keep a text. This one is
  // 19 December at 1:07 pm, later than the 18 December report for the same week, so the error
  // decides the status. The other error is an hour earlier and must lose to it.
  const int32_t errorTime = DayNoToLongTime(kSunday + 5) + 13 * 3600 + 7 * 60;
  Run("INSERT INTO VacanciesErrors (LocationID, CareType, WeekEnd, CCMSTime, ReturnCode, "
      "ReturnError) VALUES (1, 4, " +
      N(kLater) + ", " + N(errorTime - 3600) + ", 1, 'x'), (1, 4, " + N(kLater) + ", " +
      N(errorTime) + ", 1, 'y')");
  // The last case asks for kLater at site 2, a week for which only site 1 has rows, so it also
  // shows that approvals are kept apart.
  struct Case {
    const char* name;
    int32_t locationID, careType, weekEnd;
    int kind;
    std::string text;
  } const cases[] = {
      {"latest of two reports", 1, 4, kSunday, TVacancyStatus::rkReported,
       "SUCCESSFULLY REPORTED VR000000002 17/12/25 2:05:09pm"},
      {"an error after a report", 1, 4, kLater, TVacancyStatus::rkError,
       "ERROR REPORTING VACANCY 19/12/25 1:07:00pm"},
      {"an approval id with a quote", 2, 1, kSunday, TVacancyStatus::rkReported,
       "SUCCESSFULLY REPORTED VR000000004 11/12/25 4:30:00pm"},
      {"never reported", 2, 1, kLater, TVacancyStatus::rkNotReported, "Vacancy Not Reported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TVacancyStatus status = Status(c.locationID, c.careType, c.weekEnd);
    EXPECT_EQ(status.ResultKind, c.kind);
    EXPECT_EQ(status.StatusText, c.text);
    EXPECT_EQ(status.WeekEnd, c.weekEnd);
  }
}

}  // namespace
}  // namespace qb::test
