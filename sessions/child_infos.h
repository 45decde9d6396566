#pragma once
// The children of the group lists: each child's age, class and group, and
// the orders the lists sort them in.

#include <cstdint>
#include <string>

#include "core/short_string_list.h"
#include "core/sorted_object_list.h"

namespace qb {

class TChildList;
struct TChildListRec;
class TVyDataModule;

struct TChildInfo {
  TChildListRec* Child = nullptr;
  int Age = -1;         // whole years; -1 without a birth date
  std::string AgeText;  // at most 3 characters; "-" without a birth date
  std::string Grade;    // at most 10 characters
  int32_t GroupValueID = 0;
};

// Whole years from birth to asAt: one less while the birthday's month and
// day are not reached (so a 29 February birthday counts on 1 March).
int WholeYearsAt(int32_t birth, int32_t asAt);

class TChildInfoList : public TSortedObjectList<TChildInfo> {
 public:
  // The group names (ValueID as data) the group order reads.
  explicit TChildInfoList(const TShortStringList& groupNames) : groupNames_(groupNames) {}

  // The name of a group ("" for none or an unknown id).
  std::string GroupName(int32_t valueID) const;

  // Child name (case-sensitive); age (no birth date first), then name;
  // class ignoring case, then name; children without a group first, then
  // group name ignoring case, then name.
  enum class Order { Name, Age, Class, Group };
  void SortBy(Order order);

  // Adds a record per listed child with its age at asAt, grade and group
  // (#64939, #64940); an empty child list asks nothing. A server failure
  // passes on.
  void LoadChildren(TVyDataModule& gateway, const TChildList& children, int32_t asAt);

 private:
  const TShortStringList& groupNames_;
};

}  // namespace qb
