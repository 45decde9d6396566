#pragma once
// The extra-charges page's load of one child's extra-charge days of one
// session type (of one charge type, or of every type). It reads into its own
// fields in the worker thread; the page applies the result in its own
// thread once the load has finished.

#include <cstdint>
#include <vector>

#include "sessions/day_boxes.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

// Per box date: whether the ascending day list holds it. A day without a
// box (a weekend) marks nothing.
std::vector<bool> DaysMarked(const std::vector<int32_t>& boxDates,
                             const std::vector<int32_t>& days);

class TExtChgDatesThread : public TLoadThread {
 public:
  // boxes: the page's day boxes in date order (they stay the page's);
  // chargeID 0 reads every charge type.
  TExtChgDatesThread(TVyDataModule& gateway, int32_t childID, int32_t sessTypeID, int32_t chargeID,
                     int16_t year, std::vector<TExtChgsBox*> boxes);
  ~TExtChgDatesThread() override;

  const int32_t ChildID;
  const int32_t SessTypeID;
  const int32_t ChargeID;
  const int16_t Year;
  // The load stopped early because it was told to terminate.
  bool Stopped = false;

  // Sets HasExtraCharge on the boxes a completed load found, clears it on
  // every other box.
  void Apply() const;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  std::vector<TExtChgsBox*> boxes_;
  std::vector<int32_t> dates_;
  std::vector<bool> marked_;
  bool done_ = false;
};

}  // namespace qb
