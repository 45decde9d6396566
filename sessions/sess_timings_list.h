#pragma once
// The start and finish times of every session type by the effective date of
// its fee schedules, so that the times that applied on a date can be found.

#include <cstdint>

#include "core/sorted_object_list.h"

namespace qb {

struct TSessTimings {
  int32_t SessTypeID = 0;
  int32_t EffectiveDate = 0;  // day number
  int32_t StartTime = 0;      // seconds after midnight
  int32_t EndTime = 0;
};

class TSessTimingsList : public TSortedObjectList<TSessTimings> {
 public:
  // Ordered by SessTypeID, then EffectiveDate.
  TSessTimingsList();

  // Of consecutive schedules of a session type that keep the same times,
  // only the earliest stays.
  void RemoveRepeats();
  // The timing effective on the date: the one of that date, else the latest
  // earlier one of the same session type; null when none.
  TSessTimings* FindTimings(int32_t sessTypeID, int32_t date) const;
};

}  // namespace qb
