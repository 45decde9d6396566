#pragma once
// The customer page's family lists: every family and the families with an
// active child, in the order they were added or alphabetically, and the
// steps of the record navigator through them.

#include <cstdint>
#include <string>

#include "core/integer_list.h"
#include "families/account_names.h"

namespace qb {

class TVyDataModule;

extern const char* const kSqlFamilyList;

enum TFamilySortOrder { soOrderAdded = 0, soAlphabetical = 1 };

// The family texts of the page; a Null family name reads "<BLANK>".
struct TFamilyLists {
  TAccountNamesList AccountNames;  // sorted by ParentID
  TIntegerList AllParents;
  TIntegerList ActiveParents;
};

// Reads both lists and sorts them by the order.
void LoadFamilyList(TVyDataModule& gateway, int sortOrder, TFamilyLists& lists);

// Sorts an integer list of ParentIDs: by value, or by the families' names
// (equal names by ParentID).
void SortFamilies(TIntegerList& list, const TAccountNamesList& names, int sortOrder);

// The navigator arrows by Tag: 1 first, 2 previous, 3 next, 4 last. A family
// not in the list counts as position -1; an empty list gives 0.
int32_t NavigateFamilies(const TIntegerList& navList, int32_t parentID, int tag);

// The family "Active" lands on: the current one when active, else the first
// active one walking back through allParents from the current one, else the
// first active family, else 0.
int32_t ActiveFamilyFrom(const TIntegerList& allParents, const TIntegerList& activeParents,
                         int32_t parentID);

struct TNavigatorState {
  std::string CountText;  // "of %d (Active)" or "of %d"
  int RecNum = 0;         // 1-based; count + 1 for no family
  bool FirstPrevEnabled = false;
  bool NextLastEnabled = false;
};

TNavigatorState NavigatorState(const TIntegerList& navList, bool activeList, int32_t parentID);

}  // namespace qb
