// The customer page's Bookings tab offscreen against a live server: one row
// per week, session type and child with each weekday's code, weeks shaded
// in turn, the current week selected, and the session types' names on one
// site and on several.

#include <QTabBar>
#include <QTreeView>

#include "customer_page_fixture.h"
#include "families/ui/bookings_sheet.h"
#include "platform/rtl/format.h"

namespace qb {
namespace {

using Texts = std::vector<std::string>;

// The inserts give a few sites and session types, Book adds dated bookings, and OpenBookings then
// shows the tab whose model Rows and Shading read back. Book has to come before OpenBookings,
// because none of these helpers reloads the tab.
class BookingsTabTest : public test::CustomerPageTest {
 protected:
  void SetUp() override {
    CustomerPageTest::SetUp();
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'Main', "
        "'MN', 1), (2, "
        "'North', NULL, 1)");
    // Type 3 names location 9, which has no row among the sites above; its name is expected
    // without a site prefix.
    Run("INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, "
        "'Long Day', 1, 4), (2, 'After School', 2, 1), (3, 'Holidays', 9, 3)");
    Run("INSERT INTO Parents (ParentID, FamilyName) VALUES (5, 'EMPTY')");
  }

  // A booking of Amy (child 11) the given days after this week's Monday.
  void Book(int days, int sessTypeID, int status, int childID = 11) {
    // The offset may leave the working week: -7 is last week's Monday, 5 is this Saturday.
    Run(
        Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES "
               "(%d, %d, %d, %d, 1)",
               monday_ + days, sessTypeID, childID, status));
  }

  TBookingsSheet* OpenBookings(int32_t parentID) {
    TCustomerFrame* f = Open(parentID);
    QTabBar* tabs = f->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(f->PageControl1->indexOf(f->pgBookings)).center());
    Settle();
    EXPECT_EQ(f->BookingsShownFor, parentID);
    return f->BookingsSheet;
  }

  // Each row has eight texts: week end, child, session type, then Monday to Friday.
  static std::vector<Texts> Rows(TBookingsSheet* sheet) {
    std::vector<Texts> rows;
    for (int r = 0; r < sheet->Model->rowCount(); ++r) {
      Texts row;
      for (int c = 0; c < sheet->Model->columnCount(); ++c) {
        row.push_back(sheet->Model->index(r, c).data().toString().toStdString());
      }
      rows.push_back(row);
    }
    return rows;
  }
  static std::vector<bool> Shading(TBookingsSheet* sheet) {
    std::vector<bool> shaded;
    for (int r = 0; r < sheet->Model->rowCount(); ++r) {
      // A background set on the first column counts as shaded; the colour itself isn't compared.
      shaded.push_back(sheet->Model->index(r, 0).data(Qt::BackgroundRole).isValid());
    }
    return shaded;
  }

  // Worked out once as the fixture is built, so bookings and expected week ends count from the
  // same Monday.
  const int32_t monday_ = WeekStartMonday(ServerDayNo());
};

TEST_F(BookingsTabTest, WeeksOfDaysWithTheirCodesShadedInTurnAndTheCurrentWeekSelected) {
  Book(0, 1, 1);   // this week: Monday present
  Book(2, 1, 2);   // Wednesday absent, the same row
  Book(1, 2, 7);   // Tuesday with a status without a code
  Book(5, 3, 1);   // Saturday: a row, no day
  Book(-7, 1, 4);  // last week
  Book(7, 1, 6);   // next week
  TBookingsSheet* sheet = OpenBookings(1);
  // Weeks are shown by their Sunday: a booking on monday_ - 7 belongs to the week ending monday_ -
  // 1.
  const std::string last = DayNoToText(monday_ - 1);
  const std::string now = DayNoToText(monday_ + 6);
  const std::string next = DayNoToText(monday_ + 13);
  // Six bookings give five rows, as Monday's and Wednesday's share week, type and child. Status 7
  // and the Saturday still get rows, with every day blank.
  EXPECT_EQ(Rows(sheet), (std::vector<Texts>{
                             {last, "Amy", "MN - Long Day", "CANC", "", "", "", ""},
                             {now, "Amy", "MN - Long Day", "PRES", "", "ABST", "", ""},
                             {now, "Amy", "---- - After School", "", "", "", "", ""},
                             {now, "Amy", "Holidays", "", "", "", "", ""},
                             {next, "Amy", "MN - Long Day", "CESS", "", "", "", ""},
                         }))
      << "two sites: the abbreviation of a known site before the name";
  // The shade changes with the week, not with the row, so this week's three rows are alike.
  EXPECT_EQ(Shading(sheet), (std::vector<bool>{false, true, true, true, false}));
  // This week has rows 1 to 3, and the last of them is selected.
  EXPECT_EQ(sheet->lvwBookings->currentIndex().row(), 3);
}

TEST_F(BookingsTabTest, LastWeekSelectedWithoutBookingsThisWeekAndOneSiteShowsNamesOnly) {
  Run("DELETE FROM SessionTypes WHERE SessTypeID > 1");
  Run("DELETE FROM Locations WHERE LocationID > 1");
  Book(-14, 1, 1);
  Book(-7, 1, 3);
  Book(14, 1, 5);
  TBookingsSheet* sheet = OpenBookings(1);
  const std::vector<Texts> rows = Rows(sheet);
  // A wrong count stops the test here, before rows[2] could be read past the end.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][2], "Long Day");
  EXPECT_EQ(rows[1][3], "LCAN");
  EXPECT_EQ(rows[2][3], "ADDT");
  // With bookings 14 and 7 days back and 14 ahead, the latest past week is selected, not the
  // coming one.
  EXPECT_EQ(sheet->lvwBookings->currentIndex().row(), 1);
}

TEST_F(BookingsTabTest, AFamilyWithoutChildrenShowsAnEmptyTabWithoutAsking) {
  // This booking is for a child of another family, so the table isn't empty when family 5 is
  // opened.
  Book(0, 1, 1);
  TBookingsSheet* sheet = OpenBookings(5);
  EXPECT_EQ(sheet->Model->rowCount(), 0);
  const std::vector<std::string> calls = Calls();
  // With no calls recorded, the loop below would pass without checking anything.
  EXPECT_FALSE(calls.empty());
  for (const std::string& call : calls) {
    EXPECT_EQ(call.find("FROM Bookings"), std::string::npos) << call;
  }
}

}  // namespace
}  // namespace qb
