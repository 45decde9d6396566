#pragma once
// The small lists of an invoice: the estimated-fee rows of the bookings not
// yet charged and their week totals, merged as they are added, and the
// children's enrolment ids printed under the account history.

#include <array>
#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

// Days of a row, bits 0-4 for Monday to Friday.
using TFeeDays = uint8_t;
inline constexpr int kFeeDayCount = 5;

class TEstFeeRow {
 public:
  virtual ~TEstFeeRow() = default;
  int32_t WeekEnding = 0;
  int32_t ChildID = 0;
  int32_t SessTypeID = 0;
  int32_t ChargeID = 0;
  TFeeDays Days = 0;
  std::array<Currency, kFeeDayCount> DayAmounts{};
};

// Ordered by week ending, ChildID, SessTypeID and ChargeID; an equal row is
// merged into the one held (days joined, amounts added) and freed.
class TEstFeesRowsList : public TSortedObjectList<TEstFeeRow> {
 public:
  TEstFeesRowsList();
};

class TWeekFeeTotal {
 public:
  virtual ~TWeekFeeTotal() = default;
  int32_t WeekEnding = 0;
  int32_t RowCount = 0;
  TFeeDays Days = 0;
  std::array<Currency, kFeeDayCount> DayAmounts{};
};

// Ordered by week ending; a total of a week held is merged into it (one
// more row, days joined, amounts added).
class TWeekFeeTotalsList : public TSortedObjectList<TWeekFeeTotal> {
 public:
  TWeekFeeTotalsList();
};

class TChildEnrolID {
 public:
  virtual ~TChildEnrolID() = default;
  std::string FirstName;  // at most 51 characters
  std::string CareLabel;  // at most 15
  std::string EnrolID;    // at most 15
};

// Unique, by first name, care label and enrolment id (byte-wise).
class TChildEnrolIDList : public TSortedObjectList<TChildEnrolID> {
 public:
  TChildEnrolIDList();
};

// The day column of a session date: Monday 0 to Thursday 3, Friday to
// Sunday all 4.
int FeeDayColumn(int32_t sessionDate);

}  // namespace qb
