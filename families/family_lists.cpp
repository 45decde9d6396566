/*
 * Loads all families and the active ones from the database, puts both ID lists in the same order
 * and works out where the navigator may step from a given family. LoadFamilyList reads the account
 * names before it sorts, because the alphabetical order looks each ParentID up in them. The
 * navigation functions only read the lists they are given; ParentID 0 stands for no family.
 */
#include "families/family_lists.h"

#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlFamilyList = "SELECT ParentID, FamilyName, AccountName\r\nFROM Parents;";

namespace {

int CompareValues(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

void SortFamilies(TIntegerList& list, const TAccountNamesList& names, int sortOrder) {
  if (sortOrder != soOrderAdded) {
    // Equal names fall back to ParentID, which gives them a fixed order. The comparison holds
    // names by reference, so names must outlive its use by the list.
    list.SetCompare([&names](int32_t a, int32_t b) {
      const int c = names.NameOfParent(a).compare(names.NameOfParent(b));
      return c != 0 ? (c < 0 ? -1 : 1) : CompareValues(a, b);
    });
  } else {
    list.SetCompare(nullptr);
    list.SetSorted(true);
  }
}

void LoadFamilyList(TVyDataModule& gateway, int sortOrder, TFamilyLists& lists) {
  lists.AccountNames.SetCompare(nullptr);
  lists.AccountNames.Clear();
  lists.AllParents.SetSorted(false);
  lists.AllParents.Clear();
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(kSqlFamilyList);
  if (rs->RecordCount() > 0) {
    Fields& fields = rs->Fields();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      const int32_t parentID = fields[0].AsInteger();
      lists.AllParents.Add(parentID);
      const std::string family = fields[1].IsNull() ? "<BLANK>" : fields[1].AsString();
      const std::string account = fields[2].IsNull() ? std::string() : fields[2].AsString();
      lists.AccountNames.Add(
          std::make_unique<TAccountName>(TAccountName{parentID, AccountNameText(family, account)}));
    }
  }
  lists.AccountNames.SetCompare(&TAccountNamesList::CompareByParentID);
  SortFamilies(lists.AllParents, lists.AccountNames, sortOrder);
  lists.ActiveParents.SetSorted(false);
  lists.ActiveParents.Clear();
  gateway.GetActiveParents(lists.ActiveParents);
  SortFamilies(lists.ActiveParents, lists.AccountNames, sortOrder);
}

int32_t NavigateFamilies(const TIntegerList& navList, int32_t parentID, int tag) {
  const int count = navList.Count();
  if (count == 0) {
    return 0;
  }
  // A family not in the list has pos -1: next then gives the first entry, as -1 < count - 1, while
  // previous leaves the family as it is.
  const int pos = navList.IndexOf(parentID);
  switch (tag) {
    case 1:
      return navList[0];
    case 2:
      return pos > 0 ? navList[pos - 1] : parentID;
    case 3:
      return pos < count - 1 ? navList[pos + 1] : parentID;
    case 4:
      return navList[count - 1];
    default:
      return parentID;
  }
}

int32_t ActiveFamilyFrom(const TIntegerList& allParents, const TIntegerList& activeParents,
                         int32_t parentID) {
  if (activeParents.IndexOf(parentID) >= 0) {
    return parentID;
  }
  // With all families 3, 5, 8, 9 and only 3 and 9 active, family 8 starts at index 1, passes 5 and
  // gives 3.
  for (int i = allParents.IndexOf(parentID) - 1; i >= 0; --i) {
    if (activeParents.IndexOf(allParents[i]) >= 0) {
      return allParents[i];
    }
  }
  return activeParents.Count() > 0 ? activeParents[0] : 0;
}

TNavigatorState NavigatorState(const TIntegerList& navList, bool activeList, int32_t parentID) {
  TNavigatorState state;
  const int count = navList.Count();
  state.CountText = Format(activeList ? "of %d (Active)" : "of %d", count);
  // No family among 12 gives 13, so only first and previous are enabled; an unlisted family gives
  // 0, so only next and last are.
  state.RecNum = parentID == 0 ? count + 1 : navList.IndexOf(parentID) + 1;
  state.FirstPrevEnabled = state.RecNum > 1;
  state.NextLastEnabled = state.RecNum < count;
  return state;
}

}  // namespace qb
