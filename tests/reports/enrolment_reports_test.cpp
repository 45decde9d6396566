// The enrolment listings of the reports page as they print, and the one-date
// dialog the formal enrolments report asks its day with.

#include <QCalendarWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"
#include "reports/reports_fixture.h"
#include "reports/ui/select_date_form.h"
#include "sessions/ui/date_picker.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb::test {
namespace {

// Checks what the day dialog accepts and what the incomplete, informal and formal enrolment
// reports print. The dialog tests build TSelectDateForm directly and read its date, button and
// calendar after each entry. The report tests seed tables through Script, pick a report by number
// and read the preview back as text. Where a run opens a dialog or a message, its answer is queued
// with Modals().Then before Preview is called. Rows made by Formal have enrolment type 1, which
// keeps them apart from the types 0 and 2 that SetUp inserts.
TEST(SelectDateForm, OKOnlyForADateThatExistsWithinTheYearsAllowed) {
  // A date of 0 marks an entry that must be refused, and the button and DateValid expectations are
  // derived from it. 31122099 and 01012100 are neighbouring days on either side of the upper
  // limit.
  const struct {
    const char* typed;
    int32_t date;
  } cases[] = {
      {"29022012", EncodeDayNo(2012, 2, 29)},
      {"31122099", EncodeDayNo(2099, 12, 31)},
      {"01011901", EncodeDayNo(1901, 1, 1)},
      {"31022012", 0},  // no 31 February, rather than 2 March
      {"29022013", 0},
      {"01011900", 0},
      {"01012100", 0},
      {"0101201", 0},  // the year not finished
      {"13", 0},
      {"00012012", 0},
      {"01132012", 0},
  };
  // The rows share one dialog, so each entry replaces the one before it. 31022012 follows the
  // valid 01011901, so its 0 also shows that an earlier good date is dropped.
  TSelectDateForm dlg(nullptr);
  dlg.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeDate(dlg, QString::fromUtf8(c.typed));
    EXPECT_EQ(dlg.Date, c.date);
    EXPECT_EQ(dlg.btnOK->isEnabled(), c.date != 0);
    EXPECT_EQ(dlg.DateValid, c.date != 0);
    // The calendar is compared only after a valid entry; where it stands after an invalid one is
    // left open.
    if (c.date != 0) {
      EXPECT_EQ(QDateToDayNo(dlg.MonthCalendar1->selectedDate()), c.date) << "calendar in step";
    }
  }
}

TEST(SelectDateForm, PresetShowsTheDayAndACalendarClickReplacesAnInvalidEntry) {
  TSelectDateForm dlg(nullptr);
  dlg.SetDate(EncodeDayNo(2025, 1, 15));
  dlg.show();
  EXPECT_EQ(dlg.edtDate->EditText().toStdString(), "15/01/2025");
  EXPECT_TRUE(dlg.btnOK->isEnabled());
  EXPECT_EQ(dlg.MonthCalendar1->selectedDate(), QDate(2025, 1, 15));
  EXPECT_EQ(dlg.MonthCalendar1->firstDayOfWeek(), Qt::Monday);

  // Four digits leave the year missing. The assertion stops the test if OK is still enabled,
  // because the click below would then prove nothing.
  TypeDate(dlg, QStringLiteral("3102"));
  ASSERT_FALSE(dlg.btnOK->isEnabled());
  // In Qt setSelectedDate does not emit clicked, so the signal of a real click is sent by hand
  // once the selection has moved.
  dlg.MonthCalendar1->setSelectedDate(QDate(2025, 2, 3));
  Q_EMIT dlg.MonthCalendar1->clicked(QDate(2025, 2, 3));
  EXPECT_EQ(dlg.Date, EncodeDayNo(2025, 2, 3));
  EXPECT_EQ(dlg.edtDate->EditText().toStdString(), "_3/02/2025");
  EXPECT_TRUE(dlg.btnOK->isEnabled());

  // A day before the 10th fills the mask from the right and stays valid.
  dlg.SetDate(EncodeDayNo(2025, 3, 4));
  EXPECT_EQ(dlg.edtDate->EditText().toStdString(), "_4/03/2025");
  EXPECT_EQ(dlg.Date, EncodeDayNo(2025, 3, 4));
  EXPECT_TRUE(dlg.btnOK->isEnabled());
}

class EnrolmentReportsTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    // EnrolType decides the listing: the two rows of type 0 print as incomplete, the one of type 2
    // as informal. The dates fill the placeholders in order: the parent's birth, child 10's start,
    // child 16's start and end, child 12's start. Child 16 is inserted after child 10 but starts
    // earlier, on 4 March against 1 July, so insertion order alone would not give the expected
    // listing.
    Script(Format(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'Main "
        "Site', 'MAIN', 2);"
        "UPDATE Parents SET DateOfBirth = %d, CustomerCRN = '987654321Z' WHERE ParentID = 1;"
        "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, EndDate, EnrolType, "
        "Status) VALUES (10, 1, 4, %d, 0, 0, 1), (16, 1, 0, %d, %d, 0, 1), (12, 1, 1, %d, 0, 2, "
        "2);",
        EncodeDayNo(1990, 5, 4), EncodeDayNo(2024, 7, 1), EncodeDayNo(2024, 3, 4),
        EncodeDayNo(2024, 12, 20), EncodeDayNo(2024, 8, 5)));
  }

  // A formal enrolment of the child at the funding.
  std::string Formal(int childID, int locationID, int careType, int32_t start, int32_t end,
                     int status, const char* id, const char* advance) {
    // The advance goes into the SQL unquoted, so it must be a number written as text, such as
    // "120.5". The id is placed between quotes and must not contain one.
    return Format(
        "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, EndDate, EnrolType, "
        "Status, FaCSIAEnrolmentID, AdvanceAmount) VALUES (%d, %d, %d, %d, %d, 1, %d, '%s', %s);",
        childID, locationID, careType, start, end, status, id, advance);
  }
};

TEST_F(EnrolmentReportsTest, IncompleteAndInformalEnrolmentsWithTheDetailsCCMSNeeds) {
  SelectReport(15);
  Preview();
  std::string text = PreviewText();
  // In start-date order; a child without a birth date and an enrolment
  // without an end date print empty dates; care type 0 is unknown.
  EXPECT_TRUE(InOrder(
      text, {"Incomplete Enrolments", "Child CRN", "Child DOB", "Parent DOB", "Parent CRN", "Care",
             "Site", "Start Date", "End Date", "Green, Fay UNK MAIN 4/03/2024 20/12/2024",
             "Lee, Ann 123-456-789A 29/02/2016 4/05/1990 987-654-321Z LDC MAIN "
             "1/07/2024"}));
  EXPECT_TRUE(NoneOf(text, {"Brown", "Informal"}));
  CloseAllPreviews();

  SelectReport(24);
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Informal Enrolments", "Brown, Cy 25/12/2019 ASC MAIN 5/08/2024"}));
  EXPECT_TRUE(NoneOf(text, {"Lee", "Green"}));
  CloseAllPreviews();

  // The incomplete enrolments stay in the table, so the empty message shows that they do not count
  // as informal.
  Script("DELETE FROM Enrolments WHERE EnrolType = 2;");
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|There are no Informal enrolments.");
  Script("DELETE FROM Enrolments;");
  SelectReport(15);
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|There are no incomplete enrolments.");
  // The two earlier previews were closed, so an empty list means that neither run without rows
  // opened one.
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(EnrolmentReportsTest, FormalEnrolmentsActiveOnTheDayByFundingWithUnacquittedAdvances) {
  const int32_t asAt = EncodeDayNo(2025, 1, 10);
  // Each of the last three rows fails one condition only, and its advance of 999 would upset the
  // totals if it slipped in. The others give 80 for ASC and 120.50 + 0 for LDC, 200.50 together.
  Script(Formal(10, 1, 4, asAt - 100, asAt, 3, "EN-ENDS", "120.5") +    // ends on the day
         Formal(11, 1, 4, asAt - 50, 0, 2, "EN-OPEN", "0") +            // no end
         Formal(12, 1, 1, asAt - 10, 0, 4, "EN-ASC", "80") +            // another funding
         Formal(13, 1, 4, asAt + 1, 0, 3, "EN-LATE", "999") +           // starts the day after
         Formal(14, 1, 4, asAt - 10, 0, 5, "EN-STATUS5", "999") +       // not active
         Formal(17, 1, 4, asAt - 10, asAt - 1, 3, "EN-ENDED", "999"));  // ended the day before
  Modals().Then(EnterReportDay("10012025"));
  SelectReport(27);
  Preview();
  const std::string text = PreviewText();
  // One site: the funding is named by its care-type code alone.
  EXPECT_TRUE(InOrder(text, {"Formal Enrolments",
                             "Active as at 10-Jan-2025",
                             "No.",
                             "Start Date",
                             "Child",
                             "Child CRN",
                             "Date of Birth",
                             "Enrolment ID",
                             "Advance",
                             "ASC",
                             "1",
                             "Brown, Cy",
                             "EN-ASC",
                             "$80.00",
                             "Unaquitted enrolment advances for funding: $80.00",
                             "LDC",
                             "1",
                             "Lee, Ann 123-456-789A 29/02/2016 EN-ENDS $120.50",
                             "2",
                             "adams, Zed",
                             "EN-OPEN",
                             "$0.00",
                             "Unaquitted enrolment advances for funding: $120.50",
                             "Total Unaquitted Enrolment Advances: $200.50",
                             "Total Enrolments: 3"}));
  EXPECT_TRUE(NoneOf(text, {"EN-LATE", "EN-STATUS5", "EN-ENDED", "continued"}));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(EnrolmentReportsTest, AFundingGroupOverPagesIsNamedAgainAndKeepsItsNumbering) {
  // The recursive query makes children 101 to 170, named Kid1 to Kid70, enough to run past one
  // page.
  Script(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (2, 'East', "
      "'EAST', 2);"
      "WITH RECURSIVE N(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM N WHERE k < 70) INSERT INTO "
      "Child (ChildID, ParentID, FirstName, LastName, Active) SELECT 100 + k, 1, 'Kid' || k, "
      "'Many', 1 FROM N;");
  std::string formal;
  const int32_t start = EncodeDayNo(2024, 1, 1);
  for (int k = 1; k <= 70; ++k) {
    // Each child starts a day after the one before, so start order is Kid1, Kid2 and so on. By
    // name as text, Kid10 would come before Kid2 and the numbering check below would fail.
    formal += Formal(100 + k, 2, 4, start + k, 0, 3, "EN-MANY", "1");
  }
  formal += Formal(10, 1, 1, start, 0, 3, "EN-MAIN", "0");
  Script(formal);
  // The click is posted with a zero timer so that it runs from the event loop. Nothing is typed,
  // so the report takes the day already in the dialog, printed below as 15-Jan-2025.
  Modals().Then([](QWidget* modal) {
    QTimer::singleShot(0, qobject_cast<TSelectDateForm*>(modal)->btnOK, &QPushButton::click);
  });
  SelectReport(27);
  Preview();
  ASSERT_EQ(Previews().size(), 1u);
  const std::vector<std::string> pages = PreviewPages(Previews()[0]);
  ASSERT_GE(pages.size(), 2u);
  // Two sites: each funding is named by its site and code.
  EXPECT_TRUE(
      InOrder(pages[0], {"Main Site - ASC", "1", "Lee, Ann", "East - LDC", "1", "Many, Kid1"}));
  EXPECT_TRUE(NoneOf(pages[0], {"continued"}));
  EXPECT_TRUE(InOrder(pages[1], {"Active as at 15-Jan-2025", "East - LDC (continued)"}));
  const std::string last = pages.back();
  EXPECT_TRUE(InOrder(last, {"70", "Many, Kid70", "$70.00", "Total Enrolments: 71"}));
  // Numbering goes on from the first page: the page's first row is numbered
  // after the rows of the group before it.
  const std::vector<std::string> rows = LinesWith(pages[1], "Many, Kid");
  ASSERT_FALSE(rows.empty());
  const std::string row = Squeezed(rows.front());
  // If the first page held 30 of these children, the second page would have to open with row 31
  // and Kid31.
  const std::string expected = std::to_string(Occurrences(pages[0], "Many, Kid") + 1);
  EXPECT_EQ(row.substr(0, row.find(' ')), expected) << row;
  // The space after the number keeps a shorter one from matching the start of a longer one, as
  // Kid3 would in Kid31.
  EXPECT_NE(row.find("Many, Kid" + expected + " "), std::string::npos) << row;
}

}  // namespace
}  // namespace qb::test
