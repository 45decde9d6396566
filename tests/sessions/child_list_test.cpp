#include "sessions/child_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "session_children_fixture.h"

namespace qb {
namespace {

using test::SessionChildrenTest;

TEST(ChildListTest, NamingRuleCutsEachPartAndTheWhole) {
  const std::string last = "Smith";
  const std::string first = "Amy";
  const std::string long50 = std::string(60, 'L');
  EXPECT_EQ(ChildDisplayName(&last, &first), "Smith, Amy");
  EXPECT_EQ(ChildDisplayName(nullptr, &first), "<no last name>, Amy");
  EXPECT_EQ(ChildDisplayName(&last, nullptr), "Smith, ");
  const std::string cut = ChildDisplayName(&long50, &long50);
  EXPECT_EQ(cut.size(), 80u);
  EXPECT_EQ(cut.substr(0, 52), std::string(50, 'L') + ", ");
}

TEST_F(SessionChildrenTest, LoadersSelectNameAndFlagTheirChildren) {
  struct Case {
    const char* what;
    std::function<void(TVyDataModule&, TChildList&)> load;
    std::vector<int32_t> ids;
    bool readsNotes = false;
  };
  const Case cases[] = {
      {"session children",
       [](TVyDataModule& g, TChildList& l) { l.LoadSessionChildren(g, kDate, kType); },
       {12, 16},
       true},
      {"unbooked at site 1 and of no site",
       [](TVyDataModule& g, TChildList& l) { l.LoadUnbookedChildren(g, kDate, kType, 1); },
       {10, 11, 13, 15}},
      {"unbooked at site 2 and of no site",
       [](TVyDataModule& g, TChildList& l) { l.LoadUnbookedChildren(g, kDate, kType, 2); },
       {13}},
      {"unbooked of the whole service",
       [](TVyDataModule& g, TChildList& l) { l.LoadUnbookedChildren(g, kDate, kType, 0); },
       {10, 11, 13, 15}},
      {"active at site 1 (not the child of no site)",
       [](TVyDataModule& g, TChildList& l) { l.LoadActiveChildren(g, 1); },
       {10, 11, 15, 16}},
      {"active of the whole service",
       [](TVyDataModule& g, TChildList& l) { l.LoadActiveChildren(g, 0); },
       {10, 11, 12, 13, 15, 16}},
      {"by ids, inactive included",
       [](TVyDataModule& g, TChildList& l) {
         TSimpleIntegerList ids;
         ids.Add(14);
         ids.Add(12);
         ids.Add(99);
         l.LoadChildrenByIDs(g, ids);
       },
       {12, 14},
       true},
      {"by an empty id list",
       [](TVyDataModule& g, TChildList& l) { l.LoadChildrenByIDs(g, TSimpleIntegerList()); },
       {}},
  };
  for (const Case& c : cases) {
    TChildList list;
    c.load(Gateway(), list);
    EXPECT_EQ(Ids(list), c.ids) << c.what;
    for (const TChildListRec* rec : list) {
      EXPECT_FALSE(rec->Chosen) << c.what;
      EXPECT_EQ(rec->Active, rec->ChildID != 14) << c.what << " " << rec->ChildID;
      EXPECT_EQ(rec->HasNote, c.readsNotes && rec->ChildID == 12) << c.what << " " << rec->ChildID;
    }
    if (list.FindByChildID(10)) {
      EXPECT_EQ(Rec(list, 10).Name, "Smith, Amy (Mary)") << c.what;
      EXPECT_EQ(Rec(list, 11).Name, "Smith, Amy (John)") << c.what;
      EXPECT_FALSE(Rec(list, 10).DuplicateName) << c.what;
    }
    if (list.FindByChildID(13)) {
      EXPECT_EQ(Rec(list, 13).Name, "<no last name>, Cal") << c.what;
      EXPECT_TRUE(Rec(list, 13).DuplicateName) << c.what << ": the parent has no first name";
    }
  }
}

TEST_F(SessionChildrenTest, DuplicateResolutionReachesEveryListedRecord) {
  TChildList list;
  list.LoadActiveChildren(Gateway(), 1);
  EXPECT_EQ(Rec(list, 15).Name, "smith, eve");
  EXPECT_TRUE(Rec(list, 15).DuplicateName);
  ExecuteSQL("UPDATE Parents SET FirstName = 'Zed' WHERE ParentID = 3;");
  // Loading child 13 (parent 3) resolves 15 too, which this load did not read.
  TChildListRec* cal = list.LoadChild(Gateway(), 13);
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->Name, "<no last name>, Cal (Zed)");
  EXPECT_EQ(Rec(list, 15).Name, "smith, eve (Zed)");
  EXPECT_FALSE(Rec(list, 15).DuplicateName);
  EXPECT_EQ(Rec(list, 10).Name, "Smith, Amy (Mary)") << "resolved once only";
}

TEST_F(SessionChildrenTest, LoadChildKeepsTheListedRecordAndAnswersNullForNoChild) {
  TChildList list;
  list.LoadActiveChildren(Gateway(), 1);
  TChildListRec* amy = list.FindByChildID(10);
  ASSERT_NE(amy, nullptr);
  amy->Chosen = true;
  EXPECT_EQ(list.LoadChild(Gateway(), 10), amy);
  EXPECT_TRUE(amy->Chosen);
  const int count = list.Count();
  EXPECT_EQ(list.LoadChild(Gateway(), 999), nullptr);
  EXPECT_EQ(list.Count(), count);
  EXPECT_EQ(list.IndexOfChildID(999), -1);
  EXPECT_EQ(list.IndexOfChildID(11), 1);
}

}  // namespace
}  // namespace qb
