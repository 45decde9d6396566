/*
 * Checks how child lists are filled, named and looked up, against a database seeded by the
 * fixture. A table of cases runs the list loaders over the same children and compares ids and
 * flags; later tests load a single child into a filled list to see which records change and which
 * stay put. The last test runs the SQL texts by themselves, so a changed column or placeholder
 * shows up there rather than as a wrong record.
 */
#include "sessions/child_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"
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
  // Each 60-letter part is cut to 50 first, giving 50 + 2 + 50 = 102 characters; the whole is then
  // cut to 80, which leaves 28 letters of the first name.
  const std::string cut = ChildDisplayName(&long50, &long50);
  EXPECT_EQ(cut.size(), 80u);
  EXPECT_EQ(cut.substr(0, 52), std::string(50, 'L') + ", ");
}

TEST_F(SessionChildrenTest, LoadersSelectNameAndFlagTheirChildren) {
  struct Case {
    const char* what;
    std::function<void(TVyDataModule&, TChildList&)> load;
    std::vector<int32_t> ids;
    // True for the loaders that fill HasNote. Child 12 is the one with a note, yet the list of
    // active children of the whole service holds it with HasNote false.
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
         // 14 is inactive, 12 is active and 99 matches no child: the first two are listed and 99
         // is passed over without an error.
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
    // Where 10 is listed, so is 11. Both are an Amy Smith, and the parent's first name in brackets
    // tells them apart, which leaves 10 without the duplicate flag.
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
  // Parent 3 had no first name, so child 15 could not be told apart when the list was loaded. The
  // name is given now, behind the list's back.
  ExecuteSQL("UPDATE Parents SET FirstName = 'Zed' WHERE ParentID = 3;");
  // Loading child 13 (parent 3) resolves 15 too, which this load did not read.
  TChildListRec* cal = list.LoadChild(Gateway(), 13);
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->Name, "<no last name>, Cal (Zed)");
  EXPECT_EQ(Rec(list, 15).Name, "smith, eve (Zed)");
  EXPECT_FALSE(Rec(list, 15).DuplicateName);
  // Child 10 was resolved by the first load; a second pass that did not skip it would give "Smith,
  // Amy (Mary) (Mary)".
  EXPECT_EQ(Rec(list, 10).Name, "Smith, Amy (Mary)") << "resolved once only";
}

TEST_F(SessionChildrenTest, LoadChildKeepsTheListedRecordAndAnswersNullForNoChild) {
  TChildList list;
  list.LoadActiveChildren(Gateway(), 1);
  TChildListRec* amy = list.FindByChildID(10);
  ASSERT_NE(amy, nullptr);
  // The loaders leave Chosen false, so the mark survives only if LoadChild returns the listed
  // record untouched instead of replacing it.
  amy->Chosen = true;
  EXPECT_EQ(list.LoadChild(Gateway(), 10), amy);
  EXPECT_TRUE(amy->Chosen);
  const int count = list.Count();
  EXPECT_EQ(list.LoadChild(Gateway(), 999), nullptr);
  EXPECT_EQ(list.Count(), count);
  EXPECT_EQ(list.IndexOfChildID(999), -1);
  EXPECT_EQ(list.IndexOfChildID(11), 1);
}

TEST_F(SessionChildrenTest, TheSqlTextsRunAndGiveTheColumnsRead) {
  ExecuteSQL(
      "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES "
      "(45418, 1, 12, 1, 2.5);");
  ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (45418, 1, 11);");
  const std::string date = std::to_string(kDate);
  const struct {
    int id;
    std::vector<std::string> args;
    // In the order the query must return them; for the SELECT * text the names alone count.
    std::vector<const char*> columns;
    int rows;
  } cases[] = {
      {64697, {"1"}, {"SessionType", "StartTime", "EndTime", "LocationID"}, 1},
      {64933,
       {date, "1"},
       {"ChildID", "FirstName", "LastName", "ParentID", "Active", "DuplicateName", "HasNote"},
       2},
      {64957, {date, "1"}, {"ChildID"}, 2},
      {64928, {"1"}, {"ChildID", "FirstName", "LastName", "ParentID", "DuplicateName"}, 4},
      {64959, {}, {"ChildID", "FirstName", "LastName", "ParentID", "DuplicateName"}, 6},
      {64929, {}, {"ChildID", "FirstName", "LastName", "ParentID", "DuplicateName"}, 1},
      {64930,
       {"14"},
       {"ChildID", "FirstName", "LastName", "ParentID", "Active", "DuplicateName"},
       1},
      {64931,
       {"10, 14"},
       {"ChildID", "FirstName", "LastName", "ParentID", "Active", "DuplicateName", "HasNote"},
       2},
      {64932, {"1, 3"}, {"ParentID", "FirstName"}, 2},
      {64916, {date, "1"}, {"ChildID", "Status", "FromTime", "ToTime", "BkgType", "ISCaseDBID"}, 2},
      {64917, {date, "1"}, {"SessionDate", "SessTypeID", "ChildID", "SumOfAmount"}, 1},
      {64918, {date, "1"}, {"CountOfWaiting"}, 1},
  };
  for (const auto& c : cases) {
    std::string sql = LoadStr(c.id);
    for (const std::string& arg : c.args) {
      const size_t at = sql.find('%');
      ASSERT_NE(at, std::string::npos) << c.id;
      // Each argument replaces the first remaining placeholder, taken as two characters from the
      // percent sign on. With {date, "1"} the date fills the first and 1 the second; one argument
      // too many or too few trips an assertion.
      sql.replace(at, 2, arg);
    }
    ASSERT_EQ(sql.find('%'), std::string::npos) << c.id;
    std::unique_ptr<Recordset> rs = Gateway().GetRecordset(sql);
    if (c.id == 64697) {  // SELECT *: read by name
      for (const char* column : c.columns) {
        EXPECT_NO_THROW(rs->Fields()[column]) << column;
      }
    } else {
      // Count, order and names must all match, so even an added column fails here.
      ASSERT_EQ(rs->Fields().Count(), static_cast<int>(c.columns.size())) << c.id;
      for (size_t i = 0; i < c.columns.size(); ++i) {
        EXPECT_EQ(rs->Fields()[static_cast<int>(i)].Name(), c.columns[i]) << c.id;
      }
    }
    EXPECT_EQ(rs->RecordCount(), c.rows) << c.id;
  }
}

}  // namespace
}  // namespace qb
