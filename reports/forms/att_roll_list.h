#pragma once
// The rows of an attendance roll: one per booked child, with the name as
// printed, the booking's status and times, the child's group and grade.

#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

inline constexpr int kRollNameMax = 127;
inline constexpr int kRollGroupMax = 50;
inline constexpr int kRollGradeMax = 10;

struct TAttRollDetail {
  int32_t ChildID = 0;
  std::string Name;  // at most 127 characters
  uint8_t Status = 0;
  int32_t FromTime = 0;
  int32_t ToTime = 0;
  std::string ChildGroup;  // at most 50 characters
  std::string Grade;       // at most 10 characters
};

class TAttRollList : public TSortedObjectList<TAttRollDetail> {
 public:
  TAttRollList() = default;

  // ChildID ascending.
  static int CompareChildIDs(const TAttRollDetail* a, const TAttRollDetail* b);
  // Name (ordinal, case-sensitive), then ChildID.
  static int CompareNames(const TAttRollDetail* a, const TAttRollDetail* b);
  // ChildGroup, then Name (both ordinal), then ChildID.
  static int CompareGroups(const TAttRollDetail* a, const TAttRollDetail* b);

  // The detail of the child while the list is ordered by ChildID; null when
  // none.
  TAttRollDetail* FindChild(int32_t childID) const;
};

}  // namespace qb
