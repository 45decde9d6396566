/*
 * Sorts the small lists behind an invoice and merges equal entries as they are added. Each
 * constructor sets a comparison and turns on uniqueness; the two fee lists also add a duplicate's
 * day amounts to the entry held, so charges can be added one at a time. FeeDayColumn gives the day
 * index those amounts use.
 */
#include "invoicelib/invoice_lists.h"

#include <tuple>

#include "core/day_numbers.h"

namespace qb {

namespace {

template <class T>
int CompareTuples(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Adds only the days whose bit is set in from: Days 1 joined with Days 4 gives 5, Monday and
// Wednesday.
template <class Item>
void JoinDays(Item& into, const Item& from) {
  for (int day = 0; day < kFeeDayCount; ++day) {
    if (from.Days & (1u << day)) {
      into.DayAmounts[static_cast<size_t>(day)] += from.DayAmounts[static_cast<size_t>(day)];
    }
  }
  into.Days |= from.Days;
}

}  // namespace

TEstFeesRowsList::TEstFeesRowsList() {
  SetCompare([](const TEstFeeRow* a, const TEstFeeRow* b) {
    return CompareTuples(std::tie(a->WeekEnding, a->ChildID, a->SessTypeID, a->ChargeID),
                         std::tie(b->WeekEnding, b->ChildID, b->SessTypeID, b->ChargeID));
  });
  SetUnique(true);
  OnDuplicate = [](TSortedObjectList<TEstFeeRow>&, TEstFeeRow* duplicate, TEstFeeRow* existing) {
    JoinDays(*existing, *duplicate);
  };
}

TWeekFeeTotalsList::TWeekFeeTotalsList() {
  SetCompare([](const TWeekFeeTotal* a, const TWeekFeeTotal* b) {
    return CompareTuples(a->WeekEnding, b->WeekEnding);
  });
  SetUnique(true);
  OnDuplicate = [](TSortedObjectList<TWeekFeeTotal>&, TWeekFeeTotal* duplicate,
                   TWeekFeeTotal* existing) {
    // Adds one, not the duplicate's RowCount, so a total must come in for a single row.
    ++existing->RowCount;
    JoinDays(*existing, *duplicate);
  };
}

TChildEnrolIDList::TChildEnrolIDList() {
  SetCompare([](const TChildEnrolID* a, const TChildEnrolID* b) {
    return CompareTuples(std::tie(a->FirstName, a->CareLabel, a->EnrolID),
                         std::tie(b->FirstName, b->CareLabel, b->EnrolID));
  });
  SetUnique(true);
}

int FeeDayColumn(int32_t sessionDate) {
  // WeekdayOfDayNo: 1 Monday to 7 Sunday.
  const int weekday = WeekdayOfDayNo(sessionDate);
  return weekday <= 4 ? weekday - 1 : 4;
}

}  // namespace qb
