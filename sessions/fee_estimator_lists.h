#pragma once
// What the fee estimator page works on: the term periods, the session types
// with their colours and times, every fee schedule's one-child permanent
// fee, the sessions of the chosen range with their fees, counts and the
// chosen child's bookings, and the child's CCB parameters.

#include <cstdint>
#include <string>
#include <vector>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

struct TPeriod {
  // 'T' term, 'B' term break, 'P' period.
  char PeriodType = 'T';
  int16_t TermYear = 0;
  int16_t TermNo = 0;
  int32_t StartDate = 0;
  int32_t EndDate = 0;
};

int ComparePeriods(const TPeriod* a, const TPeriod* b);

// Owning, by EndDate then StartDate.
class TPeriodsList : public TSortedObjectList<TPeriod> {
 public:
  TPeriodsList();
};

// The period's caption in the period list: "2008, Term 3", "2008, Term
// Break 2", "2008, Period 1". A period of another kind takes the word of
// the item before it (previousWord, updated here), none for the first.
std::string PeriodCaption(const TPeriod& period, std::string& previousWord);
// The weeks the period touches, Monday to Sunday.
int PeriodWeekCount(const TPeriod& period);
// The days of week w (1 = the period's first week; 0 = the whole period).
int32_t WeekFirstDay(const TPeriod& period, int week);
int32_t WeekLastDay(const TPeriod& period, int week);

struct TSessTypeInfo {
  int32_t SessTypeID = 0;
  // 0: no limit.
  int16_t MaxAttend = 0;
  // A Windows colour: 0x00BBGGRR.
  int32_t SessionColor = 0;
  // At most 30 characters.
  std::string SessionType;
  // At most 10 characters.
  std::string AbbrevName;
  // Seconds after midnight.
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  int32_t LocationID = 0;
  int32_t CareType = 0;
};

int CompareSessTypeIDs(const TSessTypeInfo* a, const TSessTypeInfo* b);

// Owning, by SessTypeID.
class TEstSessTypesList : public TSortedObjectList<TSessTypeInfo> {
 public:
  TEstSessTypesList();
  TSessTypeInfo* FindByID(int32_t sessTypeID) const;
};

struct TFee {
  int32_t SessTypeID = 0;
  int32_t EffectiveDate = 0;
  Currency PermChild1;
};

int CompareFees(const TFee* a, const TFee* b);

// Owning, by SessTypeID then EffectiveDate.
class TFeesList : public TSortedObjectList<TFee> {
 public:
  TFeesList();
  // The schedule in force on the date: the one starting that day, else the
  // latest one of the type starting before it; null when none.
  const TFee* FeeAt(int32_t sessTypeID, int32_t date) const;
};

struct TSessionRecord {
  // Not owned: an item of the page's session types.
  const TSessTypeInfo* SessType = nullptr;
  int32_t SessionDate = 0;
  int32_t SessTypeID = 0;
  int32_t Bookings = 0;
  int32_t Waiting = 0;
  bool HasFee = false;
  Currency FullFee;
  // The chosen child is booked on the server.
  bool WasBooked = false;
  // Ticked in the page's list.
  bool Booked = false;
  // The chosen child is on the session's waiting list.
  bool OnWaitingList = false;
};

// By SessionDate then SessTypeID: the order of the look-ups.
int CompareSessions(const TSessionRecord* a, const TSessionRecord* b);
// By SessionDate, the type's EndTime, its StartTime, then SessTypeID: the
// order of the page's list.
int CompareSessionsForList(const TSessionRecord* a, const TSessionRecord* b);

// Owning; unsorted until its load sorts it.
class TSessionsList : public TSortedObjectList<TSessionRecord> {
 public:
  TSessionsList(const TEstSessTypesList& sessTypes, const TFeesList& fees);

  const TEstSessTypesList& SessTypes;
  const TFeesList& Fees;

  // Needs the look-up order; null when the list has no such session.
  TSessionRecord* Find(int32_t sessionDate, int32_t sessTypeID) const;
};

// A child's CCB percentages and weekly hours cap from its latest CCB
// assessment.
struct TChildEstParams {
  struct TPercent {
    // "85.00%".
    std::string Text;
    // The percentage × 100: 8500.
    int32_t Value = 0;
  };
  std::vector<TPercent> Percents;
  // 0 when the child has no assessment.
  int32_t MaxCCBHours = 0;
};

}  // namespace qb
