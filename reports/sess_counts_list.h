#pragma once
// A count per session type (sessions held, bookings made, places offered),
// ordered by SessTypeID and looked up by binary search.

#include <cstdint>

#include "core/sorted_object_list.h"

namespace qb {

struct TSessCount {
  int32_t SessTypeID = 0;
  int32_t Count = 0;
};

// Owning, ordered by SessTypeID ascending.
class TSessCountsList : public TSortedObjectList<TSessCount> {
 public:
  TSessCountsList();

  void AddCount(int32_t sessTypeID, int32_t count);
  // The session type's count, 0 when it is not listed.
  int32_t CountOf(int32_t sessTypeID) const;
};

}  // namespace qb
