/*
 * Checks two integer lists, mainly the one that keeps its values in blocks of 512. Tests cross
 * block boundaries on purpose and compare the outcome with a std::vector, since values must keep
 * their order however they are spread. They also pin down how the sorted and unique settings
 * change adding, searching and the two text forms, and which exceptions bad indexes and bad text
 * raise.
 */
#include "core/integer_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/exception.h"

namespace qb {
namespace {

TIntegerList* SortedUnique(TIntegerList& list) {
  list.SetSorted(true);
  list.SetUnique(true);
  return &list;
}

TEST(IntegerListTest, BlocksGrowAndValuesCarryAcrossThem) {
  TIntegerList list;
  EXPECT_EQ(list.Capacity(), 512);
  // 513 values are one more than a block holds, so the last one, 512 × 10 = 5120, opens a second
  // block.
  for (int i = 0; i < 513; ++i) {
    list.Add(i * 10);
  }
  EXPECT_EQ(list.Capacity(), 1024);
  EXPECT_EQ(list[512], 5120);
  // Removing the first value pulls 5120 back into the first block. The emptied second block stays
  // allocated, so the capacity remains 1024.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 512);
  EXPECT_EQ(list[511], 5120);
  EXPECT_EQ(list.Capacity(), 1024);
  for (int i = 0; i < 512; ++i) {
    ASSERT_EQ(list[i], (i + 1) * 10);
  }

  TIntegerList full;
  for (int i = 0; i < 512; ++i) {
    full.Add(i);
  }
  // Inserting in front of a full block pushes its last value, 511, over into a new one.
  full.Insert(0, -1);
  EXPECT_EQ(full.Capacity(), 1024);
  EXPECT_EQ(full.Count(), 513);
  EXPECT_EQ(full[0], -1);
  EXPECT_EQ(full[512], 511);
}

TEST(IntegerListTest, InsertAndDeleteKeepOrderOverManyBlocks) {
  TIntegerList list;
  std::vector<int> model;
  for (int i = 0; i < 2000; ++i) {
    // The multiplication scatters positions over the list in a repeatable way, and the + 1 allows
    // inserting at the very end.
    const int index = (i * 7919) % (static_cast<int>(model.size()) + 1);
    list.Insert(index, i);
    model.insert(model.begin() + index, i);
  }
  for (int i = 0; i < 1500; ++i) {
    const int index = (i * 104729) % static_cast<int>(model.size());
    list.Delete(index);
    model.erase(model.begin() + index);
  }
  EXPECT_EQ(list.ToVector(), model);
  // 2000 values needed four blocks, and deleting down to 500 releases none of them: 4 × 512 =
  // 2048.
  EXPECT_EQ(list.Capacity(), 2048);
}

TEST(IntegerListTest, SortedAndUniqueAdd) {
  TIntegerList unique;
  SortedUnique(unique);
  EXPECT_EQ(unique.Add(5), 0);
  // Adding a value already present returns its existing index and leaves the list as it was.
  EXPECT_EQ(unique.Add(5), 0);
  EXPECT_EQ(unique.Add(-2), 0);
  EXPECT_EQ(unique.ToVector(), (std::vector<int>{-2, 5}));

  TIntegerList plain;
  plain.SetSorted(true);
  plain.Add(5);
  plain.Add(1);
  plain.Add(5);
  int index = -1;
  // The list is 1, 5, 5 here, and the search reports the first of the equal values.
  EXPECT_TRUE(plain.FindValue(5, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(plain.Count(), 3);
  // Turning unique on also removes duplicates that are already in the list.
  plain.SetUnique(true);
  EXPECT_EQ(plain.ToVector(), (std::vector<int>{1, 5}));
}

TEST(IntegerListTest, CustomCompareSortsDescending) {
  TIntegerList list;
  for (int v : {3, 9, 1}) {
    list.Add(v);
  }
  // The function returns a negative number when a belongs before b, so comparing in reverse gives
  // descending order. Setting it sorts the values already present.
  list.SetCompare([](int a, int b) { return b < a ? -1 : (b > a ? 1 : 0); });
  EXPECT_EQ(list.ToVector(), (std::vector<int>{9, 3, 1}));
  EXPECT_EQ(list.IndexOf(3), 1);
  // Without the function the list no longer counts as sorted, so FindValue refuses to search. The
  // values stay as 9, 3, 1, and IndexOf still finds 1 at index 2.
  list.SetCompare(nullptr);
  EXPECT_THROW(
      {
        int index;
        list.FindValue(3, index);
      },
      EListError);
  EXPECT_EQ(list.IndexOf(1), 2);
}

struct RangeCase {
  std::vector<int> values;
  const char* range;
  const char* comma;
};

TEST(IntegerListTest, RangeAndCommaText) {
  // Two neighbours are enough for a range, so 4 and 5 give "4..5". The last row holds both ends of
  // int, where stepping past the maximum to look for a neighbour would overflow.
  const RangeCase cases[] = {
      {{}, "", ""},
      {{4}, "4", "4"},
      {{4, 5}, "4..5", "4, 5"},
      {{-3, -2, 0}, "-3..-2, 0", "-3, -2, 0"},
      {{1, 2, 3, 5, 7, 8}, "1..3, 5, 7..8", "1, 2, 3, 5, 7, 8"},
      {{-2147483647 - 1, 2147483647}, "-2147483648, 2147483647", "-2147483648, 2147483647"},
  };
  for (const RangeCase& c : cases) {
    TIntegerList list;
    SortedUnique(list);
    for (int v : c.values) {
      list.Add(v);
    }
    EXPECT_EQ(list.RangeText(), c.range);
    EXPECT_EQ(list.GetCommaText(), c.comma);
    // The lists that read the text back are plain, so they show the order of the text itself,
    // unsorted by the list.
    TIntegerList back;
    back.AddRangeText(list.RangeText());
    EXPECT_EQ(back.ToVector(), c.values) << c.range;
    TIntegerList fromComma;
    fromComma.AddCommaText(list.GetCommaText());
    EXPECT_EQ(fromComma.ToVector(), c.values) << c.comma;
  }
}

TEST(IntegerListTest, LongRunsFillAcrossBlocks) {
  // Runs longer than a block, starting part way into one, in sorted and
  // unsorted lists; a run before the last value goes in value by value.
  TIntegerList sorted;
  SortedUnique(sorted);
  sorted.AddRangeText("5, 10..1300, 1302..2400, 7..11");
  TIntegerList unsorted;
  unsorted.AddRangeText("5, 10..1300, 1302..2400, 7..11");
  std::vector<int> expected{5};
  for (int v = 10; v <= 1300; ++v) {
    expected.push_back(v);
  }
  for (int v = 1302; v <= 2400; ++v) {
    expected.push_back(v);
  }
  std::vector<int> appended = expected;
  appended.insert(appended.end(), {7, 8, 9, 10, 11});
  // 10 and 11 are already present, so the sorted list gains just 7, 8 and 9 after the 5. They join
  // the run from 10, which gives 7..1300; the missing 1301 still splits the text.
  expected.insert(expected.begin() + 1, {7, 8, 9});
  EXPECT_EQ(sorted.ToVector(), expected);
  EXPECT_EQ(unsorted.ToVector(), appended);
  EXPECT_EQ(sorted.RangeText(), "5, 7..1300, 1302..2400");
}

TEST(IntegerListTest, RangeTextNeedsSortedUniqueList) {
  TIntegerList list;
  try {
    (void)list.RangeText();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot get RangeText on unsorted integer list.");
  }
  // The two conditions are checked in turn, sorting first, and even an empty list must meet both.
  list.SetSorted(true);
  try {
    (void)list.RangeText();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot get RangeText on integer list allowing duplicates.");
  }
}

TEST(IntegerListTest, ParsingAcceptsTheServerFormsAndRefusesTheRest) {
  // One, two or three dots all mean a range, and spaces around a comma are accepted.
  for (const char* text : {"1..5,7", "1.5,7", " 1..5, 7", "1...5,7"}) {
    TIntegerList list;
    list.AddRangeText(text);
    EXPECT_EQ(list.ToVector(), (std::vector<int>{1, 2, 3, 4, 5, 7})) << text;
  }
  TIntegerList reversed;
  // A range that runs backwards adds nothing and raises no error.
  reversed.AddRangeText("9..3");
  EXPECT_EQ(reversed.Count(), 0);

  TIntegerList partial;
  try {
    partial.AddCommaText("1,,2");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
  // Values go in as they are parsed, so those before the faulty part remain after the exception.
  EXPECT_EQ(partial.ToVector(), (std::vector<int>{1}));

  for (const char* bad : {"1 ..3", "x", "3..", "1,2x", "99999999999"}) {
    TIntegerList list;
    EXPECT_THROW(list.AddRangeText(bad), EConvertError) << bad;
  }
  TIntegerList trimmed;
  trimmed.AddCommaText(" 3 , 17,250 ");
  EXPECT_EQ(trimmed.GetCommaText(), "3, 17, 250");
}

TEST(IntegerListTest, SubsetAndIndexErrors) {
  TIntegerList small;
  TIntegerList big;
  EXPECT_TRUE(small.IsSubsetOf(big));
  big.AddCommaText("1, 2, 3");
  // Neither order nor sorting matters for the subset test, and an empty list is a subset of an
  // empty one.
  small.AddCommaText("3, 1");
  EXPECT_TRUE(small.IsSubsetOf(big));
  small.Add(4);
  EXPECT_FALSE(small.IsSubsetOf(big));
  // With three values, index 3 would append, so 5 lies beyond the last allowed position.
  EXPECT_THROW(big.Insert(5, 0), EListError);
  EXPECT_THROW(big.Delete(3), EListError);
  EXPECT_THROW(big.GetItem(-1), EListError);
  big.Clear();
  EXPECT_EQ(big.Count(), 0);
  // Unlike Delete, Clear brings the capacity back to a single block.
  EXPECT_EQ(big.Capacity(), 512);
}

TEST(SimpleIntegerListTest, SortedAddIgnoresPresentValues) {
  TSimpleIntegerList list;
  list.Add(8);
  list.Add(2);
  list.Add(8);
  EXPECT_EQ(list.GetCommaText(), "8, 2, 8");
  EXPECT_EQ(list.IndexOf(2), 1);
  // Sorting this list also makes it unique: 8, 2, 8 becomes 2, 8, and adding 8 again returns its
  // index 1.
  list.SetSorted(true);
  EXPECT_TRUE(list.GetSorted());
  EXPECT_EQ(list.GetCommaText(), "2, 8");
  EXPECT_EQ(list.Add(8), 1);
  EXPECT_EQ(list.IndexOf(8), 1);
  EXPECT_EQ(list.IndexOf(3), -1);
  EXPECT_EQ(TSimpleIntegerList().GetCommaText(), "");
}

}  // namespace
}  // namespace qb
