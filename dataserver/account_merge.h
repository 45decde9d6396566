#pragma once
// Combining a family's account into another family of the same service: the
// duplicate account's children, money rows, contacts and notes move to the
// account kept, and the duplicate family is deleted.

#include <cstdint>
#include <vector>

namespace qb {

class SqliteDb;

struct MatchedChildren {
  int32_t keptChildID = 0;       // a child of the family kept
  int32_t duplicateChildID = 0;  // the same child under the duplicate family
};

struct AccountMerge {
  int32_t keptParentID = 0;
  int32_t duplicateParentID = 0;
  std::vector<MatchedChildren> matched;
};

inline constexpr int kMaxMatchedChildren = 8;

// Refuses, writing nothing: the same family twice, an unknown family, more
// than kMaxMatchedChildren pairs, a pair whose children are not of the two
// families in turn, a child matched twice, and two matched children booked
// into the same session. Otherwise, in one transaction:
// - each matched duplicate child hands every row keyed by its ChildID to its
//   match and is deleted; where the match already holds a row with the same
//   key (a site, a checklist value, a waiting-list day) the match's row is
//   kept;
// - the duplicate family's other children move to the family kept;
// - its payments and adjustments move with their entry times, a time the
//   family kept already uses moving on to the next free second (the
//   receipts and receipt allocations that name them follow);
// - its contacts follow the kept family's in precedence; its invoice note is
//   added below the kept family's; its dated rows (category history, other
//   children counts, special CCB weeks) give way where the kept family has
//   a row of that date; every other row keyed by its ParentID moves;
// - the duplicate family is deleted and the children's DuplicateName marks
//   are set again.
void MergeAccounts(SqliteDb& db, const AccountMerge& merge);

}  // namespace qb
