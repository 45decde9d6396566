#include "reports/weekly_counts.h"

#include <memory>

#include "core/day_numbers.h"

namespace qb {

namespace {

int CompareInts(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The entry of the list equal to the probe, made from the probe when the
// list has none.
template <class T, class TList>
T* FindOrAdd(TList& list, std::unique_ptr<T> probe) {
  int index = 0;
  if (list.FindValue(probe.get(), index)) {
    return list[index];
  }
  return list[list.Add(std::move(probe))];
}

}  // namespace

int32_t TBookingCount::Total() const {
  int32_t total = 0;
  for (const int32_t count : Counts) {
    total += count;
  }
  return total;
}

TBookingCountsList::TBookingCountsList() {
  SetCompare(
      [](const TBookingCount* a, const TBookingCount* b) { return CompareInts(a->Key, b->Key); });
  SetUnique(true);
}

int32_t TSessionType::DayTotal(int day) const {
  int32_t total = 0;
  for (const TBookingCount* count : BookingCounts) {
    total += count->Counts[static_cast<size_t>(day - 1)];
  }
  return total;
}

int32_t TSessionType::SessTypeTotal() const {
  int32_t total = 0;
  for (int day = 1; day <= kCountedWeekdays; ++day) {
    total += DayTotal(day);
  }
  return total;
}

int TSessionType::DaysWithBookings() const {
  int days = 0;
  for (int day = 1; day <= kCountedWeekdays; ++day) {
    for (const TBookingCount* count : BookingCounts) {
      if (count->Counts[static_cast<size_t>(day - 1)] > 0) {
        ++days;
        break;
      }
    }
  }
  return days;
}

TSessTypesList::TSessTypesList() {
  SetCompare([](const TSessionType* a, const TSessionType* b) {
    return CompareInts(a->SessTypeID, b->SessTypeID);
  });
  SetUnique(true);
}

int32_t TWeekEnding::WeekDayTotal(int day) const {
  int32_t total = 0;
  for (const TSessionType* type : SessTypes) {
    total += type->DayTotal(day);
  }
  return total;
}

int32_t TWeekEnding::WeekTotal() const {
  int32_t total = 0;
  for (const TSessionType* type : SessTypes) {
    total += type->SessTypeTotal();
  }
  return total;
}

namespace {

bool AnyCountOn(const TWeekEnding& week, int day) {
  for (const TSessionType* type : week.SessTypes) {
    for (const TBookingCount* count : type->BookingCounts) {
      if (count->Counts[static_cast<size_t>(day - 1)] != 0) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int32_t TWeekEnding::FirstDay() const {
  for (int day = 1; day <= kCountedWeekdays; ++day) {
    if (AnyCountOn(*this, day)) {
      return WeekEnd - 7 + day;
    }
  }
  return WeekEnd - 7 + kCountedWeekdays;
}

int32_t TWeekEnding::LastDay() const {
  for (int day = kCountedWeekdays; day >= 1; --day) {
    if (AnyCountOn(*this, day)) {
      return WeekEnd - 7 + day;
    }
  }
  return WeekEnd - 7 + 1;
}

TWeeklyCountsList::TWeeklyCountsList() {
  SetCompare([](const TWeekEnding* a, const TWeekEnding* b) {
    return CompareInts(a->WeekEnd, b->WeekEnd);
  });
  SetUnique(true);
}

void AddWeeklyCount(TWeeklyCountsList& list, int32_t sessionDate, int32_t sessTypeID, int32_t count,
                    int32_t key) {
  const int day = WeekdayOfDayNo(sessionDate);
  if (day > kCountedWeekdays) {
    return;
  }
  auto week = std::make_unique<TWeekEnding>();
  week->WeekEnd = WeekEndingSunday(sessionDate);
  TWeekEnding* w = FindOrAdd(list, std::move(week));
  auto type = std::make_unique<TSessionType>();
  type->SessTypeID = sessTypeID;
  TSessionType* t = FindOrAdd(w->SessTypes, std::move(type));
  auto bookingCount = std::make_unique<TBookingCount>();
  bookingCount->Key = key;
  TBookingCount* c = FindOrAdd(t->BookingCounts, std::move(bookingCount));
  c->Counts[static_cast<size_t>(day - 1)] = count;
}

}  // namespace qb
