// The debt figures of the demo service as the debt reports add them up:
// every latest invoice goes from its opening balance to its closing one,
// over three periods the opening debt plus what moved gives the closing
// debt, and the accountants report's balances move by its postings.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/demo_data.h"
#include "dataserver/server_clock.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "reports/accountants_fixture.h"
#include "server/domain_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/live_server.h"

namespace qb::test {
namespace {

// SumOf loads these texts by number with LoadStr and fills each with two date literals, the first
// day and the day after the last.
constexpr int kWklyChgsSumsSql = 71201;
constexpr int kAdjustmentSumsSql = 71202;

// The tests share one server and one filled demo service, so a test that changed the data would
// change the figures the others see.
class DebtDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    live_ = new LiveServer([](DataServer& server) {
      AddLiveServiceAndUser(server);
      DemoSummary summary;
      FillDemoService(server.Services(), "DEMOD", "Demo Care", YearOfDayNo(ServerDayNo()), 7, 30,
                      summary);
      // DEMOD joins the user's services before the logon, since SelectService picks it for this
      // user straight after.
      server.Users().SetServices(kLiveUser, {kLiveService, "DEMOD"});
    });
    live_->LogOn();
    live_->Gateway().SelectService("DEMOD");
  }
  static void TearDownTestSuite() {
    delete live_;
    live_ = nullptr;
  }

  TVyDataModule& Gateway() { return live_->Gateway(); }

  // Adds the balances as they are signed, so a family in credit lowers the total: debts of 395 and
  // credits of -125 give 270.
  Currency AgedDebt(int32_t day) {
    Currency total;
    const std::unique_ptr<TDebtList> debts = Gateway().GetAgedDebt(day);
    for (const TDebt* debt : *debts) {
      total += debt->Debt;
    }
    return total;
  }
  Currency SumOf(int textId, const char* field, int32_t first, int32_t last) {
    // The second literal is the day after last, so entries at any time on last still come before
    // it.
    std::unique_ptr<Recordset> rs = Gateway().GetRecordset(
        Format(LoadStr(textId), AccessDateLiteral(first), AccessDateLiteral(last + 1)));
    Currency total;
    for (; !rs->Eof(); rs->MoveNext()) {
      total += rs->Fields()[field].AsCurrency();
    }
    return total;
  }

  static LiveServer* live_;
};

LiveServer* DebtDemoTest::live_ = nullptr;

TEST_F(DebtDemoTest, EveryLatestInvoiceAddsUpToItsClosingBalance) {
  std::unique_ptr<Recordset> rs = Gateway().GetLatestInvoices();
  int rows = 0;
  for (; !rs->Eof(); rs->MoveNext(), ++rows) {
    Fields& f = rs->Fields();
    EXPECT_EQ(f["OpenBal"].AsCurrency() + f["Amount"].AsCurrency() + f["Adjmts"].AsCurrency() +
                  f["Rounding"].AsCurrency() - f["AmtsRecd"].AsCurrency(),
              f["CloseBal"].AsCurrency())
        << f["FamilyName"].AsString();
  }
  // An empty recordset would pass the loop without one check, so a minimum number of rows is asked
  // for.
  EXPECT_GT(rows, 10);
}

TEST_F(DebtDemoTest, TheOpeningDebtAndWhatMovedGiveTheClosingDebt) {
  const int32_t today = ServerDayNo();
  // Each period is 30 days with both ends counted: today - 90 to today - 61, today - 60 to today -
  // 31, and today - 29 to today. The opening debt is taken afresh for each, so the periods need
  // not touch.
  for (const int32_t first : {today - 90, today - 60, today - 29}) {
    const int32_t last = first + 29;
    SCOPED_TRACE(DayNoToText(first));
    TDebtRecSums sums;
    // The end is given as the last second of last, one before the next midnight.
    Gateway().GetDebtRecSums(DayNoToLongTime(first), DayNoToLongTime(last + 1) - 1, sums);
    const Currency charged = SumOf(kWklyChgsSumsSql, "SumOfNetFee", first, last);
    // Without charges and payments in the period the equation below would prove little, so both
    // must be above zero.
    EXPECT_GT(charged, Currency());
    EXPECT_GT(sums.SumOfPayments, Currency());
    // The debt is as at the end of a day, so the opening one is taken on the day before first.
    // Payments and released deposits lower the debt; the adjustments are added with their own
    // sign.
    EXPECT_EQ(AgedDebt(first - 1) + sums.SumOfArcDebt + charged +
                  SumOf(kAdjustmentSumsSql, "SumOfAmount", first, last) + sums.SumOfRounding -
                  sums.SumOfPayments - sums.SumOfReleased,
              AgedDebt(last));
  }
}

// The accountants report's balances over the demo's money rows and CCMS
// payment lines.
TEST_F(DebtDemoTest, AccountantsBalancesMoveByThePeriodsPostings) {
  const int32_t today = ServerDayNo();
  // The three spans all end today, so each shorter one lies inside the longer ones. A result of
  // zero from the helper fails the test.
  for (const int32_t first : {today - 364, today - 90, today - 29}) {
    EXPECT_GT(ExpectBalancesMoveByThePostings(Gateway(), first, today), 0);
  }
}

}  // namespace
}  // namespace qb::test
