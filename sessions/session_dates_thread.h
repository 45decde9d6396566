#pragma once
// Loads, for one session type and the year a calendar page shows, the days
// with a session, the bookings of Status 1 on each, the days with a waiting
// list and the days on which the approval's funding places are taken. The
// load keeps its answers; Apply writes what its completed steps found into
// the page's boxes, in the page's thread.

#include <cstdint>
#include <optional>
#include <vector>

#include "sessions/day_boxes.h"
#include "sessions/load_thread.h"
#include "sessions/sess_type_list.h"

namespace qb {

class TVyDataModule;

class TSessionDatesThread : public TLoadThread {
 public:
  // boxes: the page's day boxes in date order (they stay the page's).
  // sessType: the type of sessTypeID, or null when the page has none; the
  // funding days are loaded exactly when it is given.
  TSessionDatesThread(TVyDataModule& gateway, int32_t sessTypeID, int16_t year,
                      const TSessType* sessType, std::vector<TBookingBox*> boxes);
  ~TSessionDatesThread() override;

  const int32_t SessTypeID;
  const int16_t Year;
  const bool LoadFunding;
  // The load stopped early because it was told to terminate.
  bool Aborted = false;

  // Call in the page's thread once finished() was delivered.
  void Apply() const;

 protected:
  void Execute() override;

 private:
  struct TDay {
    bool HasSession = false;
    int32_t BookedCount = 0;
    bool HasWaiting = false;
    bool FundingReached = false;
  };
  // The day of a date; null for a date without a box.
  TDay* DayOf(int32_t date);
  bool Stop();

  TVyDataModule& gateway_;
  std::optional<TSessType> sessType_;
  std::vector<TBookingBox*> boxes_;
  std::vector<int32_t> dates_;
  std::vector<TDay> days_;
  bool sessionsDone_ = false;
  bool countsDone_ = false;
  bool waitingDone_ = false;
  bool fundingDone_ = false;
};

}  // namespace qb
