/*
 * Checks the family rules that need no server: stepping through a list of family ids, the
 * navigator's state, sorting, search input and conditions, and the short texts of the summary.
 * Lists and names are built in memory and passed straight to the functions, mostly from tables of
 * cases with the expected result beside the input. No state is shared between the tests.
 */
#include <gtest/gtest.h>

#include "core/day_numbers.h"
#include "families/fam_summary.h"
#include "families/family_lists.h"
#include "families/find_family.h"

namespace qb {
namespace {

// Hands ownership to the caller. A temporary passed as *List({}) lives until the end of the full
// expression, long enough for the call it is given to.
std::unique_ptr<TIntegerList> List(std::initializer_list<int32_t> values) {
  auto list = std::make_unique<TIntegerList>();
  for (int32_t v : values) {
    list->Add(v);
  }
  return list;
}

// Tags 1 to 4 go to the first, previous, next and last family, and stop at the ends: next from 9
// stays on 9. An id not in the list, such as 7, goes to the first family on next but stays put on
// previous. An empty list gives 0.
TEST(FamilyNavigationTest, ArrowsStepThroughTheList) {
  const auto nav = List({3, 5, 9});
  const auto empty = List({});
  struct Case {
    const TIntegerList* list;
    int32_t from;
    int tag;
    int32_t to;
  } cases[] = {
      {nav.get(), 5, 1, 3}, {nav.get(), 5, 2, 3},   {nav.get(), 3, 2, 3}, {nav.get(), 5, 3, 9},
      {nav.get(), 9, 3, 9}, {nav.get(), 5, 4, 9},   {nav.get(), 7, 3, 3}, {nav.get(), 7, 2, 7},
      {nav.get(), 0, 3, 3}, {empty.get(), 5, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NavigateFamilies(*c.list, c.from, c.tag), c.to) << c.from << " tag " << c.tag;
  }
}

// Parent 0 counts as one past the end, record 4 of 3, so only the way back is open. An unknown id
// such as 7 gives record 0, before the start, so only the way forward is.
TEST(FamilyNavigationTest, NavigatorShowsPositionAndCount) {
  const auto nav = List({3, 5, 9});
  struct Case {
    bool active;
    int32_t parent;
    const char* text;
    int recNum;
    bool back, forward;
  } cases[] = {
      {true, 3, "of 3 (Active)", 1, false, true}, {false, 5, "of 3", 2, true, true},
      {false, 9, "of 3", 3, true, false},         {false, 0, "of 3", 4, true, false},
      {false, 7, "of 3", 0, false, true},
  };
  for (const Case& c : cases) {
    const TNavigatorState s = NavigatorState(*nav, c.active, c.parent);
    EXPECT_EQ(s.CountText, c.text);
    EXPECT_EQ(s.RecNum, c.recNum) << c.parent;
    EXPECT_EQ(s.FirstPrevEnabled, c.back) << c.parent;
    EXPECT_EQ(s.NextLastEnabled, c.forward) << c.parent;
  }
}

// Family 4 is not active, so the walk goes back over 3 to 2. With no active family at all the
// result is 0.
TEST(FamilyNavigationTest, ActiveWalksBackThroughAllFamilies) {
  const auto all = List({1, 2, 3, 4, 5});
  const auto active = List({2, 5});
  EXPECT_EQ(ActiveFamilyFrom(*all, *active, 5), 5);
  EXPECT_EQ(ActiveFamilyFrom(*all, *active, 4), 2);
  EXPECT_EQ(ActiveFamilyFrom(*all, *active, 1), 2);  // none earlier: the first active
  EXPECT_EQ(ActiveFamilyFrom(*all, *List({}), 4), 0);
}

TEST(FamilyNavigationTest, AlphabeticalOrderFollowsTheNames) {
  TAccountNamesList names;
  for (auto [id, name] : {std::pair{1, "SMITH: "}, {2, "ADAMS: "}, {3, "SMITH: "}, {4, "Zed: "}}) {
    names.Add(std::make_unique<TAccountName>(TAccountName{id, name}));
  }
  names.SetCompare(&TAccountNamesList::CompareByParentID);
  // Starts in descending order, so the two SMITH families have to be swapped: equal names come out
  // by id, 1 before 3.
  auto list = List({4, 3, 2, 1});
  SortFamilies(*list, names, soAlphabetical);
  EXPECT_EQ(list->GetCommaText(), "2, 1, 3, 4");  // case counts: "Zed" after "SMITH"
  SortFamilies(*list, names, soOrderAdded);
  EXPECT_EQ(list->GetCommaText(), "1, 2, 3, 4");
}

// Separators are dropped and digits past the ninth ignored, so ten digits and a letter still pass.
// Too few digits, a missing letter or a lower-case one fail.
TEST(FindFamilyTest, CrnKeepsNineDigitsAndTheLetter) {
  struct Case {
    const char* typed;
    bool valid;
    const char* searched;
  } cases[] = {
      {"123-456-789A", true, "123456789A"},
      {"123 456 789 A", true, "123456789A"},
      {"12345678A", false, ""},
      {"123456789", false, ""},
      {"123456789a", false, ""},
      {"1234567890A", true, "123456789A"},
  };
  for (const Case& c : cases) {
    // The check rewrites its argument to the form searched for, so it needs a string of its own.
    std::string text = c.typed;
    EXPECT_EQ(CheckFindCRN(text), c.valid) << c.typed;
    if (c.valid) {
      EXPECT_EQ(text, c.searched);
    }
  }
}

// An apostrophe in the text is doubled inside the quotes, while a birth date is compared as a bare
// day number. Child fields go through a subquery, so the condition still selects parents.
TEST(FindFamilyTest, ConditionsQuoteTheTextAndNotTheDate) {
  EXPECT_EQ(FindFamilyCondition(fsParents, ffLastName, "O'NEIL"), "(Parents.LastName)='O''NEIL'");
  EXPECT_EQ(FindFamilyCondition(fsChildren, ffDateOfBirth, "37653"),
            "(Parents.ParentID) IN (SELECT DISTINCT Child.ParentID FROM Child WHERE "
            "((Child.Birthdate)=37653))");
  EXPECT_EQ(FindFamilyCondition(fsCustomerID, ffCRN, "A-1"), "(Parents.BPAYCustRef)='A-1'");
}

// A child born on 29 February turns a year older on 1 March in common years: still 0 on 28
// February 2021, 1 the day after. A birth day of 0 gives an empty text.
TEST(SummaryTextTest, AgesCountWholeYearsAroundLeapDays) {
  const int32_t leapBirth = EncodeDayNo(2020, 2, 29);
  struct Case {
    int32_t birth;
    int32_t today;
    const char* age;
  } cases[] = {
      {leapBirth, EncodeDayNo(2021, 2, 28), "0"},
      {leapBirth, EncodeDayNo(2021, 3, 1), "1"},
      {leapBirth, EncodeDayNo(2024, 2, 28), "3"},
      {leapBirth, EncodeDayNo(2024, 2, 29), "4"},
      {EncodeDayNo(2019, 6, 15), EncodeDayNo(2024, 6, 14), "4"},
      {EncodeDayNo(2019, 6, 15), EncodeDayNo(2024, 6, 15), "5"},
      {0, EncodeDayNo(2024, 6, 15), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AgeInYearsText(c.birth, c.today), c.age) << DayNoToText(c.today);
  }
}

// Leading blank lines and spaces are skipped, and a bare line feed ends the line as well as a CR
// LF pair. In the long note the fiftieth character is the space after "the", which is not kept,
// leaving 49.
TEST(SummaryTextTest, NoteFirstLine) {
  struct Case {
    const char* notes;
    const char* line;
  } cases[] = {
      {"Pays fortnightly\r\nby cheque", "Pays fortnightly"},
      {"Bare\nline feeds", "Bare"},
      {"\r\n\r\n  Starts late\r\nsecond", "Starts late"},
      {"", ""},
      {"A very long first line that goes on well past the fifty characters shown",
       "A very long first line that goes on well past the"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoteFirstLine(c.notes), c.line);
  }
}

}  // namespace
}  // namespace qb
