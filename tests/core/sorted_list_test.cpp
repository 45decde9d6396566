/*
 * Checks a list that keeps its items in the order of a compare function: what happens to
 * duplicates under each policy, what a change of policy does to items already there, and who frees
 * owned pointers.
 */
#include "core/sorted_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace qb {
namespace {

// Compares without subtracting, which could overflow for values far apart.
int Signed(int a, int b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

std::vector<int> Values(const TSortedList<int>& list) {
  return {list.begin(), list.end()};
}

TEST(SortedListTest, DuplicatePolicies) {
  TSortedList<int> ignore;
  ignore.SetCompare(Signed);
  int duplicates = 0;
  ignore.OnDuplicate = [&](TSortedList<int>&, int dup, int existing) {
    EXPECT_EQ(dup, existing);
    ++duplicates;
  };
  ignore.Add(3);
  ignore.Add(1);
  // Ignoring is the policy when none is set. Add then returns the index of the item already there:
  // 3 is at index 1 of {1, 3}.
  EXPECT_EQ(ignore.Add(3), 1);
  EXPECT_EQ(Values(ignore), (std::vector<int>{1, 3}));
  EXPECT_EQ(duplicates, 1);

  TSortedList<int> accept;
  accept.SetDuplicates(dupAccept);
  accept.SetCompare(Signed);
  accept.Add(2);
  accept.Add(2);
  EXPECT_EQ(Values(accept), (std::vector<int>{2, 2}));

  TSortedList<int> error;
  error.SetDuplicates(dupError);
  error.SetCompare(Signed);
  error.Add(255);
  try {
    error.Add(255);
    FAIL() << "no exception";
  } catch (const EListError& e) {
    // The item is shown in hexadecimal with at least three digits, so 255 appears as 0FF.
    EXPECT_STREQ(e.what(), "List does not allow duplicates ($0FF)");
  }
  EXPECT_EQ(error.Count(), 1);
}

TEST(SortedListTest, LeavingAcceptRemovesOrRaises) {
  TSortedList<int> list;
  list.SetDuplicates(dupAccept);
  list.SetCompare(Signed);
  for (int v : {4, 1, 4, 2}) {
    list.Add(v);
  }
  // The refused change must leave all four items in place; switching to dupIgnore then drops the
  // second 4.
  EXPECT_THROW(list.SetDuplicates(dupError), EListError);
  EXPECT_EQ(list.Count(), 4);
  list.SetDuplicates(dupIgnore);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 4}));

  TSortedList<int> accepting;
  accepting.SetDuplicates(dupAccept);
  try {
    accepting.RemoveDuplicates();
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(),
                 "RemoveDuplicates should not be called\r\nwith Duplicates property set to 1");
  }
}

struct Record {
  int key;
};

TEST(SortedListTest, OwnedRecordsAreFreedOnDeleteAndRefusal) {
  // Leak checking (ASan) shows a record that is not freed.
  TSortedList<Record*> list;
  list.SetOwnsItems(true);
  list.SetCompare([](Record* a, Record* b) { return Signed(a->key, b->key); });
  list.Add(new Record{2});
  list.Add(new Record{1});
  // The list frees the refused record itself, so the caller must not use that pointer again.
  EXPECT_EQ(list.Add(new Record{2}), 1);
  EXPECT_EQ(list.Count(), 2);
  list.Delete(0);
  // Delete frees the record, but Extract hands it over to the caller, who then has to delete it.
  Record* kept = list.Extract(0);
  EXPECT_EQ(kept->key, 2);
  delete kept;
}

}  // namespace
}  // namespace qb
