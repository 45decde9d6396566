/*
 * Pins how the sorted pointer list orders, finds, refuses and frees its items. Heap items made by
 * the fixture append their tag to a shared vector as they are destroyed, so the tests read from
 * that vector who freed what, and in which order. Searching by value needs a comparison set first;
 * without one the list only appends.
 */
#include "core/sorted_object_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qb {
namespace {

// An item that records its own destruction, so ownership can be checked.
struct Item {
  Item(int key, std::string tag, std::vector<std::string>* freed)
      : key(key), tag(std::move(tag)), freed(freed) {}
  ~Item() {
    // Null lets a stack probe end without leaving a trace among the freed tags.
    if (freed != nullptr) {
      freed->push_back(tag);
    }
  }
  int key;
  std::string tag;
  std::vector<std::string>* freed;
};

// Looks at the key alone, so items with different tags but one key count as equal. Comparing
// instead of subtracting keeps extreme keys from overflowing.
int ByKey(const Item* a, const Item* b) {
  return a->key < b->key ? -1 : (a->key > b->key ? 1 : 0);
}

class SortedObjectListTest : public ::testing::Test {
 protected:
  Item* Make(int key, const std::string& tag) { return new Item(key, tag, &freed); }
  std::vector<int> Keys(const TSortedObjectList<Item>& list) {
    std::vector<int> keys;
    for (const Item* item : list) {
      keys.push_back(item->key);
    }
    return keys;
  }
  // Belongs to the fixture and so outlives the lists local to a test body; their destructors can
  // still write here.
  std::vector<std::string> freed;
};

TEST_F(SortedObjectListTest, FindValueOnEmptyAndPastTheEnd) {
  TSortedObjectList<Item> list;
  list.SetCompare(ByKey);
  Item probe(5, "probe", nullptr);
  // Starts at -1 so that the 0 below proves the index is written even when nothing is found.
  int index = -1;
  EXPECT_FALSE(list.FindValue(&probe, index));
  EXPECT_EQ(index, 0);
  list.Add(Make(1, "a"));
  list.Add(Make(2, "b"));
  EXPECT_FALSE(list.FindValue(&probe, index));
  // Key 5 is above both 1 and 2, so the index is the place to insert, the end. IndexOfValue gives
  // -1 for the same miss.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.IndexOfValue(&probe), -1);
}

TEST_F(SortedObjectListTest, EqualItemsGoBeforeExistingOnesAndFindGivesTheFirst) {
  TSortedObjectList<Item> list;
  list.SetCompare(ByKey);
  list.Add(Make(3, "three"));
  list.Add(Make(2, "two-a"));
  list.Add(Make(1, "one"));
  list.Add(Make(2, "two-b"));
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 2, 2, 3}));
  // The second 2 is inserted at the lower bound, index 1, which pushes "two-a" to index 2.
  EXPECT_EQ(list[1]->tag, "two-b");
  Item* another = Make(2, "two-c");
  EXPECT_EQ(list.Add(another), 1);
  EXPECT_EQ(list[1], another);
  Item probe(2, "probe", nullptr);
  int index = -1;
  EXPECT_TRUE(list.FindValue(&probe, index));
  EXPECT_EQ(index, 1);
}

// Lists of every size up to a few thousand, with runs of equal keys: the
// search finds what std::lower_bound finds, through a plain function and
// through a callable that holds state.
TEST_F(SortedObjectListTest, SearchMatchesLowerBoundAtEverySize) {
  // 7, 8, 9, 511 and 4097 lie on or beside powers of two, where a halving search most easily slips
  // by one.
  for (int size : {1, 2, 3, 7, 8, 9, 100, 511, 4097}) {
    for (bool plain : {true, false}) {
      TSortedObjectList<Item> list;
      if (plain) {
        list.SetCompare(ByKey);
      } else {
        // The capture keeps this lambda from converting to a function pointer. With order at 1 it
        // sorts just as ByKey does.
        list.SetCompare([order = 1](const Item* a, const Item* b) { return order * ByKey(a, b); });
      }
      std::vector<int> keys;
      for (int i = 0; i < size; ++i) {
        keys.push_back(2 * (i / 3));  // 0, 0, 0, 2, 2, 2, ...
        list.Add(Make(keys.back(), "k"));
      }
      // Runs from below the first key to above the last. Only even keys are stored, so odd ones
      // are misses: size 7 holds 0, 0, 0, 2, 2, 2, 4, and key 3 must give index 6.
      for (int key = -1; key <= keys.back() + 1; ++key) {
        const auto at = std::lower_bound(keys.begin(), keys.end(), key);
        const bool present = at != keys.end() && *at == key;
        Item probe(key, "probe", nullptr);
        int index = -1;
        ASSERT_EQ(list.FindValue(&probe, index), present) << size << " " << key;
        ASSERT_EQ(index, at - keys.begin()) << size << " " << key;
      }
    }
  }
}

TEST_F(SortedObjectListTest, UniqueOwningListFreesTheRefusedItemAfterEvents) {
  std::vector<std::string> events;  // outlives the list: its destructor still fires OnDeleted
  TSortedObjectList<Item> list(true);
  list.SetUnique(true);
  list.SetCompare(ByKey);
  // Both handlers read the tag, so the refused item has to be alive until the second one returns.
  list.OnDuplicate = [&](TSortedObjectList<Item>&, Item* dup, Item* existing) {
    events.push_back("dup " + dup->tag + " of " + existing->tag);
  };
  list.OnDeleted = [&](TSortedObjectList<Item>&, Item* item) {
    events.push_back("deleted " + item->tag);
  };
  list.Add(Make(1, "first"));
  list.Add(Make(7, "seven"));
  // Add answers with the index of the item already there. The new item is destroyed before Add
  // returns, so a caller must not use its pointer afterwards.
  EXPECT_EQ(list.Add(Make(7, "again")), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"dup again of seven", "deleted again"}));
  EXPECT_EQ(freed, (std::vector<std::string>{"again"}));
}

TEST_F(SortedObjectListTest, UniqueNonOwningListNeitherAddsNorFrees) {
  TSortedObjectList<Item> list(false);
  list.SetUnique(true);
  list.SetCompare(ByKey);
  // These live on the stack, so a list that deleted them would be wrong; the shared vector would
  // show it.
  Item kept(4, "kept", &freed);
  Item refused(4, "refused", &freed);
  list.Add(&kept);
  EXPECT_EQ(list.Add(&refused), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], &kept);
  list.Clear();
  EXPECT_TRUE(freed.empty());
}

TEST_F(SortedObjectListTest, OwnershipOnDeleteClearRemoveAndExtract) {
  // Held by pointer so the list can be destroyed before the extracted item is.
  auto list = std::make_unique<TSortedObjectList<Item>>(true);
  Item* a = Make(1, "a");
  Item* b = Make(2, "b");
  Item* c = Make(3, "c");
  Item* d = Make(4, "d");
  list->Add(a);
  list->Add(std::unique_ptr<Item>(b));
  list->Add(c);
  list->Add(d);
  list->Delete(0);
  EXPECT_EQ(freed, (std::vector<std::string>{"a"}));
  // With "a" gone, "c" has moved from index 2 to 1, and Remove returns the index it had.
  EXPECT_EQ(list->Remove(c), 1);
  EXPECT_EQ(freed, (std::vector<std::string>{"a", "c"}));
  // Ownership passes to the caller, so the count of freed items stays at two.
  std::unique_ptr<Item> extracted = list->Extract(b);
  EXPECT_EQ(extracted.get(), b);
  EXPECT_EQ(freed.size(), 2u);
  list->Clear();
  EXPECT_EQ(freed, (std::vector<std::string>{"a", "c", "d"}));
  // Ending the list first shows that it no longer holds "b", which is freed only by the reset
  // after it.
  list.reset();
  extracted.reset();
  EXPECT_EQ(freed.back(), "b");
}

TEST_F(SortedObjectListTest, SettingCompareSortsAndRemovesDuplicatesKeepingTheFirst) {
  TSortedObjectList<Item> list;
  // Without a comparison there is nothing to tell duplicates by, so all five items are kept for
  // now.
  list.SetUnique(true);
  list.Add(Make(5, "5a"));
  list.Add(Make(3, "3a"));
  list.Add(Make(5, "5b"));
  list.Add(Make(1, "1a"));
  list.Add(Make(3, "3b"));
  std::vector<std::string> duplicates;
  list.OnDuplicate = [&](TSortedObjectList<Item>&, Item* dup, Item* existing) {
    duplicates.push_back(dup->tag + "/" + existing->tag);
  };
  // Equal items keep the order they were added in, giving 1a, 3a, 3b, 5a, 5b. The later one of
  // each pair is then reported and freed, in key order.
  list.SetCompare(ByKey);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(duplicates, (std::vector<std::string>{"3b/3a", "5b/5a"}));
  EXPECT_EQ(freed, (std::vector<std::string>{"3b", "5b"}));
}

TEST_F(SortedObjectListTest, UniqueSwitchAndCompareRemoval) {
  TSortedObjectList<Item> list;
  list.SetCompare(ByKey);
  list.SetUnique(true);
  list.SetUnique(false);
  list.Add(Make(2, "x"));
  list.Add(Make(2, "y"));
  EXPECT_EQ(list.Count(), 2);
  // Switching uniqueness on over a sorted list drops duplicates already in it, not just later
  // ones.
  list.SetUnique(true);
  EXPECT_EQ(list.Count(), 1);

  list.Add(Make(9, "nine"));
  // Removing the comparison leaves the items where they are; from then on 0 goes to the end.
  list.SetCompare(nullptr);
  EXPECT_FALSE(list.Sorted());
  list.Add(Make(0, "zero"));
  EXPECT_EQ(Keys(list), (std::vector<int>{2, 9, 0}));
}

TEST_F(SortedObjectListTest, Errors) {
  TSortedObjectList<Item> list;
  Item probe(1, "probe", nullptr);
  int index = 0;
  try {
    list.FindValue(&probe, index);
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Cannot use FindValue. No Compare function set.");
  }
  EXPECT_THROW(list.IndexOfValue(&probe), EListError);
  // Adding needs no comparison, unlike the searches above.
  EXPECT_EQ(list.Add(Make(4, "unsorted")), 0);
  try {
    list.Delete(3);
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (3)");
  }
  EXPECT_THROW(list.Items(-1), EListError);
  TSortedObjectList<Item> borrowed(false);
  borrowed.Add(&probe);
  // A list that does not own its items cannot hand one out as a unique_ptr, which would delete
  // this stack object.
  EXPECT_THROW(borrowed.Extract(0), EListError);
}

}  // namespace
}  // namespace qb
