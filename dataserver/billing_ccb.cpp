/*
 * Computes a child's weekly benefit and rebate from database rows and single-precision arithmetic.
 * WorkOutWeekBenefit looks up the assessment, caps the hours, then passes the rate, percentage and
 * loading to WeekCCB; WeekCCR follows, since it depends on the CCB found. A missing assessment or
 * rate gives zero CCB rather than an error.
 */
#include "dataserver/billing_ccb.h"

#include <algorithm>
#include <cmath>

#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

constexpr int64_t kRegisteredCare = 0;
constexpr int64_t kLongDayCare = 4;
constexpr float kSchoolAgeLoading = 0.85f;
constexpr float kFullLoading = 1.0f;
constexpr float kTopLoading = 1.1f;
constexpr float kFullLoadingHours = 38.0f;
constexpr int kTopLoadingHours = 33;
constexpr int kFeeReducingCCR = 1;
constexpr int kMaxChildren = 4;

Currency Round4(long double dollars) {
  return Currency::FromRaw(static_cast<int64_t>(std::nearbyint(dollars * Currency::kScale)));
}

// The latest CCB assessment (type 0) of the child at the site and care
// type that has started by the week's end and not ended before its start:
// the weekly cap (the nominated hours when set, else the maximum) and the
// percentage column for the number of children.
bool FindAssessment(SqliteDb& db, const WeekOfCare& w, float& cap, float& percent) {
  SqliteStatement s = db.Prepare(
      "SELECT MaxCCBHours, NominatedHours, Child1, Child2, Child3, Child4 FROM Assessments "
      "WHERE ChildID = ? AND LocationID = ? AND CareType = ? AND AsstType = 0 AND StartDate <= "
      "?4 AND (EndDate IS NULL OR EndDate = 0 OR EndDate >= ?4 - 6) ORDER BY StartDate DESC "
      "LIMIT 1");
  s.Bind(1, w.childID)
      .Bind(2, w.locationID)
      .Bind(3, w.careType)
      .Bind(4, static_cast<int64_t>(w.weekEnd));
  if (!s.Step()) {
    return false;
  }
  cap = static_cast<float>(s.IsNull(1) ? s.Real(0) : s.Real(1));
  // Three children read column 4 (Child3), and six are clamped to Child4 in column 5. A Null
  // column falls back towards Child1; if that is Null too, the percentage is 0.
  int column = 2 + std::clamp(w.childrenInCare, 1, kMaxChildren) - 1;
  while (column > 2 && s.IsNull(column)) {
    --column;
  }
  percent = static_cast<float>(s.IsNull(column) ? 0.0 : s.Real(column));
  return true;
}

float RateOn(SqliteDb& db, int32_t weekEnd) {
  SqliteStatement s =
      db.Prepare("SELECT Rate FROM CCBRates WHERE StartDate <= ? ORDER BY StartDate DESC LIMIT 1");
  s.Bind(1, static_cast<int64_t>(weekEnd));
  return s.Step() ? static_cast<float>(s.Real(0)) : 0.0f;
}

bool ReducesFees(SqliteDb& db, const WeekOfCare& w) {
  SqliteStatement s = db.Prepare(
      "SELECT CCRMethodID FROM Enrolments WHERE ChildID = ? AND LocationID = ? AND CareType = ? "
      "AND StartDate <= ? ORDER BY StartDate DESC LIMIT 1");
  s.Bind(1, w.childID)
      .Bind(2, w.locationID)
      .Bind(3, w.careType)
      .Bind(4, static_cast<int64_t>(w.weekEnd));
  // The latest enrolment alone decides, so an earlier one with method 1 does not count once a
  // later one has started.
  return s.Step() && !s.IsNull(0) && s.Int(0) == kFeeReducingCCR;
}

}  // namespace

float CCBLoading(int64_t careType, float hours) {
  if (careType == kRegisteredCare) {
    return 0.0f;
  }
  if (careType < kLongDayCare) {
    return kSchoolAgeLoading;
  }
  if (hours >= kFullLoadingHours) {
    return kFullLoading;
  }
  const int whole = static_cast<int>(hours);
  // The hours are cut to whole ones first: 33.9 counts as 33 and gives 1.1, 34 gives (88 - 34) * 2
  // / 100 = 1.08, and 37.5 gives 1.02. From 38 the loading is 1.0.
  return whole <= kTopLoadingHours ? kTopLoading : static_cast<float>((88 - whole) * 2) / 100.0f;
}

Currency WeekCCB(float hours, float ratePerHour, float fraction, float loading, Currency fees) {
  // The factors are multiplied in long double and rounded to float once, at the end; rounding
  // between the steps could change the last digit of the amount. With 20 hours, rate 4, fraction
  // 0.5 and loading 1.1 the result is 44, or 30 if the fees are 30.
  const long double product = static_cast<long double>(hours) * ratePerHour * fraction * loading;
  const auto single = static_cast<float>(product);
  const Currency ccb = Currency::FromRaw(
      static_cast<int64_t>(std::nearbyint(static_cast<long double>(single) * Currency::kScale)));
  return std::min(ccb, fees);
}

Currency WeekCCR(Currency fees, Currency ccb) {
  // Fees of 100 give 50 without CCB; with a CCB of 60 they give 40 * 0.425 = 17.
  if (ccb == Currency()) {
    return Round4(static_cast<long double>(fees.Raw()) / 2 / Currency::kScale);
  }
  return Round4(static_cast<long double>((fees - ccb).Raw()) * 0.425L / Currency::kScale);
}

WeekBenefit WorkOutWeekBenefit(SqliteDb& db, const WeekOfCare& week) {
  WeekBenefit benefit;
  float cap = 0;
  float percent = 0;
  if (FindAssessment(db, week, cap, percent)) {
    // The cap comes before the loading: 45 booked hours with a cap of 24 get the loading for 24
    // hours, 1.1, not the 1.0 for 45.
    const float hours = std::min(static_cast<float>(week.hours), cap);
    benefit.hours = hours;
    benefit.percent = percent;
    benefit.ccb = WeekCCB(hours, RateOn(db, week.weekEnd), percent / 100.0f,
                          CCBLoading(week.careType, hours), week.fees);
  }
  if (ReducesFees(db, week)) {
    benefit.ccr = WeekCCR(week.fees, benefit.ccb);
  }
  return benefit;
}

}  // namespace qb
