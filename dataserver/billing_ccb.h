#pragma once
// The child care benefit and rebate of one child's week at one site and
// care type, by the fee estimate's arithmetic: the week's hours capped by
// the child's latest CCB assessment, the loading of the care type and
// hours, the assessment's percentage for the number of the family's
// children in care that week, and the CCB hourly rate in force.

#include <cstdint>

#include "platform/rtl/currency.h"

namespace qb {

class SqliteDb;

struct WeekBenefit {
  Currency ccb;
  Currency ccr;
  double hours = 0;    // the hours CCB was worked out on, after the cap
  double percent = 0;  // the percentage used, 85 for 85 %
};

struct WeekOfCare {
  int64_t childID = 0;
  int64_t locationID = 0;
  int64_t careType = 0;
  int32_t weekEnd = 0;
  double hours = 0;        // booked hours of the charged bookings
  Currency fees;           // their session fees
  int childrenInCare = 1;  // the family's children with charged bookings that week
};

// The loading of a care type for the capped weekly hours.
float CCBLoading(int64_t careType, float hours);

// CCB: hours × rate × percentage × loading in single precision as the
// estimate does it, capped at the fees. CCR when the child's enrolment at
// the site and care type (the latest starting by the week's end) reduces
// fees (CCRMethodID 1): half the fees without CCB, else 42.5 % of the
// fees left after CCB. No assessment, no rate yet or registered care: no
// CCB.
WeekBenefit WorkOutWeekBenefit(SqliteDb& db, const WeekOfCare& week);

// The CCB of a week from its parts, for callers that know them.
Currency WeekCCB(float hours, float ratePerHour, float fraction, float loading, Currency fees);
// The CCR of a week's fees after its CCB.
Currency WeekCCR(Currency fees, Currency ccb);

}  // namespace qb
