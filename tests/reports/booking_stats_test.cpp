// The booking statistics of the reports page as they print, over sessions
// and bookings of January 2025 added to the fixture's service (one site,
// LocationID 1, without an abbreviation: "LOC1"):
//   session types  1 "After School Care" ASC, 20 places
//                  2 "Before School Care" BSC, no maximum (0)
//                  3 "Vacation Care" VAC, 30 places, no sessions in January

#include <QtTest/QTest>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"
#include "reports/reports_fixture.h"

namespace qb::test {
namespace {

int32_t Jan(int day) {
  return EncodeDayNo(2025, 1, day);
}

class BookingStatsTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    Script(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev) VALUES (1, 'Main Site', NULL);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
        "MaxAttend) VALUES (1, 'After School Care', 'ASC', 1, 1, 20), (2, 'Before School Care', "
        "'BSC', 1, 2, 0), (3, 'Vacation Care', 'VAC', 1, 3, 30);");
  }

  // A booking of the child at the session type on 2025-01-day.
  void Book(int day, int sessTypeID, int childID, int status, int bkgType = 1) {
    Script(
        Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) "
               "VALUES (%d, %d, %d, %d, %d);",
               Jan(day), sessTypeID, childID, status, bkgType));
  }

  std::string PreviewOf(int state, const char* first, const char* last) {
    Modals().Then(EnterRange(first, last));
    SelectReport(state);
    Preview();
    const std::string text = PreviewText();
    CloseAllPreviews();
    return text;
  }
};

TEST_F(BookingStatsTest, SessionUtilisationCountsPlacesPresentBookingsAndUtilisationBySite) {
  // Ten ASC sessions with fifteen present children each and one absence;
  // two BSC sessions with two present bookings; VAC runs in February only.
  for (int day = 6; day <= 17; ++day) {
    if (WeekdayOfDayNo(Jan(day)) > 5) {
      continue;
    }
    Script(
        Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 1);"
               "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 114) "
               "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) "
               "SELECT %d, 1, i, 1, 1 FROM n;",
               Jan(day), Jan(day)));
    Book(day, 1, 200, 2);
  }
  Script(Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 2), (%d, 2), (%d, 3);",
                Jan(6), Jan(7), EncodeDayNo(2025, 2, 3)));
  Book(6, 2, 10, 1);
  Book(6, 2, 11, 1);

  const std::string text = PreviewOf(7, "06/01/2025", "17/01/2025");
  EXPECT_TRUE(
      InOrder(text, {"Session Utilisation", "6/01/2025 to 17/01/2025", "Alpha Care", "Main Site",
                     "Places Sessions Total Places Total Bkgs Avg Bkgs "
                     "Utilisation",
                     "After School Care 20 10 200 150 15.0 75%", "Before School Care 0 2 0 2 1.0 -",
                     "Totals: 16.7 12 200 152 12.7 75%"}));
  EXPECT_TRUE(NoneOf(text, {"Vacation Care"}));
  EXPECT_TRUE(Modals().Unexpected() == 0);
}

TEST_F(BookingStatsTest, WeeklySummariesCountEachWeekdayByKeyWithTotals) {
  // Week of 6 January: ASC on Monday, Tuesday and Friday (and a Saturday
  // booking, which has no column); week of 13 January: Wednesday only.
  Book(6, 1, 10, 1, 1);
  Book(6, 1, 11, 1, 2);
  Book(6, 1, 12, 2, 1);
  Book(7, 1, 10, 1, 1);
  Book(7, 1, 12, 1, 3);
  Book(7, 1, 13, 1, 7);
  Book(10, 1, 13, 3, 3);
  Book(10, 1, 14, 4, 1);
  Book(10, 1, 16, 5, 1);
  Book(10, 1, 17, 6, 2);
  Book(10, 1, 11, 9, 1);
  Book(11, 1, 10, 1, 1);
  Book(15, 1, 10, 1, 1);
  Book(15, 2, 11, 1, 1);
  Book(15, 2, 12, 2, 1);

  struct Case {
    int state;
    Texts inOrder;
  } cases[] = {
      {17,
       {"Weekly Attendance Summary", "ALPHA CARE",
        "Week: Monday, 6 January 2025 - Tuesday, 7 January 2025", "MON TUE WED THU FRI TOTAL AVG",
        "ASC Permnt 1 1 2 40.0%", "Casual 1 1 20.0%", "Make Up Day 1 1 20.0%", "Other 1 1 20.0%",
        "ASC Total: 2 3 0 0 0 5 2.5", "Weekly Total: 2 3 0 0 0 5",
        "Week: Wednesday, 15 January 2025 - Wednesday, 15 January 2025", "ASC Permnt 1 1 100.0%",
        "ASC Total: 0 0 1 0 0 1 1.0", "BSC Permnt 1 1 100.0%", "Weekly Total: 0 0 2 0 0 2"}},
      {28,
       {"Weekly Bookings Summary", "ALPHA CARE",
        "Week: Monday, 6 January 2025 - Friday, 10 January 2025", "ASC Present 2 3 5 45.5%",
        "Absent 1 1 9.1%", "Late Canc 1 1 9.1%", "Cancelled 1 1 9.1%", "Addtnl Abs 1 1 9.1%",
        "Cessation 1 1 9.1%", "Other 1 1 9.1%", "ASC Total: 3 3 0 0 5 11 3.7",
        "Weekly Total: 3 3 0 0 5 11", "Week: Wednesday, 15 January 2025", "BSC Present 1 1 50.0%",
        "Absent 1 1 50.0%", "BSC Total: 0 0 2 0 0 2 2.0", "Weekly Total: 0 0 3 0 0 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const std::string text = PreviewOf(c.state, "06/01/2025", "19/01/2025");
    EXPECT_TRUE(InOrder(text, c.inOrder));
    EXPECT_TRUE(NoneOf(text, {"LOC1", "Saturday", "Sunday"}));
  }

  // A second site names each session type with its site's abbreviation.
  Script("INSERT INTO Locations (LocationID, Location, SiteAbbrev) VALUES (2, 'East', 'EAST');");
  EXPECT_TRUE(InOrder(PreviewOf(28, "13/01/2025", "19/01/2025"),
                      {"LOC1-ASC Present 1 1 100.0%", "LOC1-BSC Present"}));

  Modals().Then(EnterRange("01/03/2025", "31/03/2025"));
  Modals().Then(PressOk);
  SelectReport(17);
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No bookings in period");
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
