#pragma once
// The children of a session's roll split by their child group, for the
// rolls printed one per group.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/integer_list.h"

namespace qb {

class TVyDataModule;

struct TRollChildGroup {
  int32_t ValueID = 0;  // 0: the children without a group
  std::string HeaderText;
  std::unique_ptr<TIntegerList> ChildIDs;
};

// The children of ChildIDs without a group first (only when there are any,
// under "Child Group: <not assigned>"), then one entry per group in the
// order the session's group rows first name it, under "Child Group: " and
// the group's name in capitals. Server failures pass on.
std::vector<TRollChildGroup> LoadRollChildGroups(TVyDataModule& gateway, int32_t sessionDate,
                                                 int32_t sessTypeID, const TIntegerList& childIDs);

}  // namespace qb
