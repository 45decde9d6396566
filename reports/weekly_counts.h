#pragma once
// Booking counts per week, session type, row key and weekday: a tree of
// owning lists, each ordered by its key. The key is the booking type for
// the attendance summary and the booking status for the bookings summary.
// Only Monday to Friday have a slot.

#include <array>
#include <cstdint>
#include <memory>

#include "core/sorted_object_list.h"

namespace qb {

class TIDNameList;
class TVyDataModule;

constexpr int kCountedWeekdays = 5;

struct TBookingCount {
  int32_t Key = 0;
  // Monday first.
  std::array<int32_t, kCountedWeekdays> Counts{};

  int32_t Total() const;
};

class TBookingCountsList : public TSortedObjectList<TBookingCount> {
 public:
  TBookingCountsList();
};

struct TSessionType {
  int32_t SessTypeID = 0;
  TBookingCountsList BookingCounts;

  // Weekday 1 (Monday) to 5.
  int32_t DayTotal(int day) const;
  int32_t SessTypeTotal() const;
  int DaysWithBookings() const;
};

class TSessTypesList : public TSortedObjectList<TSessionType> {
 public:
  TSessTypesList();
};

struct TWeekEnding {
  int32_t WeekEnd = 0;
  TSessTypesList SessTypes;

  int32_t WeekDayTotal(int day) const;
  int32_t WeekTotal() const;
  // The first and the last weekday with a booking, as day numbers; Friday
  // and Monday of the week when it has none.
  int32_t FirstDay() const;
  int32_t LastDay() const;
};

class TWeeklyCountsList : public TSortedObjectList<TWeekEnding> {
 public:
  TWeeklyCountsList();
};

// Sets the count of the date's weekday for the session type and key. A
// Saturday or Sunday date has no slot and is left out.
void AddWeeklyCount(TWeeklyCountsList& list, int32_t sessionDate, int32_t sessTypeID, int32_t count,
                    int32_t key);

// Which bookings are counted: present ones by booking type, or all of them
// by status.
enum class TWeeklyCountsKey { BkgType, Status };

// Adds the counts of the range's bookings; the result is the number of
// bookings read.
int32_t LoadWeeklyCounts(TVyDataModule& gateway, TWeeklyCountsKey key, int32_t firstDay,
                         int32_t lastDay, TWeeklyCountsList& list);
// The session types' short names; with two sites or more each carries its
// site's abbreviation ("LOC1-ASC").
std::unique_ptr<TIDNameList> LoadWeeklySessTypeNames(TVyDataModule& gateway);

}  // namespace qb
