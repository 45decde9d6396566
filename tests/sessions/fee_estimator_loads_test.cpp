// The fee estimator's loads against the stand-in server.

#include "sessions/fee_estimator_loads.h"

#include <gtest/gtest.h>

#include "sessions/fee_estimator_fixture.h"

namespace qb {
namespace {

// Runs the estimator's load threads through the gateway and checks what they leave in the lists
// and results. LoadSessions fills types_, fees_ and then sessions_, and the first two tests look
// the sessions up by date and type. Loads that carry a result of their own, such as the booking
// counts or a child's parameters, change a list or a record when the test calls Apply after the
// wait.
class FeeEstimatorLoadsTest : public test::FeeEstimatorServiceTest {
 protected:
  FeeEstimatorLoadsTest() : sessions_(types_, fees_) {}

  // Waiting straight after the start lets the caller read what the load filled. ASSERT_FALSE needs
  // a void function, and its failure leaves just this helper.
  static void Run(TLoadThread& load) {
    load.start();
    load.wait();
    ASSERT_FALSE(load.Error) << load.ErrorText;
  }

  // The sessions of the days, with their types and fees.
  void LoadSessions(int32_t first, int32_t last) {
    // sessions_ was built on the type and fee lists, so both are filled before the sessions are
    // loaded.
    TSessTypesThread types(Gateway(), types_);
    Run(types);
    TFeesListThread fees(Gateway(), fees_);
    Run(fees);
    TSessionsThread sessions(Gateway(), sessions_, {first, last, 0, 0});
    Run(sessions);
  }

  std::string FeeOf(int32_t date, int32_t type) const {
    const TSessionRecord* session = sessions_.Find(date, type);
    if (!session) {
      return "no session";
    }
    return session->HasFee ? Format("%m", session->FullFee) : "not set";
  }

  // The two lists stand before sessions_ because members are constructed in the order of
  // declaration and the constructor passes them on.
  TEstSessTypesList types_;
  TFeesList fees_;
  TSessionsList sessions_;
};

// Nine session rows fall in the period and eight stay, as type 99 has no type row. Long Day's
// schedules start on W - 30 and W + 1, so W still costs 80.00.
TEST_F(FeeEstimatorLoadsTest, SessionsTakeTheScheduleInForceOnTheirDay) {
  LoadSessions(W, W + 13);
  ASSERT_EQ(types_.Count(), 4);
  EXPECT_EQ(types_.FindByID(2)->MaxAttend, 0) << "no limit";
  EXPECT_EQ(types_.FindByID(1)->SessionColor, 15794175);
  // The type without a row is left out.
  EXPECT_EQ(sessions_.Count(), 8);
  EXPECT_EQ(sessions_.Find(W + 2, 99), nullptr);
  EXPECT_EQ(FeeOf(W, 1), "$80.00") << "the day before a schedule starts";
  EXPECT_EQ(FeeOf(W + 1, 1), "$90.00") << "the day it starts";
  EXPECT_EQ(FeeOf(W + 12, 1), "$90.00");
  EXPECT_EQ(FeeOf(W, 2), "$20.00");
  EXPECT_EQ(FeeOf(W + 1, 3), "not set");
  EXPECT_EQ(FeeOf(W + 2, 4), "not set");
}

TEST_F(FeeEstimatorLoadsTest, CountsAndTheChildsBookings) {
  LoadSessions(W, W + 13);
  TBookingCountsThread counts(Gateway(), sessions_, {W, W + 13, 0, 0});
  TExistingBookingsThread child1(Gateway(), sessions_, {W, W + 13, 0, 0}, 1);
  // The two loads may overlap; their results are applied from this thread once both have ended.
  counts.start();
  child1.start();
  counts.wait();
  child1.wait();
  ASSERT_FALSE(counts.Error) << counts.ErrorText;
  ASSERT_FALSE(child1.Error) << child1.ErrorText;
  // The list in display order: the loads apply by key.
  sessions_.SetCompare(CompareSessionsForList);
  counts.Apply(sessions_);
  child1.Apply(sessions_);
  sessions_.SetCompare(CompareSessions);
  // Bookings/waiting, then the flags WasBooked, Booked and OnWaitingList: child 1's booking on W +
  // 6 reads "1/0 110".
  auto state = [this](int32_t date) {
    const TSessionRecord& s = *sessions_.Find(date, 1);
    return Format("%d/%d %d%d%d", s.Bookings, s.Waiting, int{s.WasBooked}, int{s.Booked},
                  int{s.OnWaitingList});
  };
  EXPECT_EQ(state(W), "2/0 000");
  EXPECT_EQ(state(W + 5), "1/1 000");
  EXPECT_EQ(state(W + 6), "1/0 110");
  EXPECT_EQ(state(W + 12), "0/1 001");

  // Without a child the three flags are only cleared.
  sessions_.Find(W + 5, 1)->Booked = true;
  TExistingBookingsThread none(Gateway(), sessions_, {W, W + 13, 0, 0}, 0);
  // With child ID 0 the load has to succeed although GetRecordset is set to fail, so it cannot
  // depend on a query.
  Gate().Fail(test::OperationNamed("GetRecordset"));
  Run(none);
  none.Apply(sessions_);
  EXPECT_EQ(state(W + 5), "1/1 000");
  EXPECT_EQ(state(W + 6), "1/0 000");
  EXPECT_EQ(state(W + 12), "0/1 000");
}

// Child 1 has type 0 assessments from W - 400 and W - 40 and a type 2 one from W - 10; the one
// from W - 40 counts. Half hours round to the even number: 37.5 gives 38, 36.5 gives 36. A Null
// percentage is skipped, and values are hundredths of a percent.
TEST_F(FeeEstimatorLoadsTest, ChildParametersFromTheLatestCCBAssessment) {
  struct {
    int32_t ChildID;
    int32_t Hours;
    std::string Percents;
    bool HasCCR;
  } const cases[] = {
      {1, 38, "85.00%=8500 70.00%=7000 ", true},
      {2, 36, "100.00%=10000 ", false},
      {3, 0, "", false},
  };
  for (const auto& c : cases) {
    TChildEstParamsThread load(Gateway(), c.ChildID);
    Run(load);
    ASSERT_NE(load.Result, nullptr);
    EXPECT_EQ(load.Result->MaxCCBHours, c.Hours) << c.ChildID;
    std::string percents;
    for (const auto& p : load.Result->Percents) {
      percents += p.Text + "=" + std::to_string(p.Value) + " ";
    }
    EXPECT_EQ(percents, c.Percents) << c.ChildID;
    TChildRecord rec;
    rec.ChildID = c.ChildID;
    load.Apply(rec);
    // Child 3 has no assessment, yet its record is marked as loaded too.
    EXPECT_TRUE(rec.ParamsLoaded);
    EXPECT_EQ(rec.HasCCR, c.HasCCR) << c.ChildID;
    // The submitted week is child 1's at site 1, care type 0; 0 means that there is none.
    EXPECT_EQ(GetMaxAttWeek(rec, 1, 0), c.ChildID == 1 ? WeekEndingSunday(W) : 0);
  }
}

TEST_F(FeeEstimatorLoadsTest, PeriodsRatesAndAFailure) {
  TPeriodsList periods;
  TPeriodsThread load(Gateway(), periods);
  Run(load);
  EXPECT_EQ(load.ServerDate, T);
  ASSERT_EQ(periods.Count(), 3);
  EXPECT_EQ(periods[1]->PeriodType, 'P');
  EXPECT_EQ(periods[1]->StartDate, W);
  EXPECT_EQ(periods[1]->EndDate, W + 13);

  TCCBRatesThread rates(Gateway());
  Run(rates);
  ASSERT_NE(rates.Result, nullptr);
  EXPECT_EQ(rates.Result->RateAt(W).Raw(), 33000);

  // A failed load reports the server's text and leaves Result null, so Error has to be looked at
  // before Result is used.
  Gate().Fail(test::RecordsetContaining("FROM Assessments"), "no assessments today");
  TChildEstParamsThread failing(Gateway(), 1);
  failing.start();
  failing.wait();
  EXPECT_TRUE(failing.Error);
  EXPECT_NE(failing.ErrorText.find("no assessments today"), std::string::npos);
  EXPECT_EQ(failing.Result, nullptr);
}

}  // namespace
}  // namespace qb
