/*
 * Checks that a list of inclusive number ranges stays sorted and free of overlaps as ranges are
 * added and removed, and that membership follows the listed bounds. Range packs a pair into one
 * value and Show turns the whole list back into text, so one string comparison covers the order,
 * the bounds and the number of ranges.
 */
#include "sessions/selection_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qb {
namespace {

using R = std::pair<int, int>;

std::string Show(const TSelectionList& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    text += i ? " " : "";
    text += std::to_string(TSelectionList::Lo(list.Items(i))) + ".." +
            std::to_string(TSelectionList::Hi(list.Items(i)));
  }
  return text;
}

uint32_t Range(R r) {
  return TSelectionList::MakeRange(static_cast<uint16_t>(r.first), static_cast<uint16_t>(r.second));
}

TEST(SelectionListTest, AddingAndRemovingRanges) {
  struct Case {
    std::vector<R> start;
    char op;  // '+' add, '-' remove
    R range;
    std::string result;
  };
  // Removing 4..9 from 3..5 8..12 15..16 trims the first range to 3..3 and the second to 10..12,
  // and leaves the third alone. The last case reaches 259, which does not fit in a byte, so a
  // bound cut to eight bits would show.
  const Case cases[] = {
      {{}, '+', {3, 5}, "3..5"},
      {{{3, 5}}, '+', {6, 8}, "3..5 6..8"},  // touching ranges stay apart
      {{{3, 5}, {10, 12}}, '+', {4, 11}, "3..12"},
      {{{3, 5}, {10, 12}}, '+', {7, 8}, "3..5 7..8 10..12"},
      {{{3, 5}, {10, 12}}, '+', {1, 1}, "1..1 3..5 10..12"},
      {{{3, 5}, {7, 8}, {10, 20}}, '+', {4, 12}, "3..20"},
      {{{3, 5}, {7, 8}, {14, 20}}, '+', {4, 12}, "3..12 14..20"},
      {{{3, 5}}, '+', {1, 9}, "1..9"},
      {{{3, 12}}, '-', {5, 7}, "3..4 8..12"},
      {{{3, 12}}, '-', {1, 20}, ""},
      {{}, '-', {1, 20}, ""},
      {{{3, 5}, {8, 12}, {15, 16}}, '-', {4, 9}, "3..3 10..12 15..16"},
      {{{3, 5}, {8, 12}}, '-', {6, 7}, "3..5 8..12"},
      {{{0, 259}}, '-', {0, 0}, "1..259"},
  };
  for (const Case& c : cases) {
    TSelectionList list;
    for (R r : c.start) {
      list.AddRange(Range(r));
    }
    if (c.op == '+') {
      list.AddRange(Range(c.range));
    } else {
      list.RemoveRange(Range(c.range));
    }
    EXPECT_EQ(Show(list), c.result)
        << Show(list) << " " << c.op << c.range.first << ".." << c.range.second;
  }
}

TEST(SelectionListTest, ContainsOnlyTheListedNumbers) {
  TSelectionList list;
  list.AddRange(Range({3, 5}));
  list.AddRange(Range({10, 12}));
  // Both bounds belong to their range; 7 falls in the gap between the two.
  const std::pair<int, bool> cases[] = {{2, false}, {3, true},  {5, true},  {7, false},
                                        {10, true}, {12, true}, {13, false}};
  for (auto [n, expected] : cases) {
    EXPECT_EQ(list.Contains(static_cast<uint16_t>(n)), expected) << n;
  }
  EXPECT_FALSE(TSelectionList().Contains(0));
}

}  // namespace
}  // namespace qb
