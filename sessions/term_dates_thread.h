#pragma once
// The sessions page's loads of the shown year's terms, term breaks and
// periods, and of its public holidays. Each keeps its answers; Apply writes
// them into the page's boxes, in the page's thread.

#include <cstdint>
#include <vector>

#include "core/sorted_object_list.h"
#include "sessions/day_boxes.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

struct TTermSpan {
  int32_t StartDate = 0;
  int32_t EndDate = 0;
};

// Ordered by StartDate.
class TTermDatesList : public TSortedObjectList<TTermSpan> {
 public:
  TTermDatesList();
  // The span that holds the date (ends included).
  bool Covers(int32_t date) const;
};

class TTermDatesThread : public TLoadThread {
 public:
  // boxes: the page's day boxes in date order (they stay the page's).
  TTermDatesThread(TVyDataModule& gateway, int16_t year, std::vector<TSessionBox*> boxes);
  ~TTermDatesThread() override;

  const int16_t Year;

  void Apply() const;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  std::vector<TSessionBox*> boxes_;
  std::vector<int32_t> dates_;
  TTermDatesList terms_, breaks_, periods_;
  bool done_ = false;
};

class TPubHolsThread : public TLoadThread {
 public:
  TPubHolsThread(TVyDataModule& gateway, int16_t year, std::vector<TSessionBox*> boxes);
  ~TPubHolsThread() override;

  const int16_t Year;

  void Apply() const;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  std::vector<TSessionBox*> boxes_;
  int32_t first_ = 0;
  int32_t last_ = 0;
  std::vector<int32_t> holidays_;
  bool done_ = false;
};

}  // namespace qb
