/*
 * Builds a tree of booking counts, from week to session type to row key to weekday, and sums it on
 * request. LoadWeeklyCounts passes each row it reads to AddWeeklyCount, which finds or creates a
 * node on every level and sets one weekday slot. The lists set their key comparison in their
 * constructors, so they are ready before the first lookup. Totals are not stored but summed from
 * the slots on each call, so they follow later changes.
 */
#include "reports/weekly_counts.h"

#include <memory>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kAttendanceCountsSql = 71284;
constexpr int kBookingCountsSql = 71285;
constexpr int kSiteAbbrevsSql = 71286;
constexpr int kAbbrevNamesSql = 71287;

int CompareInts(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The entry of the list equal to the probe, made from the probe when the
// list has none.
template <class T, class TList>
T* FindOrAdd(TList& list, std::unique_ptr<T> probe) {
  // The lookup comes first, so that Add meets only keys the list lacks. On a match the probe is
  // freed on return; the node handed back belongs to the list either way.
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

// The day must be 1 to 5, as it becomes an unchecked array index: Monday is slot 0, Friday slot 4.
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

// A day counts once however many keys have bookings on it, hence the break: counts of 2 and 3 on
// Monday and 1 on Friday give 2 days.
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

// WeekEnd is the Sunday, so with WeekEnd 700 Monday is 700 - 7 + 1 = 694 and Friday 698. A week
// without counts gives 698 here and 694 from LastDay, a reversed range that no week with counts
// can give.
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
  // Days 6 and 7 are the weekend. Leaving before the first FindOrAdd keeps empty weeks out of the
  // tree and the slot index in range.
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
  // Assignment, not addition: a later row for the same date, session type and key replaces the
  // count, so reading a range again does not double it.
  c->Counts[static_cast<size_t>(day - 1)] = count;
}

// The list is not cleared, so several ranges can be loaded into it in turn. Weekend rows have no
// place in the tree but still count in the result.
int32_t LoadWeeklyCounts(TVyDataModule& gateway, TWeeklyCountsKey key, int32_t firstDay,
                         int32_t lastDay, TWeeklyCountsList& list) {
  const int sql = key == TWeeklyCountsKey::BkgType ? kAttendanceCountsSql : kBookingCountsSql;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(LoadStr(sql), firstDay, lastDay));
  int32_t bookings = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    const int32_t count = rs->Fields()[3].AsInteger();
    AddWeeklyCount(list, rs->Fields()[0].AsInteger(), rs->Fields()[1].AsInteger(), count,
                   rs->Fields()[2].AsInteger());
    bookings += count;
  }
  rs->Close();
  return bookings;
}

std::unique_ptr<TIDNameList> LoadWeeklySessTypeNames(TVyDataModule& gateway) {
  TIDNameList sites;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(LoadStr(kSiteAbbrevsSql));
  for (; !rs->Eof(); rs->MoveNext()) {
    const int32_t locationID = rs->Fields()[0].AsInteger();
    const Field& abbrev = rs->Fields()[1];
    // A site without an abbreviation shows as LOC and its ID, such as LOC3 for 3.
    sites.Add(abbrev.IsNull() ? Format("LOC%d", locationID) : abbrev.AsString(), locationID);
  }
  rs->Close();
  auto names = std::make_unique<TIDNameList>();
  rs = gateway.GetRecordset(LoadStr(kAbbrevNamesSql));
  for (; !rs->Eof(); rs->MoveNext()) {
    std::string name = rs->Fields()[1].AsString();
    // The sites had to be read first, because their number decides whether the names get a prefix.
    if (sites.Count() > 1) {
      name = Format("%s-%s", LookupNameByID(sites, rs->Fields()[2].AsInteger(), ""), name);
    }
    names->Add(std::move(name), rs->Fields()[0].AsInteger());
  }
  rs->Close();
  return names;
}

}  // namespace qb
