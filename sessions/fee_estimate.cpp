/*
 * Estimates fees, benefit and rebate for the booked sessions. RecalcEstimate first gathers hours
 * and fees per week, then works out each week's CCB through WeekCCB and CCBLoading, and last the
 * CCR on what remains. The weekly totals have to be complete before the second pass, since the cap
 * and the loading depend on the whole week's hours.
 */
#include "sessions/fee_estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/day_numbers.h"
#include "server/domain_lists.h"
#include "sessions/fee_estimator_lists.h"

namespace qb {

namespace {

constexpr float kSchoolAgeLoading = 0.85f;
constexpr float kShortWeekLoading = 1.1f;
constexpr float kFullWeekHours = 38;
constexpr int kShortWeekHours = 33;
constexpr int kCareTypeLDC = 4;
// The CCR is 42.5% of the fees left after CCB: 17 / 40.
constexpr int64_t kCCRNumerator = 17;
constexpr int64_t kCCRDenominator = 40;

struct TWeekTotal {
  int32_t WeekEnd = 0;
  float Hours = 0;
  Currency Fees;
  int32_t CareType = 0;
};

// numerator / denominator (above 0) to the nearest integer, halves to even.
int64_t DivideHalfEven(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  // Brings the remainder into 0 to denominator - 1, so one test serves both signs: -5 / 2 becomes
  // -3 remainder 1, a tie, and goes to the even -2. Likewise 5 / 2 gives 2 and 7 / 2 gives 4.
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) {
    ++quotient;
  }
  return quotient;
}

float SessionHours(const TSessTypeInfo& type) {
  const auto seconds = static_cast<float>(type.EndTime - type.StartTime);
  return static_cast<float>(static_cast<long double>(seconds) / 3600.0L);
}

Currency WeekCCB(const TWeekTotal& week, const TEstimateInputs& inputs) {
  // Raw money counts ten-thousandths, so 35000 is an hourly rate of 3.5. Ten hours at 3.5, 85% and
  // a loading of 1.1 give 32.725.
  const Currency rate = inputs.CCBRates ? inputs.CCBRates->RateAt(week.WeekEnd) : Currency();
  const auto hourly = static_cast<float>(static_cast<long double>(rate.Raw()) / 10000.0L);
  const float loading = CCBLoading(week.CareType, week.Hours);
  const auto ccb = static_cast<float>(static_cast<long double>(week.Hours) * hourly *
                                      inputs.CCBPercent * loading);
  return Currency::FromRaw(std::llrint(static_cast<long double>(ccb) * 10000.0L));
}

}  // namespace

float CCBLoading(int32_t careType, float hours) {
  if (careType == 0) {
    return 0;
  }
  if (careType < kCareTypeLDC) {
    return kSchoolAgeLoading;
  }
  if (hours >= kFullWeekHours) {
    return 1;
  }
  // Part hours are dropped: 33.9 still earns 1.1, 34 gives (88 - 34) * 2 / 100 = 1.08 and 37.5
  // gives 1.02.
  const auto whole = static_cast<int>(hours);
  if (whole <= kShortWeekHours) {
    return kShortWeekLoading;
  }
  return static_cast<float>(static_cast<long double>((88 - whole) * 2) / 100.0L);
}

TEstimate RecalcEstimate(const TSessionsList& sessions, const TEstimateInputs& inputs) {
  TEstimate estimate;
  std::vector<TWeekTotal> weeks;
  for (const TSessionRecord* session : sessions) {
    if (!session->Booked) {
      continue;
    }
    ++estimate.Count;
    // A session without a fee costs nothing but still adds its hours to the week.
    const Currency fee = session->HasFee ? session->FullFee : Currency();
    estimate.TotalFees += fee;
    const int32_t weekEnd = WeekEndingSunday(session->SessionDate);
    const float hours = SessionHours(*session->SessType);
    // The list runs by date: the week is nearly always the last one met.
    const auto week = std::find_if(weeks.rbegin(), weeks.rend(),
                                   [weekEnd](const TWeekTotal& w) { return w.WeekEnd == weekEnd; });
    if (week != weeks.rend()) {
      week->Hours += hours;
      week->Fees += fee;
    } else {
      weeks.push_back({weekEnd, hours, fee, session->SessType->CareType});
    }
  }

  const auto cap = static_cast<float>(inputs.MaxCCBHours);
  for (TWeekTotal& week : weeks) {
    // Capped before WeekCCB, which takes both the paid hours and the loading from week.Hours.
    if (week.Hours > cap) {
      week.Hours = cap;
    }
    Currency ccb = WeekCCB(week, inputs);
    // The benefit can't exceed the week's fees.
    if (week.Fees < ccb) {
      ccb = week.Fees;
    }
    Currency ccr;
    if (inputs.DeductCCR) {
      // Without CCB the rebate is half the fees. Otherwise fees of 100 with CCB of 40 leave 60,
      // and 60 * 17 / 40 is 25.50.
      ccr = ccb.Raw() == 0 ? Currency::FromRaw(DivideHalfEven(week.Fees.Raw(), 2))
                           : Currency::FromRaw(DivideHalfEven(
                                 (week.Fees - ccb).Raw() * kCCRNumerator, kCCRDenominator));
    }
    estimate.TotalCCB += ccb;
    estimate.TotalCCR += ccr;
  }
  return estimate;
}

}  // namespace qb
