// The fee estimate over hand-made sessions. Money is in ten-thousandths of
// a dollar; every expected amount is worked out from the rules by hand.

#include "sessions/fee_estimate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "server/domain_lists.h"
#include "sessions/fee_estimator_lists.h"

namespace qb {
namespace {

// Session types: hours and care type.
enum : int32_t { kLDC8 = 1, kLDC9 = 2, kLDC95 = 3, kLDC10 = 4, kASC3 = 5, kREG8 = 6 };

struct TTick {
  int32_t Type;
  int Day;      // days after the Monday of the test week
  int64_t Fee;  // ten-thousandths; -1: no fee schedule
  bool Ticked = true;
};

struct TCase {
  std::string Name;
  std::vector<TTick> Ticks;
  int32_t MaxHours;
  float Percent;
  bool DeductCCR;
  int ExpectedCount;
  int64_t ExpectedCost;
};

class FeeEstimateTest : public ::testing::TestWithParam<TCase> {
 protected:
  FeeEstimateTest() : sessions_(types_, fees_) {
    AddType(kLDC8, 4, 8 * 3600);
    AddType(kLDC9, 4, 9 * 3600);
    AddType(kLDC95, 4, 9 * 3600 + 1800);
    AddType(kLDC10, 4, 10 * 3600);
    AddType(kASC3, 1, 3 * 3600);
    AddType(kREG8, 0, 8 * 3600);
    // $3.30 an hour from the Monday four weeks before the test week, $3.42
    // from the test week's Wednesday.
    rates_.InsertRate(Monday - 28, Currency::FromRaw(33000));
    rates_.InsertRate(Monday + 2 + 7, Currency::FromRaw(34200));
  }

  void AddType(int32_t id, int32_t careType, int32_t seconds) {
    auto type = std::make_unique<TSessTypeInfo>();
    type->SessTypeID = id;
    type->CareType = careType;
    type->StartTime = 7 * 3600;
    type->EndTime = 7 * 3600 + seconds;
    types_.Add(std::move(type));
  }

  void Add(const TTick& tick) {
    auto session = std::make_unique<TSessionRecord>();
    session->SessType = types_.FindByID(tick.Type);
    session->SessTypeID = tick.Type;
    session->SessionDate = Monday + tick.Day;
    session->HasFee = tick.Fee >= 0;
    session->FullFee = Currency::FromRaw(tick.Fee >= 0 ? tick.Fee : 0);
    session->Booked = tick.Ticked;
    sessions_.Add(std::move(session));
  }

  TEstimate Estimate(int32_t maxHours, float percent, bool deductCCR) {
    return RecalcEstimate(sessions_, {maxHours, percent, deductCCR, &rates_});
  }

  // A Monday well after the first rate.
  static constexpr int32_t Monday = 45292 + 35;  // 5 February 2024
  TEstSessTypesList types_;
  TFeesList fees_;
  TSessionsList sessions_;
  TCCBRates rates_;
};

TEST_P(FeeEstimateTest, TotalCost) {
  const TCase& c = GetParam();
  for (const TTick& tick : c.Ticks) {
    Add(tick);
  }
  const TEstimate estimate = Estimate(c.MaxHours, c.Percent, c.DeductCCR);
  EXPECT_EQ(estimate.Count, c.ExpectedCount);
  EXPECT_EQ(estimate.TotalCost().Raw(), c.ExpectedCost);
}

constexpr int64_t kDollar = 10000;

INSTANTIATE_TEST_SUITE_P(
    Rules, FeeEstimateTest,
    ::testing::Values(
        TCase{"NothingTicked", {{kLDC8, 0, 80 * kDollar, false}}, 50, 1.0f, true, 0, 0},
        // 24 h × 3.30 × 1.1 = 87.12; CCR (240 - 87.12) × 0.425 = 64.974.
        TCase{"WorkedExample",
              {{kLDC8, 0, 80 * kDollar}, {kLDC8, 1, 80 * kDollar}, {kLDC8, 2, 80 * kDollar}},
              50,
              1.0f,
              true,
              3,
              879060},
        // 38 h: loading 1.0, CCB 125.40.
        TCase{"ThirtyEightHoursLoadingOne",
              {{kLDC95, 0, 100 * kDollar},
               {kLDC95, 1, 100 * kDollar},
               {kLDC95, 2, 100 * kDollar},
               {kLDC95, 3, 100 * kDollar}},
              50,
              1.0f,
              false,
              4,
              2746000},
        // 45 h cut to 30: loading 1.1 on 30 h, CCB 108.90.
        TCase{"CappedHoursChooseTheLoading",
              {{kLDC9, 0, 100 * kDollar},
               {kLDC9, 1, 100 * kDollar},
               {kLDC9, 2, 100 * kDollar},
               {kLDC9, 3, 100 * kDollar},
               {kLDC9, 4, 100 * kDollar}},
              30,
              1.0f,
              false,
              5,
              3911000},
        TCase{"NoHoursNoCCB", {{kLDC8, 0, 80 * kDollar}}, 0, 1.0f, false, 1, 80 * kDollar},
        // No CCB: the CCR is half the fees, 80.0001 / 2 = 40.00005 to even.
        TCase{"NoPercentHalfTheFees", {{kLDC8, 0, 800001}}, 50, 0.0f, true, 1, 400001},
        TCase{"RegisteredCareNoCCB", {{kREG8, 0, 80 * kDollar}}, 50, 1.0f, false, 1, 80 * kDollar},
        TCase{"BeforeTheFirstRate", {{kLDC8, -35, 80 * kDollar}}, 50, 1.0f, false, 1, 80 * kDollar},
        // The week takes its rate on its Sunday: 10 h × 3.42 × 1.1 = 37.62.
        TCase{"RateOfTheWeekEnd", {{kLDC10, 7, 100 * kDollar}}, 50, 1.0f, false, 1, 623800},
        // After school first: 13 h × 3.30 × 0.85 = 36.465 for the whole week.
        TCase{"FirstTickedCareTypeRulesTheWeek",
              {{kASC3, 0, 20 * kDollar}, {kLDC10, 1, 90 * kDollar}},
              50,
              1.0f,
              false,
              2,
              735350},
        // Long day care first: 13 h × 3.30 × 1.1 = 47.19.
        TCase{"LongDayFirst",
              {{kLDC10, 0, 90 * kDollar}, {kASC3, 1, 20 * kDollar}},
              50,
              1.0f,
              false,
              2,
              628100},
        // CCB 36.30 is cut to the fees of 5.00; the CCR is 0.425 × 0.
        TCase{"CCBCappedAtTheFees", {{kLDC10, 0, 5 * kDollar}}, 50, 1.0f, true, 1, 0},
        // Hours without a fee count: 16 h × 3.30 × 1.1 = 58.08 off 80.00.
        TCase{"SessionWithoutAFee",
              {{kLDC8, 0, 80 * kDollar}, {kLDC8, 1, -1}},
              50,
              1.0f,
              false,
              2,
              219200},
        TCase{"OnlySessionsWithoutAFee", {{kLDC8, 0, -1}, {kLDC8, 1, -1}}, 50, 1.0f, true, 2, 0},
        // 85%: 8 h × 3.30 × 0.85 × 1.1 = 24.684; CCR (80 - 24.684) × 0.425 = 23.5093.
        TCase{"PartPercentage", {{kLDC8, 0, 80 * kDollar}}, 50, 0.85f, true, 1, 318067}),
    [](const ::testing::TestParamInfo<TCase>& info) { return info.param.Name; });

TEST(CCBLoading, LongDayCareByWholeHours) {
  struct {
    int32_t CareType;
    float Hours;
    float Loading;
  } const cases[] = {{4, 38.0f, 1.0f},  {4, 50.0f, 1.0f},  {4, 37.9f, 1.02f}, {4, 34.0f, 1.08f},
                     {4, 35.5f, 1.06f}, {4, 33.99f, 1.1f}, {5, 10.0f, 1.1f},  {1, 45.0f, 0.85f},
                     {3, 10.0f, 0.85f}, {0, 20.0f, 0.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(CCBLoading(c.CareType, c.Hours), c.Loading) << c.CareType << " " << c.Hours;
  }
}

}  // namespace
}  // namespace qb
