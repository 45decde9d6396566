#pragma once
// The weeks of the session vacancies page: for one session type, every week
// from the first to the last session in a date range, with each weekday's
// places, Status-1 bookings and casual waiting children. A load reads them
// in its own thread into a list of its own, which passes to the page only
// when the load ends.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

struct TSessVacsDay {
  bool HasSession = false;
  int32_t MaxAttend = 0;
  int32_t Booked = 0;
  int32_t Waiting = 0;
};

struct TSessVacsWeek {
  // The week's Sunday; the key of the week.
  int32_t WeekEnding = 0;
  // Monday to Friday.
  std::array<TSessVacsDay, 5> Days;
};

// The weeks in ascending order, for the session type they were loaded for.
class TSessVacsWeeksList {
 public:
  int32_t SessTypeID = 0;

  int Count() const { return static_cast<int>(weeks_.size()); }
  const TSessVacsWeek& operator[](int index) const { return *weeks_[static_cast<size_t>(index)]; }
  TSessVacsWeek& Add(int32_t weekEnding);

 private:
  std::vector<std::unique_ptr<TSessVacsWeek>> weeks_;
};

// The tabs of the page: what a day's cell shows.
enum TSessVacsView : int { svVacancies = 0, svWaiting = 1, svPlaces = 2 };

// The text of one day's cell in a view: "-" without a session; the free
// places (between asterisks with children waiting), "FULL" or "*FULL*";
// the waiting count; the places.
std::string SessVacsCellText(const TSessVacsDay& day, int viewIndex);

class TSessVacsWeeksThread : public TLoadThread {
 public:
  TSessVacsWeeksThread(TVyDataModule& gateway, int32_t sessTypeID, int32_t startDate,
                       int32_t endDate);
  ~TSessVacsWeeksThread() override;

  const int32_t SessTypeID;
  const int32_t StartDate;
  const int32_t EndDate;
  // The load stopped early because it was told to terminate.
  bool Aborted = false;

  // The weeks, once finished() was delivered without an error and unless
  // taken; null after an error.
  std::unique_ptr<TSessVacsWeeksList> TakeWeeks() { return std::move(weeks_); }

 protected:
  void Execute() override;

 private:
  bool Stop();

  TVyDataModule& gateway_;
  std::unique_ptr<TSessVacsWeeksList> weeks_;
};

}  // namespace qb
