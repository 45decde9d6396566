#include "sessions/sess_timings_list.h"

#include "sessions/schedule_in_force.h"

namespace qb {

namespace {

int CompareInts(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareTimings(const TSessTimings* a, const TSessTimings* b) {
  const int c = CompareInts(a->SessTypeID, b->SessTypeID);
  return c != 0 ? c : CompareInts(a->EffectiveDate, b->EffectiveDate);
}

}  // namespace

TSessTimingsList::TSessTimingsList() : TSortedObjectList(true) {
  SetCompare(CompareTimings);
}

void TSessTimingsList::RemoveRepeats() {
  for (int i = Count() - 1; i >= 1; --i) {
    const TSessTimings* item = Items(i);
    const TSessTimings* before = Items(i - 1);
    if (item->SessTypeID == before->SessTypeID && item->StartTime == before->StartTime &&
        item->EndTime == before->EndTime) {
      Delete(i);
    }
  }
}

TSessTimings* TSessTimingsList::FindTimings(int32_t sessTypeID, int32_t date) const {
  TSessTimings key;
  key.SessTypeID = sessTypeID;
  key.EffectiveDate = date;
  return ScheduleInForce(*this, key);
}

}  // namespace qb
