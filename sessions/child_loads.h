#pragma once
// The bookings page's two child loads. Each reads into its own fields in the
// worker thread; the page applies the result in its own thread once the
// load has finished, so the page's records and boxes are only ever written
// there.

#include <cstdint>
#include <vector>

#include "sessions/child_records.h"
#include "sessions/day_boxes.h"
#include "sessions/load_thread.h"

namespace qb {

class TIntegerList;
class TVyDataModule;

// Per box date: -1 when no list holds it, else the kind of the last list
// holding it (0 waiting, 1 permanent, 2 casual). The lists are ascending; a
// date without a box marks nothing.
std::vector<int> BookingKinds(const std::vector<int32_t>& boxDates, const TIntegerList& waiting,
                              const TIntegerList& permanent, const TIntegerList& casual);

// Completes one child's record: the latest attendance weeks, the sites and
// the session types it was booked into.
class TChildParametersThread : public TLoadThread {
 public:
  TChildParametersThread(TVyDataModule& gateway, int32_t childID);
  ~TChildParametersThread() override;

  const int32_t ChildID;
  // The load stopped early because it was told to terminate.
  bool Stopped = false;

  // Adds what was read to the record (the loaders add, never clear); sets
  // ParamsLoaded when all three parts were read.
  void Apply(TChildRecord& rec) const;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TChildRecord read_;
};

// Marks one child's booking dates of one session type on the page's boxes:
// Booked, and BkgType 0 waiting, 1 permanent, 2 casual (a date both
// permanent and casual is casual).
class TChildBookingsThread : public TLoadThread {
 public:
  // boxes: the page's day boxes in date order (they stay the page's).
  TChildBookingsThread(TVyDataModule& gateway, int32_t childID, int32_t sessTypeID, int16_t year,
                       std::vector<TBookingBox*> boxes);
  ~TChildBookingsThread() override;

  const int32_t ChildID;
  const int32_t SessTypeID;
  const int16_t Year;
  bool Stopped = false;

  // Clears Booked on every box, then marks what a completed load found.
  void Apply() const;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  std::vector<TBookingBox*> boxes_;
  std::vector<int32_t> dates_;
  // Per box: -1 not booked, else the booking type.
  std::vector<int> kinds_;
  bool done_ = false;
};

}  // namespace qb
