// The child listings of the reports page as they print: flagged notes,
// active children's names, birthdays and dates of birth, read back from
// the preview over the fixture's hand-counted service.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include "reports/reports_fixture.h"
#include "shell/controls/dialog_items.h"

namespace qb::test {
namespace {

// Drives the child listings through the reports page and compares the printed text with rows
// worked out by hand from the fixture. Reports 21, 29, 9 and 10 print without asking, while 14 and
// 19 open a dialog whose answer must be queued before Preview. The table-driven tests close their
// previews after each case, so the next case reads its own text. Empty results differ by report:
// the active list still prints with a total of 0, but birthdays give a message and no preview.
TEST_F(ReportsPageTest, FlaggedNotesListEachChildOnceWithItsNotesNewestFirst) {
  struct Case {
    int state;
    const char* title;
    Texts inOrder;
    Texts absent;
    // Times "Notes:" must occur. The medical report shows three notes, Bee sting, Nuts and Asthma,
    // but Nuts carries no text, which leaves 2.
    size_t noteTexts;
  } cases[] = {
      {21,
       "Medical Notes",
       {"Medical Notes", "Report Date: 15 January 2025", "ALPHA CARE", "Zed adams", "2/01/2024",
        "Bee sting", "Notes: EpiPen in office", "Ann Lee", "20/11/2024 Nuts", "5/03/2024 Asthma",
        "Notes: Uses a puffer", "before sport"},
       {"Cy Brown", "Custody", "Eve", "Hay fever"},
       2},
      {29,
       "Priority Notes",
       {"Priority Notes", "ALPHA CARE", "Cy Brown", "1/12/2024 Custody", "Notes: Only Jo collects"},
       {"Ann Lee", "Zed", "Asthma", "Bee sting"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SelectReport(c.state);
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(InOrder(text, c.inOrder));
    EXPECT_TRUE(NoneOf(text, c.absent));
    EXPECT_EQ(Occurrences(text, "Notes:"), c.noteTexts) << "a note without text has no text band";
    // Only one of the two names belongs to each report, so the sum is 1 in both cases: Ann for
    // medical notes, where her two notes share one heading, and Cy for priority notes.
    EXPECT_EQ(Occurrences(Squeezed(text), "Cy Brown") + Occurrences(Squeezed(text), "Ann Lee"), 1u)
        << "each child once";
    CloseAllPreviews();
  }
  EXPECT_TRUE(Modals().Seen().empty());
}

TEST_F(ReportsPageTest, ActiveChildrenByNameIgnoringCaseWithParentsForDuplicateNames) {
  SelectReport(9);
  Preview();
  const std::string text = PreviewText();
  // "adams" comes before "Brown" only when case is ignored; by character code it would follow
  // "Lee". The parent's name is added just to the two children called Cy Brown, to tell them
  // apart.
  EXPECT_TRUE(InOrder(text, {"Active Children", "Alpha Care", ", Dot", "adams, Zed",
                             "Brown, Cy (Jo)", "Brown, Cy (Kate)", "Green, Fay", "Green, Gus",
                             "Lee, Ann", "Total Active Children: 7", "15 Jan 25", "Page 1"}));
  EXPECT_TRUE(NoneOf(text, {"Gone"}));
  CloseAllPreviews();

  Script("UPDATE Child SET Active = 0;");
  Print();
  // Stops the test here if nothing was printed, since the next line indexes the first page of the
  // first job. With no active child left the report still prints a page.
  ASSERT_EQ(Printed().size(), 1u);
  EXPECT_TRUE(InOrder(Printed()[0][0], {"Active Children", "Total Active Children: 0"}));
  EXPECT_TRUE(Previews().empty());
}

TEST_F(ReportsPageTest, BirthdaysInARangeInBirthdayOrderWithTheAgeReached) {
  struct Case {
    const char* first;
    const char* last;
    Texts inOrder;
    Texts absent;
  } cases[] = {
      // Across the new year: 25 December from the first day's year, 2 January
      // from the last day's; an inactive child and one whose birth date is 0
      // stay out.
      {"20/12/2024",
       "10/01/2025",
       {"Birthdays", "From 20-Dec-24 to 10-Jan-25", "Cy Brown Wednesday, 25 December 5",
        "Zed adams Thursday, 2 January 5"},
       {"Eve", "Gus", "Fay", "30 December"}},
      // Born 29 February: 1 March in a common year; turning 4 on 3 March
      // shows 4.
      {"25/02/2025",
       "05/03/2025",
       {"From 25-Feb-25 to 5-Mar-25", "Ann Lee Saturday, 1 March 9", "Dot Monday, 3 March 4"},
       {"Zed", "Cy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Modals().Then(EnterRange(c.first, c.last));
    SelectReport(14);
    Preview();
    const std::string text = PreviewText();
    // The age is the one reached on the birthday inside the range, not the age today: Ann, born
    // 29/02/2016, shows 2025 - 2016 = 9, and Dot, born 3/03/2021, shows 4.
    EXPECT_TRUE(InOrder(text, c.inOrder));
    EXPECT_TRUE(NoneOf(text, c.absent));
    CloseAllPreviews();
  }

  // Two answers in the order they are needed: the first fills in the range, the second closes the
  // message that no birthday was found.
  Modals().Then(EnterRange("01/08/2025", "02/08/2025"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|There are no birthdays in the selected date range.");
  Modals().Then([](QWidget* dlg) { GetDlgItem<QPushButton>(dlg, 2)->click(); });
  Preview();
  EXPECT_TRUE(Previews().empty());
  // Two ranges that print, the empty range with its message box, and the cancelled dialog: 2 + 2 +
  // 1 = 5.
  EXPECT_EQ(Modals().Seen().size(), 5u);
  EXPECT_EQ(Modals().Unexpected(), 0) << testing::PrintToString(SeenBoxes());
}

TEST_F(ReportsPageTest, DatesOfBirthInTheChosenOrderWithAgeAndCRN) {
  struct Case {
    int orderId;  // 0: OK as the dialog opens
    Texts inOrder;
  } cases[] = {
      {0,
       {"Child Dates of Birth", "ALPHA CARE", "15 January 2025", "Child Name", "Date of Birth",
        "Child CRN", "Child ID", "Age", ", Dot 3/03/2021 14 3 yrs 10 mths", "adams, Zed",
        "Brown, Cy 25/12/2019", "Brown, Cy 15/06/2018",
        "Lee, Ann 29/02/2016 123-456-789A 10 8 "
        "yrs 10 mths"}},
      {102, {"adams, Zed", "Brown, Cy", "Brown, Cy", "Green, Fay 16", "Green, Gus 17", "Lee, Ann"}},
      {104,
       {"Lee, Ann", "adams, Zed", "Brown, Cy", "Brown, Cy", ", Dot", "Green, Fay", "Green, Gus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orderId);
    Modals().Then([&c](QWidget* dlg) {
      EXPECT_EQ(dlg->windowTitle().toStdString(), "Child Report");
      // Choice 103 is preset and lists by last name, which puts Dot first because hers is empty.
      // Choice 104 lists by child number, from Ann (10) to Gus (17).
      EXPECT_TRUE(GetDlgItem<QRadioButton>(dlg, 103)->isChecked());
      if (c.orderId != 0) {
        GetDlgItem<QRadioButton>(dlg, c.orderId)->click();
      }
      GetDlgItem<QPushButton>(dlg, 105)->click();
    });
    SelectReport(19);
    Preview();
    const std::string text = PreviewText();
    // Ages count whole months up to 15 January 2025: 3/03/2021 gives 3 years 10 months. In Ann's
    // row the 10 before "8 yrs" is her child number; Dot has no CRN, so her 14 directly follows
    // the birth date.
    EXPECT_TRUE(InOrder(text, c.inOrder));
    EXPECT_TRUE(NoneOf(text, {"Gone"}));
    CloseAllPreviews();
  }
  Modals().Then([](QWidget* dlg) { GetDlgItem<QPushButton>(dlg, 2)->click(); });
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(ReportsPageTest, FamilyDetailsOfEveryFamilyWithAnActiveChild) {
  SelectReport(10);
  Preview();
  const std::string text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Brown", "Jo Brown", "Cy Brown", "Custody", "Only Jo collects",
                             "Kate Brown", "Featherstonehaugh-Cholmondeley", "Dot", "Fay Green",
                             "Gus Green", "Lee, Mia & Tom", "1234 56789 0", "Ann Lee",
                             "29/02/2016 (8yr 10m)", "Uses a puffer", "Zed adams", "Bee sting"}));
  // The four families are those of Jo Brown, Kate Brown, Featherstonehaugh-Cholmondeley and Lee.
  EXPECT_EQ(Occurrences(text, "Contacts:"), 4u) << "a family without contacts keeps the label";
  // Eve belongs to the same family as Dot, Fay and Gus. The family prints because of those three,
  // but she and her note are left out.
  EXPECT_TRUE(NoneOf(text, {"Eve", "Hay fever"}));
  EXPECT_TRUE(Modals().Seen().empty());
}

}  // namespace
}  // namespace qb::test
