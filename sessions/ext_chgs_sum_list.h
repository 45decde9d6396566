#pragma once
// The sums of each child's extra charges at one session, as the attendance
// list shows them beside the bookings.

#include <cstdint>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

class TVyDataModule;

struct TExtChgsSum {
  int32_t ChildID = 0;
  Currency SumOfAmount;
};

// Owning; by ChildID.
class TExtChgsSumList : public TSortedObjectList<TExtChgsSum> {
 public:
  TExtChgsSumList();
  // Replaces the items with the session's sums, one per charged child.
  void Load(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID);
  // The child's sum; nullptr when the child has no charge there.
  TExtChgsSum* FindChild(int32_t childID) const;
};

}  // namespace qb
