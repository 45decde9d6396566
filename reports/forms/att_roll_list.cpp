/*
 * Orders the roll's rows by child, name or group, each comparison ending at ChildID so that
 * children with equal names keep a fixed order, and finds a child by its ID.
 */
#include "reports/forms/att_roll_list.h"

namespace qb {

namespace {

int Sign(int value) {
  return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int CompareIds(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

int TAttRollList::CompareChildIDs(const TAttRollDetail* a, const TAttRollDetail* b) {
  return CompareIds(a->ChildID, b->ChildID);
}

int TAttRollList::CompareNames(const TAttRollDetail* a, const TAttRollDetail* b) {
  const int c = Sign(a->Name.compare(b->Name));
  return c != 0 ? c : CompareIds(a->ChildID, b->ChildID);
}

int TAttRollList::CompareGroups(const TAttRollDetail* a, const TAttRollDetail* b) {
  const int c = Sign(a->ChildGroup.compare(b->ChildGroup));
  return c != 0 ? c : CompareNames(a, b);
}

// The key holds only a ChildID, so under the name or group order its empty strings would misdirect
// the search.
TAttRollDetail* TAttRollList::FindChild(int32_t childID) const {
  TAttRollDetail key;
  key.ChildID = childID;
  int index = -1;
  return FindValue(&key, index) ? Items(index) : nullptr;
}

}  // namespace qb
