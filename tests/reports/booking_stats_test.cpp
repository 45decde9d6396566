// The booking statistics of the reports page as they print, over sessions
// and bookings of January 2025 added to the fixture's service (one site,
// LocationID 1, without an abbreviation: "LOC1"):
//   session types  1 "After School Care" ASC, 20 places
//                  2 "Before School Care" BSC, no maximum (0)
//                  3 "Vacation Care" VAC, 30 places, no sessions in January

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/QTest>

#include "billing/ui/progress_bar_form.h"
#include "core/day_numbers.h"
#include "platform/report/page.h"
#include "platform/rtl/format.h"
#include "reports/child_grade_list.h"
#include "reports/reports_fixture.h"
#include "shell/controls/dialog_items.h"
#include "shell/preview/preview_form.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

// Checks the booking statistics reports by writing bookings with SQL, answering the dialogs from a
// script and comparing the printed text with worked figures. A report is picked by its state
// number, and answers queued with Modals().Then are used in order by the Preview or Print call
// that opens the dialogs, so they must be queued first. The fixtures build on one another: site
// and session types, then either a week of bookings or fee schedules with chargeable bookings. The
// last test needs no service and exercises the sorted grade list directly.
int32_t Jan(int day) {
  return EncodeDayNo(2025, 1, day);
}

class BookingStatsTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    Script(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'Main "
        "Site', "
        "NULL, 1);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
        "MaxAttend) VALUES (1, 'After School Care', 'ASC', 1, 1, 20), (2, 'Before School Care', "
        "'BSC', 1, 2, 0), (3, 'Vacation Care', 'VAC', 1, 3, 30);");
  }

  // A booking of the child at the session type on 2025-01-day.
  void Book(int day, int sessTypeID, int childID, int status, int bkgType = 1) {
    // The day goes in as a day number, not as date text. Left at 1, bkgType gives a "Permnt"
    // booking in the weekly attendance summary.
    Script(
        Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) "
               "VALUES (%d, %d, %d, %d, %d);",
               Jan(day), sessTypeID, childID, status, bkgType));
  }

  // The range answer is queued before Preview opens its dialog. The text is taken before the
  // previews are closed, and closing them lets a later check for an empty Previews() speak only of
  // the run just made.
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
    // Weekdays count from Monday as 1, so this skips 11 and 12 January and leaves ten sessions
    // from the twelve days.
    if (WeekdayOfDayNo(Jan(day)) > 5) {
      continue;
    }
    // The recursion starts at 100 and stops once i reaches 114, which gives fifteen child numbers
    // per session and 150 bookings over the ten days.
    Script(
        Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 1);"
               "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 114) "
               "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) "
               "SELECT %d, 1, i, 1, 1 FROM n;",
               Jan(day), Jan(day)));
    // A status 2 booking must not count as use: were it counted, ASC would show 160 bookings
    // instead of 150.
    Book(day, 1, 200, 2);
  }
  Script(Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 2), (%d, 2), (%d, 3);",
                Jan(6), Jan(7), EncodeDayNo(2025, 2, 3)));
  Book(6, 2, 10, 1);
  Book(6, 2, 11, 1);

  const std::string text = PreviewOf(7, "06/01/2025", "17/01/2025");
  // ASC has 20 x 10 = 200 places and 150 bookings: 15.0 a session, 75%. BSC has no maximum, so a
  // dash stands where a division by zero places would be. In the totals 200 / 12 sessions gives
  // 16.7 and 152 / 12 gives 12.7, but utilisation stays 75%: the two BSC bookings are left out of
  // it, as 152 / 200 would print 76%.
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
  // Booking types 1, 2, 3 and 7 among the present bookings of this week give the four ASC rows of
  // the attendance summary.
  Book(6, 1, 11, 1, 2);
  Book(6, 1, 12, 2, 1);
  Book(7, 1, 10, 1, 1);
  Book(7, 1, 12, 1, 3);
  Book(7, 1, 13, 1, 7);
  // None of Friday's five bookings has status 1. The attendance summary therefore ignores them and
  // ends its week title at Tuesday, while the bookings summary counts one in each of five status
  // rows and ends at Friday.
  Book(10, 1, 13, 3, 3);
  Book(10, 1, 14, 4, 1);
  Book(10, 1, 16, 5, 1);
  Book(10, 1, 17, 6, 2);
  Book(10, 1, 11, 9, 1);
  // Were this Saturday booking counted, the attendance total would be 6 instead of 5 and the week
  // titles would run on to Saturday.
  Book(11, 1, 10, 1, 1);
  Book(15, 1, 10, 1, 1);
  Book(15, 2, 11, 1, 1);
  Book(15, 2, 12, 2, 1);

  // Averages divide by the days that have a count, not by five: 5 present over Monday and Tuesday
  // gives 2.5, and 11 bookings over three days gives 3.7. Percentages are shares of the session
  // type's week, such as 5 / 11 = 45.5%. Days without bookings are blank in the detail rows but
  // print 0 in the totals.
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
    // With a single site the session types carry no prefix, so LOC1 must not show yet.
    EXPECT_TRUE(NoneOf(text, {"LOC1", "Saturday", "Sunday"}));
  }

  // A second site names each session type with its site's abbreviation.
  Script(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (2, 'East', "
      "'EAST', 1);");
  // The second site has no bookings here; its row in Locations is enough to bring in the prefix.
  // The range leaves out the first week, so ASC has one booking, 100% of its total.
  EXPECT_TRUE(InOrder(PreviewOf(28, "13/01/2025", "19/01/2025"),
                      {"LOC1-ASC Present 1 1 100.0%", "LOC1-BSC Present"}));

  // Two answers, in the order the windows appear: the range dialog, then the message that nothing
  // was found.
  Modals().Then(EnterRange("01/03/2025", "31/03/2025"));
  Modals().Then(PressOk);
  SelectReport(17);
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No bookings in period");
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// The ruled rows of each page of the preview: each row draws the rule
// between the names and the weekdays.
std::vector<int> RowsPerPage(const TPreviewForm& preview) {
  // The pages are read back from the preview's own page file, so what is counted is what was
  // drawn, including rows without text that PreviewPages cannot reveal.
  TQRPageList pages;
  pages.LoadFromFile(preview.PageFileName);
  std::vector<int> rows;
  // Pages are numbered from 1, so the last one is PageCount() itself.
  for (int page = 1; page <= pages.PageCount(); ++page) {
    int count = 0;
    for (const TQRPageItem& item : pages.GetPage(page).Items) {
      const auto* line = std::get_if<TQRLineItem>(&item);
      // Equal x at both ends means a vertical line. Its position is compared with a small
      // tolerance because the coordinates are fractional.
      if (line && line->From.x() == line->To.x() &&
          std::abs(line->From.x() - (Mm(10) + 400.5)) < 0.01) {
        ++count;
      }
    }
    rows.push_back(count);
  }
  return rows;
}

// Texts come back in the order shown, so a comparison also checks the order of the session types.
std::vector<std::string> ListTexts(QWidget* dlg) {
  std::vector<std::string> texts;
  auto* list = GetDlgItem<QListWidget>(dlg, 101);
  for (int row = 0; row < list->count(); ++row) {
    texts.push_back(list->item(row)->text().toStdString());
  }
  return texts;
}

// Returns an empty string when nothing is selected. It asks for the selection, not the current
// row, because a list can have a current row that is not selected.
std::string SelectedText(QWidget* dlg) {
  const QList<QListWidgetItem*> selected = GetDlgItem<QListWidget>(dlg, 101)->selectedItems();
  return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

// The week of the server day (13-19 January 2025) and the weeks beside it.
class BookedInWeekTest : public BookingStatsTest {
 protected:
  // The base set-up comes first because these bookings refer to its session types. Child 10 has
  // two bookings in the week, to show that both days land on one row.
  void SetUp() override {
    BookingStatsTest::SetUp();
    Book(13, 1, 10, 1);
    Book(15, 1, 10, 1);
    // Statuses 2 and 3 keep a child on the list; of the statuses used here, only 4 takes one off.
    Book(14, 1, 11, 2);
    Book(16, 1, 12, 1);
    Book(17, 1, 13, 3);
    Book(13, 1, 15, 1);  // no longer active
    Book(13, 1, 14, 4);  // cancelled
    Book(13, 2, 16, 1);
    Book(14, 2, 17, 1);
    Book(15, 3, 10, 4);  // VAC: cancelled only
    // The neighbouring weeks have one type each, ASC in the week after and BSC in the week before,
    // so moving between weeks visibly changes the list.
    Book(20, 1, 10, 1);
    Book(6, 2, 16, 1);
  }
};

TEST_F(BookedInWeekTest, DialogOffersTypesWithBookingsAndEnablesOkOnceAChoiceIsMade) {
  Modals().Then([](QWidget* dlg) {
    // Control numbers used below: 1 is OK, 2 Cancel, 101 the list of types, 102 and 103 the week
    // before and after, 104 the week label, 105 the box for all types.
    auto* ok = GetDlgItem<QPushButton>(dlg, 1);
    auto* list = GetDlgItem<QListWidget>(dlg, 101);
    auto* all = GetDlgItem<QCheckBox>(dlg, 105);
    auto week = [dlg] { return GetDlgItem<QLabel>(dlg, 104)->text().toStdString(); };
    auto click = [dlg](int id) { GetDlgItem<QPushButton>(dlg, id)->click(); };
    ASSERT_EQ(dlg->objectName().toStdString(), "SELECTITEMANDWEEKDLG");
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Select Week and Session Type");
    // A step holds an action and the state expected after it. The steps build on one another, so
    // moving or removing one changes what the later ones should find.
    struct Step {
      const char* what;
      std::function<void()> act;
      const char* week;
      std::vector<std::string> list;
      const char* selected;
      bool listEnabled;
      bool okEnabled;
    } steps[] = {
        {"opened",
         [] {},
         "Mon 13 Jan 2025 - Sun 19 Jan 2025",
         {"After School Care", "Before School Care"},
         "",
         true,
         false},
        {"ASC chosen",
         [list] { list->setCurrentRow(0); },
         "Mon 13 Jan 2025 - Sun 19 Jan 2025",
         {"After School Care", "Before School Care"},
         "After School Care",
         true,
         true},
        {"next week keeps ASC",
         [&] { click(103); },
         "Mon 20 Jan 2025 - Sun 26 Jan 2025",
         {"After School Care"},
         "After School Care",
         true,
         true},
        {"a week without bookings",
         [&] { click(103); },
         "Mon 27 Jan 2025 - Sun 2 Feb 2025",
         {},
         "",
         true,
         false},
        {"all types of an empty week",
         [all] { all->click(); },
         "Mon 27 Jan 2025 - Sun 2 Feb 2025",
         {},
         "",
         false,
         false},
        {"back to a week with bookings",
         [&] {
           // Two weeks back from 27 January is 13 January. The box for all types is still ticked,
           // so OK is enabled with nothing selected, and the earlier choice of ASC, lost in the
           // empty week, does not return.
           click(102);
           click(102);
         },
         "Mon 13 Jan 2025 - Sun 19 Jan 2025",
         {"After School Care", "Before School Care"},
         "",
         false,
         true},
        {"all types unticked",
         [all] { all->click(); },
         "Mon 13 Jan 2025 - Sun 19 Jan 2025",
         {"After School Care", "Before School Care"},
         "",
         true,
         false},
        {"week before: BSC only",
         [&] { click(102); },
         "Mon 6 Jan 2025 - Sun 12 Jan 2025",
         {"Before School Care"},
         "",
         true,
         false},
        {"BSC chosen",
         [list] { list->setCurrentRow(0); },
         "Mon 6 Jan 2025 - Sun 12 Jan 2025",
         {"Before School Care"},
         "Before School Care",
         true,
         true},
    };
    // The rule behind the table: OK needs a week with at least one type, and either a selected
    // type or the box for all types ticked. The list is disabled exactly while that box is ticked.
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.act();
      EXPECT_EQ(week(), step.week);
      EXPECT_EQ(ListTexts(dlg), step.list);
      EXPECT_EQ(SelectedText(dlg), step.selected);
      EXPECT_EQ(list->isEnabled(), step.listEnabled);
      EXPECT_EQ(ok->isEnabled(), step.okEnabled);
    }
    // The last step left the week of 6 January with BSC selected, and the report below must use
    // that choice rather than the week the dialog opened with.
    ok->click();
  });
  SelectReport(25);
  Preview();
  std::string text = PreviewText();
  // Child 16 has the only BSC booking of that week, on Monday 6 January, hence one row with M and
  // a total of 1.
  EXPECT_TRUE(
      InOrder(text, {"Children Booked in Week", "6-Jan-25 to 12-Jan-25", "Before School Care",
                     "Child Mo Tu W Th Fr Comments", "Green, Fay M", "Total for Session Type: 1"}));
  EXPECT_TRUE(NoneOf(text, {"After School Care", "Green, Gus"}));
  CloseAllPreviews();

  // Report 25 is still selected, so Preview asks again; cancelling must open no preview.
  Modals().Then([](QWidget* dlg) { GetDlgItem<QPushButton>(dlg, 2)->click(); });
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(BookedInWeekTest, EveryTypeOnItsOwnPagesWithMarksBlankRowsAndItsTotal) {
  // The week is left as the dialog opens it, 13 to 19 January.
  Modals().Then([](QWidget* dlg) {
    GetDlgItem<QCheckBox>(dlg, 105)->click();
    GetDlgItem<QPushButton>(dlg, 1)->click();
  });
  SelectReport(25);
  Preview();
  ASSERT_EQ(Previews().size(), 1u);
  const std::vector<std::string> pages = PreviewPages(Previews()[0]);
  // Two pages for three session types: VAC has just a cancelled booking and gets no page.
  ASSERT_EQ(pages.size(), 2u);
  // Names in byte order (capitals first), an inactive child named, a child
  // booked Monday and Wednesday on one row, a cancelled booking left out.
  EXPECT_TRUE(InOrder(pages[0], {"13-Jan-25 to 19-Jan-25", "After School Care", "Brown, Cy (Jo) T",
                                 "Brown, Cy (Kate) F", "Gone, Eve M", "Lee, Ann M W",
                                 "adams, Zed T", "Total for Session Type: 5"}));
  // Dot's booking has status 4, and the Greens are booked at BSC, so they belong on the other
  // page. The total of 5 on this page counts children, not bookings: Ann's two days count once.
  EXPECT_TRUE(NoneOf(pages[0], {"Dot", "Green"}));
  EXPECT_TRUE(InOrder(pages[1], {"Before School Care", "Green, Fay M", "Green, Gus T",
                                 "Total for Session Type: 2"}));
  // Both pages have 38 ruled rows although they list five and two children; blank rows fill the
  // rest.
  EXPECT_EQ(RowsPerPage(*Previews()[0]), (std::vector<int>{38, 38}));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(BookedInWeekTest, GradeVariantShowsEachActiveChildsClassCutToTen) {
  // 65 more graded children, so the grades fill a second block; the last
  // is booked.
  Script(
      "WITH RECURSIVE n(i) AS (SELECT 300 UNION ALL SELECT i + 1 FROM n WHERE i < 364) "
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active, DuplicateName, Grade) "
      "SELECT i, 4, 'Kid', 'Zz' || i, 1, 0, 'Year 6' FROM n;"
      "UPDATE Child SET Grade = 'Year 3' WHERE ChildID = 10;"
      "UPDATE Child SET Grade = '' WHERE ChildID = 12;"
      "UPDATE Child SET Grade = 'Kindergarten' WHERE ChildID = 13;"
      "UPDATE Child SET Grade = 'Year 2' WHERE ChildID = 15;");
  // Child 364 has the highest number of the added children, so its grade is found only if the
  // lookup reaches past the first block.
  Book(15, 2, 364, 1);
  Modals().Then([](QWidget* dlg) {
    GetDlgItem<QCheckBox>(dlg, 105)->click();
    GetDlgItem<QPushButton>(dlg, 1)->click();
  });
  SelectReport(43);
  Preview();
  const std::string text = PreviewText();
  // "Kindergarten" is cut to its first ten letters, "Kindergart". Child 12 has an empty grade and
  // child 15 is inactive, so both rows go without one. BSC now totals 3 with the added child.
  EXPECT_TRUE(InOrder(
      text,
      {"Children Booked in Week", "After School Care", "Child Grade Mo Tu W Th Fr Comments",
       "Brown, Cy (Jo) T", "Brown, Cy (Kate) Kindergart F", "Gone, Eve M", "Lee, Ann Year 3 M W",
       "adams, Zed T", "Total for Session Type: 5", "Before School Care", "Green, Fay M",
       "Green, Gus T", "Zz364, Kid Year 6 W", "Total for Session Type: 3"}));
  // Year 2 was given to the inactive child alone, so its absence shows that the grade is withheld.
  // "Kindergarte" would appear if eleven or more letters were printed.
  EXPECT_TRUE(NoneOf(text, {"Year 2", "Kindergarte"}));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(BookingStatsTest, ChildrenAtSessionsListsEachChildPerSessionTypeByFamily) {
  Book(6, 1, 10, 1);
  Book(7, 1, 10, 2);
  // Unlike the week report, this one counts a status 4 booking: it is the whole of Zed's row, "Lee
  // Zed adams 1".
  Book(8, 1, 11, 4);
  Book(6, 1, 12, 1);
  Book(6, 2, 10, 1);
  Book(9, 2, 13, 3);
  Book(20, 1, 14, 1);  // after the range
  Script("UPDATE Child SET Grade = 'Year 2' WHERE ChildID = 10;");
  // Rows follow the family name, which puts Zed adams under Lee after Ann. The ASC total of 4 is 1
  // + 2 + 1 bookings for three children. Each session type counts on its own, so Ann is counted
  // again under BSC.
  EXPECT_TRUE(
      InOrder(PreviewOf(23, "06/01/2025", "12/01/2025"),
              {"Children at Sessions", "Between 6 January 2025 and 12 January 2025",
               "After School Care Grade Bookings", "Brown Cy Brown 1", "Lee Ann Lee Year 2 2",
               "Lee Zed adams 1", "Total different children booked: 3", "Total bookings: 4",
               "Before School Care", "Brown Cy Brown 1", "Lee Ann Lee Year 2 1",
               "Total different children booked: 2", "Total bookings: 2"}));

  // With two sites each session type carries its site's abbreviation.
  Script(
      "UPDATE Locations SET SiteAbbrev = 'MAIN';"
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (2, 'East', "
      "'EAST', 1);");
  const std::string text = PreviewOf(23, "06/01/2025", "12/01/2025");
  EXPECT_TRUE(InOrder(text, {"MAIN - After School Care", "MAIN - Before School Care"}));
  EXPECT_TRUE(NoneOf(text, {"Dot"}));

  Modals().Then(EnterRange("01/03/2025", "31/03/2025"));
  Modals().Then(PressOk);
  // Report 23 is still selected from the call above, so Preview needs no new choice.
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No bookings in period");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// Statuses 2, 3, 5 and 9 count as absences; 0 and 1 do not, so child 11 has no row. Child 10 gets
// 2 from three bookings, and child 13 gets 2 from statuses 5 and 9.
TEST_F(BookingStatsTest, AbsenceCountsCountEveryStatusAboveOnePerChild) {
  Book(6, 1, 10, 2);
  Book(7, 1, 10, 2);
  Book(8, 1, 10, 1);
  Book(6, 1, 12, 3);
  Book(6, 1, 13, 5);
  Book(7, 1, 13, 9);
  Book(6, 1, 11, 1);
  Book(7, 1, 11, 0);
  Book(13, 1, 11, 2);  // after the range
  const std::string text = PreviewOf(31, "06/01/2025", "12/01/2025");
  EXPECT_TRUE(InOrder(
      text, {"ALPHA CARE", "Absence Counts", "6/01/2025 - 12/01/2025", "Child Name Absences",
             "Brown, Cy 1", "Brown, Cy 2", "Lee, Ann 2", "Total children with absences: 3"}));
  EXPECT_TRUE(NoneOf(text, {"adams"}));

  Modals().Then(EnterRange("13/01/2025", "19/01/2025"));
  Modals().Then(PressOk);
  // This must run before Preview. The week holds one absence, on 13 January, and turning it into
  // status 1 leaves nothing to report.
  Script("UPDATE Bookings SET Status = 1;");
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No absences in entered period");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// Fee schedules for both session types and present bookings in the week of
// 6 January: ASC 15:00-18:00, BSC 7:00-8:30.
class HoursOfCareTest : public BookingStatsTest {
 protected:
  // Times are seconds since midnight: 54000 is 15:00 and 64800 is 18:00, three hours; 25200 to
  // 30600 is 7:00 to 8:30, one and a half. The fee schedules take effect a year before the
  // bookings, so they apply to them.
  void SetUp() override {
    BookingStatsTest::SetUp();
    Script(Format(
        "UPDATE SessionTypes SET StartTime = 54000, EndTime = 64800 WHERE SessTypeID = 1;"
        "UPDATE SessionTypes SET StartTime = 25200, EndTime = 30600 WHERE SessTypeID = 2;"
        "INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
        "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
        "ChildCountBasis, PermChild1, PermChild2, CasChild1, CasChild2) VALUES (1, %d, 1, 54000, "
        "64800, 1, 3.0, 2, 1, 2, 1, 30, 27, 33, 30), (2, %d, 2, 25200, 30600, 1, 1.5, 2, 1, 2, 1, "
        "15, 14, 16, 15);",
        EncodeDayNo(2024, 1, 1), EncodeDayNo(2024, 1, 1)));
    // Four bookings, which become four charge rows: three at ASC for 3 x 3 = 9 hours and one at
    // BSC for 1.5 hours.
    Book(6, 1, 10, 1);
    Book(6, 1, 12, 1);
    Book(7, 1, 11, 1);
    Book(6, 2, 16, 1);
  }

  // Read from the database, so it shows whether charges were really written, whatever the page
  // displays.
  int ChargeRows() {
    auto rs = Gateway().GetRecordset("SELECT Count(*) FROM BookingCharges");
    return rs->Fields()[0].AsInteger();
  }

  // Preview of the week with the answer to the charges question.
  void Launch(bool agree) {
    // Works only while families remain uncharged: otherwise the question does not come and its
    // answer stays queued. When agreed to, the run goes on after Preview returns, so the caller
    // must wait with WaitForRunEnd.
    Modals().Then(EnterRange("06/01/2025", "10/01/2025"));
    Modals().Then([agree](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      box->button(agree ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    SelectReport(26);
    Preview();
  }

  bool WaitForRunEnd() {
    // The run is over when both the progress form and the invoicing object are gone. Events are
    // handled meanwhile, and the result is false if the time limit passes first.
    return RunLoopUntil([this] { return !Page()->ChargesForm && !Page()->Invoicing; }, 30000);
  }

  // Three parents for four booked children, because children 10 and 11 belong to the same family.
  const std::string kQuestion =
      "Booking Charges Not Ready|There are 3 parents that have not been charged up to "
      "10/01/2025.\n\nDo you want to do this now?";
};

TEST_F(HoursOfCareTest, ChargesTheUnchargedFamiliesFirstThenReportsTheirHours) {
  Launch(false);
  EXPECT_EQ(SeenBoxes().back(), kQuestion);
  EXPECT_EQ(ChargeRows(), 0) << "Cancel starts nothing";
  EXPECT_FALSE(Page()->ChargesForm);
  EXPECT_TRUE(Page()->CanLeave(false));
  EXPECT_TRUE(Previews().empty());

  Launch(true);
  ASSERT_TRUE(Page()->ChargesForm);
  EXPECT_EQ(Page()->ChargesForm->windowTitle().toStdString(), "Creating Booking Charges ...");
  EXPECT_FALSE(Page()->CanLeave(false)) << "not while the charges are made";
  Preview();  // asks nothing while the charges are made
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_TRUE(Page()->CanLeave(false));
  EXPECT_EQ(ChargeRows(), 4);
  std::string text = PreviewText();
  // ASC has 3 bookings in 2 sessions, an average of 1.5. The period adds up to 3 sessions, 4
  // bookings and 9 + 1.5 = 10.5 hours.
  EXPECT_TRUE(InOrder(text, {"Hours of Care for Period", "6/01/2025 to 10/01/2025", "ALPHA CARE",
                             "NO OF TOTAL AVERAGE TOTAL", "SESSIONS BOOKINGS BOOKINGS HOURS",
                             "After School Care 2 3 1.5 9", "Before School Care 1 1 1.0 1.5",
                             "Totals For Period: 3 4 10.5"}));
  EXPECT_TRUE(NoneOf(text, {"Totals For Location:", "Main Site"}));
  CloseAllPreviews();

  // Nothing left to charge: the report at once; two sites group by site.
  Script(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (2, 'East', "
      "'EAST', 1);");
  // Only the range is answered: every family is charged by now, so a question here would count as
  // unexpected.
  Modals().Then(EnterRange("06/01/2025", "10/01/2025"));
  Print();
  ASSERT_EQ(Printed().size(), 1u);
  EXPECT_TRUE(InOrder(Printed()[0][0],
                      {"Main Site", "After School Care 2 3 1.5 9", "Before School Care 1 1 1.0 1.5",
                       "Totals For Location: 3 4 10.5", "Totals For Period: 3 4 10.5"}));
  // Two windows for the refused launch, two for the accepted one and one range dialog for
  // printing; the Preview during the run added none.
  EXPECT_EQ(Modals().Seen().size(), 5u);
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(HoursOfCareTest, ACancelledRunReportsNothingAndAFailedRunSaysWhy) {
  // Cancelled while the first family is charged.
  Gate().Hold(OperationNamed("PrepareOneInvoice"));
  Launch(true);
  ASSERT_TRUE(Page()->ChargesForm);
  // Waits until the operation is really being held, so the cancel arrives in the middle of the
  // run.
  ASSERT_TRUE(Gate().WaitHeld(1));
  // The click comes before the release; the other way round, the run could go on to further
  // families before it is cancelled.
  Page()->ChargesForm->btnCancel->click();
  Gate().Release();
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Seen().size(), 2u) << "no message after a cancelled run";

  Gate().Fail(OperationNamed("PrepareOneInvoice"), "Family cannot be charged");
  Launch(true);
  // Can be queued after Launch because the failure is shown later, while the event loop runs in
  // the waits below.
  Modals().Then(PressOk);
  ASSERT_TRUE(WaitForRunEnd());
  // The error box may come after the run has ended, so this waits for it: two windows from each
  // launch and the box make five.
  RunLoopUntil([this] { return Modals().Seen().size() == 5; });
  EXPECT_EQ(Modals().Seen().back().title, "Prepare Invoices Error");
  EXPECT_NE(Modals().Seen().back().text.find("Family cannot be charged"), std::string::npos);
  EXPECT_TRUE(Previews().empty());
  EXPECT_TRUE(Page()->CanLeave(false));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST(ChildGradeListTest, FindsByChildIDAcrossBlocksAndRefusesMisuse) {
  TChildGradeList grades;
  EXPECT_THROW(grades.Find({1, ""}), EListError);
  grades.SetCompare(TChildGradeList::CompareByChildID);
  EXPECT_EQ(grades.Find({1, ""}), -1) << "an empty list";
  // Fifty even numbers from 200 down to 102, added in descending order so that the list has to
  // sort them itself.
  for (int id = 200; id > 100; id -= 2) {
    grades.Add({id, "G" + std::to_string(id)});
  }
  // Thirty odd numbers from 3 to 61, all below the first batch, so they belong in front of entries
  // already there.
  for (int id = 1; id <= 30; ++id) {
    grades.Add({id * 2 + 1, "odd"});
  }
  EXPECT_EQ(grades.Count(), 80);
  // 80 entries need a second block of 64, so the searches below cross a block boundary.
  EXPECT_EQ(grades.Capacity(), 128);
  TChildGrade found;
  grades.Get(grades.Find({102, ""}), found);
  EXPECT_EQ(found.Grade, "G102");
  grades.Get(grades.Find({61, ""}), found);
  EXPECT_EQ(found.Grade, "odd");
  // 100 falls in the gap between 61 and 102, so this is a miss inside the range of the list, not
  // beyond its ends.
  EXPECT_EQ(grades.Find({100, ""}), -1);
  // Position 0 holds the smallest number, although it was the 51st to be added.
  grades.Get(0, found);
  EXPECT_EQ(found.ChildID, 3);
  // With 80 entries the valid positions are 0 to 79, so the checks try the first one outside at
  // either end.
  EXPECT_THROW(grades.Get(80, found), EListError);
  EXPECT_THROW(grades.Get(-1, found), EListError);
}

}  // namespace
}  // namespace qb::test
