/*
 * Supplies the orders and lookups of the fee estimator's lists, and the captions and week bounds
 * of its periods. The lookups build a key record holding just the fields that the list's
 * comparison reads. Weeks run Monday to Sunday and are numbered from 1 within a period, with 0
 * standing for the whole period.
 */
#include "sessions/fee_estimator_lists.h"

#include <algorithm>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"
#include "sessions/schedule_in_force.h"

namespace qb {

namespace {

template <class T>
int Order(T a, T b) {
  // Compares rather than subtracts, so far-apart values can't overflow.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int ComparePeriods(const TPeriod* a, const TPeriod* b) {
  const int byEnd = Order(a->EndDate, b->EndDate);
  return byEnd != 0 ? byEnd : Order(a->StartDate, b->StartDate);
}

TPeriodsList::TPeriodsList() {
  SetCompare(ComparePeriods);
}

std::string PeriodCaption(const TPeriod& period, std::string& previousWord) {
  switch (period.PeriodType) {
    case 'T':
      previousWord = "Term ";
      break;
    case 'B':
      previousWord = "Term Break ";
      break;
    case 'P':
      previousWord = "Period ";
      break;
    // Another type keeps the word of the previous call: after a 'T' period, number 3 of 2010 reads
    // "2010, Term 3". The caller therefore has to pass the same string from one period to the
    // next.
    default:
      break;
  }
  return Format("%d, %s%d", period.TermYear, previousWord, period.TermNo);
}

int PeriodWeekCount(const TPeriod& period) {
  // Counts calendar weeks touched, not spans of seven days: Wednesday to the next Tuesday has
  // Sundays 7 days apart, giving 2.
  return (WeekEndingSunday(period.EndDate) - WeekEndingSunday(period.StartDate)) / 7 + 1;
}

int32_t WeekFirstDay(const TPeriod& period, int week) {
  if (week <= 0) {
    return period.StartDate;
  }
  // The first week may be short: in a period starting on Wednesday, week 1 begins that Wednesday
  // and week 2 on the Monday after.
  return std::max(WeekStartMonday(period.StartDate) + 7 * (week - 1), period.StartDate);
}

int32_t WeekLastDay(const TPeriod& period, int week) {
  if (week <= 0) {
    return period.EndDate;
  }
  // The last week is cut at the period's end, so if that is a Tuesday in week 2, week 2 ends there
  // and not on Sunday.
  return std::min(WeekEndingSunday(period.StartDate) + 7 * (week - 1), period.EndDate);
}

int CompareSessTypeIDs(const TSessTypeInfo* a, const TSessTypeInfo* b) {
  return Order(a->SessTypeID, b->SessTypeID);
}

TEstSessTypesList::TEstSessTypesList() {
  SetCompare(CompareSessTypeIDs);
}

TSessTypeInfo* TEstSessTypesList::FindByID(int32_t sessTypeID) const {
  TSessTypeInfo key;
  key.SessTypeID = sessTypeID;
  int index = 0;
  return FindValue(&key, index) ? Items(index) : nullptr;
}

int CompareFees(const TFee* a, const TFee* b) {
  const int byType = Order(a->SessTypeID, b->SessTypeID);
  return byType != 0 ? byType : Order(a->EffectiveDate, b->EffectiveDate);
}

TFeesList::TFeesList() {
  SetCompare(CompareFees);
}

const TFee* TFeesList::FeeAt(int32_t sessTypeID, int32_t date) const {
  // The key's date is the day asked about; it need not equal any EffectiveDate.
  const TFee key{sessTypeID, date, {}};
  return ScheduleInForce(*this, key);
}

int CompareSessions(const TSessionRecord* a, const TSessionRecord* b) {
  const int byDate = Order(a->SessionDate, b->SessionDate);
  return byDate != 0 ? byDate : Order(a->SessTypeID, b->SessTypeID);
}

// Orders a day's sessions by time, with the type's ID only breaking ties. It reads SessType of
// both records, which must be set.
int CompareSessionsForList(const TSessionRecord* a, const TSessionRecord* b) {
  if (const int byDate = Order(a->SessionDate, b->SessionDate); byDate != 0) {
    return byDate;
  }
  if (const int byEnd = Order(a->SessType->EndTime, b->SessType->EndTime); byEnd != 0) {
    return byEnd;
  }
  if (const int byStart = Order(a->SessType->StartTime, b->SessType->StartTime); byStart != 0) {
    return byStart;
  }
  return Order(a->SessTypeID, b->SessTypeID);
}

TSessionsList::TSessionsList(const TEstSessTypesList& sessTypes, const TFeesList& fees)
    : SessTypes(sessTypes), Fees(fees) {}

TSessionRecord* TSessionsList::Find(int32_t sessionDate, int32_t sessTypeID) const {
  // Only the date and type are filled in, which suits the order of CompareSessions;
  // CompareSessionsForList would also need SessType in the key.
  TSessionRecord key;
  key.SessionDate = sessionDate;
  key.SessTypeID = sessTypeID;
  int index = 0;
  return FindValue(&key, index) ? Items(index) : nullptr;
}

}  // namespace qb
