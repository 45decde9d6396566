#pragma once
// The fee estimator's total cost: the full fees of the ticked sessions less
// the child care benefit (CCB), estimated week by week from the child's
// percentage, the week's hours up to the child's cap, a loading by care type
// and hours and the CCB hourly rate of that week, and less the child care
// rebate (CCR) when it is deducted.
//
// Hours, rates and loadings are singles; the CCB product is taken at x87
// extended precision and rounded to a single before it becomes money; money
// is exact, every rounding into it going to the nearest ten-thousandth with
// halves to even.

#include <cstdint>

#include "platform/rtl/currency.h"

namespace qb {

class TCCBRates;
class TSessionsList;

struct TEstimateInputs {
  // The weekly cap of hours that attract CCB.
  int32_t MaxCCBHours = 50;
  // A fraction: 0.85 for 85%.
  float CCBPercent = 0;
  bool DeductCCR = false;
  // Null: no rates, so no CCB.
  const TCCBRates* CCBRates = nullptr;
};

struct TEstimate {
  // Ticked sessions.
  int Count = 0;
  Currency TotalFees;
  Currency TotalCCB;
  Currency TotalCCR;
  Currency TotalCost() const { return TotalFees - (TotalCCB + TotalCCR); }
};

// The loading of a week of the care type with these (capped) hours.
float CCBLoading(int32_t careType, float hours);

// Over the sessions in the list's order: a week takes the care type of its
// first ticked session.
TEstimate RecalcEstimate(const TSessionsList& sessions, const TEstimateInputs& inputs);

}  // namespace qb
