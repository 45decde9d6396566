// The account operations on the real data server through the gateway: a
// family's history adds up to the invoicing engine's balance and to each
// invoice's closing balance, the weekly charges summary, adding
// adjustments and their refusals, and the account SQL the customer page
// sends.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "acct_history_checks.h"
#include "billing_fixture.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/server_clock.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "server/acct_history.h"
#include "server/main_requests.h"
#include "server/vy_data_calls.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using AcctHist::TAcctBalHistory;
using AcctHist::TAcctHistoryList;
using AcctHist::TInvoiceItem;
using AcctHist::TWeeklyChgsItem;
using test::FaultOf;
using test::kBillNextSunday;
using test::kBillSunday;

class AccountOpsTest : public test::ServiceRowsTest {
 protected:
  // The billing rows go straight into the database, after the base class has set up the server and
  // the session is logged on.
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    test::AddBillingFixture(Db());
  }

  // Runs the three steps of invoicing for one family; the text from InitInvoicing ties them
  // together and has to be handed back to CloseInvoicing. The result says whether an invoice was
  // made. With prepareInv false the weeks are charged but no invoice comes of it, so the result is
  // false.
  bool Invoice(int32_t parentID, int32_t closeDate, bool prepareInv = true) {
    const std::string run = Gateway().InitInvoicing(closeDate);
    const bool made =
        Gateway().PrepareOneInvoice(run, parentID, closeDate, true, false, prepareInv);
    Gateway().CloseInvoicing(run);
    return made;
  }

  // Fetches the history and only then computes the running balances, which need the complete list.
  // The list owns its items, so pointers taken from it are good only as long as it lives.
  std::unique_ptr<TAcctHistoryList> History(int32_t parentID) {
    auto list = std::make_unique<TAcctHistoryList>();
    list->SetOwnsObjects(true);
    Gateway().GetAcctHistory(parentID, *list);
    list->ComputeBalances();
    return list;
  }

  // The query has to give one number, since stod throws on text that does not start with one.
  Currency Money(const std::string& sql) { return Currency::FromDouble(std::stod(Rows(sql))); }

  // The balance as the customer information call reports it, obtained separately from the history
  // so that the two can be checked against each other.
  Currency Debt(int32_t parentID) {
    TCustomerInfo2 info;
    Gateway().GetCustomerInfo2(parentID, info);
    return info.Debt;
  }

  // Fetches the history afresh and holds it against two independent figures: the family's debt and
  // the balances of its invoices. Estimated weeks are left out of the first, as they are not
  // charged yet. Call it after each step that changes the account.
  void ExpectInvariants(int32_t parentID) {
    const std::unique_ptr<TAcctHistoryList> list = History(parentID);
    EXPECT_EQ(test::BalanceLessEstimates(*list), Debt(parentID));
    test::ExpectInvoiceBalances(Db(), *list);
  }

  static std::vector<int32_t> Kinds(const TAcctHistoryList& list) {
    std::vector<int32_t> kinds;
    for (const TAcctBalHistory* item : list) {
      kinds.push_back(item->Kind);
    }
    return kinds;
  }
};

TEST_F(AccountOpsTest, HistoryAddsUpToTheEngineBalanceAndEachInvoice) {
  // An hour back keeps these payments before the adjustment, which is entered at the present time,
  // and the added seconds keep them apart.
  const int32_t past = ServerLongTime() - 3600;
  // Three kinds of payment: an ordinary one of 50, a deposit of 80 released a second after it was
  // entered, and a deposit of 40 with Released at 0, still held.
  Run(
      Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details, Deposit, "
             "Released) VALUES (1, %s, 50, %d, 2, 'chq 12', 0, 0), (1, %s, 80, %d, 1, NULL, 1, "
             "%d), (1, %s, 40, %d, 3, NULL, 1, 0)",
             test::StoredLongTime(past), ServerDayNo(), test::StoredLongTime(past + 1),
             ServerDayNo(), past + 2, test::StoredLongTime(past + 3), ServerDayNo()));
  // The spaces around the description are there to be trimmed, as the history check below expects.
  Gateway().AddAdjustment(1, "  Late pick-up ", Currency::FromDouble(12.5));
  ASSERT_TRUE(Invoice(1, kBillSunday));
  // Written directly into the table, so that the invoice has an amount of its own to show in the
  // history.
  Run("UPDATE Invoices SET Rounding = 0.02");

  std::unique_ptr<TAcctHistoryList> list = History(1);
  std::vector<int32_t> kinds = Kinds(*list);
  std::sort(kinds.begin(), kinds.end());
  // Three weekly charges (two children in week one, one in week two ...
  // estimated), two payments, a deposit, its release, the adjustment and
  // the invoice.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akWeeklyFees), 2);
  EXPECT_GT(std::count(kinds.begin(), kinds.end(), AcctHist::akEstWeeklyFees), 0);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akPayment), 1);
  // Both deposits are listed without counting towards the balance. Only the released one gets a
  // second item, the release.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akPaymentNoBalance), 2);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akReleasedDeposit), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akAdjustment), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akInvoice), 1);
  for (const TAcctBalHistory* item : *list) {
    // Kind tells which class an item has, so it has to be tested before the cast.
    if (item->Kind == AcctHist::akWeeklyFees || item->Kind == AcctHist::akEstWeeklyFees) {
      const auto* w = static_cast<const TWeeklyChgsItem*>(item);
      EXPECT_TRUE(w->Description == "Amy" || w->Description == "Ben") << w->Description;
      // Charged weeks end on the invoice's closing Sunday, the estimated one a week later.
      EXPECT_EQ(w->WeekEnd, item->Kind == AcctHist::akWeeklyFees ? kBillSunday : kBillNextSunday);
      EXPECT_EQ(w->LocationID, 1);
    }
    if (item->Kind == AcctHist::akAdjustment) {
      EXPECT_EQ(item->Description, "Late pick-up");
    }
    if (item->Kind == AcctHist::akInvoice) {
      // The invoice item carries just the rounding, because the charges it bills have items of
      // their own; adding its total would count them twice.
      EXPECT_EQ(item->Amount, Currency::FromDouble(0.02));
      EXPECT_EQ(static_cast<const TInvoiceItem*>(item)->CloseDate, kBillSunday);
    }
  }
  // The engine knew nothing of the 0.02, so it is taken out again before the balances are
  // compared.
  Run("UPDATE Invoices SET Rounding = 0");
  ExpectInvariants(1);

  // Charged since the invoice, the estimated week shows once, as a charge.
  ASSERT_FALSE(Invoice(1, kBillNextSunday, false));
  list = History(1);
  kinds = Kinds(*list);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akEstWeeklyFees), 0);
  // The two weeks charged before plus the one that was an estimate. Had both forms stayed, the
  // week would count double.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akWeeklyFees), 3);
  ExpectInvariants(1);

  // A cancelled invoice is left out.
  Gateway().DeleteInvoice(
      static_cast<int32_t>(std::stoi(Rows("SELECT InvoiceNo FROM Invoices WHERE ParentID = 1"))));
  // The temporary list lives until the end of this statement, and Kinds returns plain numbers, so
  // nothing points into it afterwards.
  kinds = Kinds(*History(1));
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AcctHist::akInvoice), 0);
  ExpectInvariants(1);
}

TEST_F(AccountOpsTest, HistoryOfAFamilyWithoutMoneyIsEmptyAndUnknownFamiliesAreRefused) {
  EXPECT_EQ(History(3)->Count(), 0);
  // An unknown family is a fault, so it cannot be mistaken for one with no history. The expected
  // text comes from the message table and follows any rewording there.
  EXPECT_EQ(FaultOf([&] { History(99); }), Format(LoadStr(70341), 99));
}

TEST_F(AccountOpsTest, AddAdjustmentTakesTheFamilysNextFreeSecondAndRefusesBadInput) {
  // Taken before the first call, so the count below covers only rows entered since.
  const int32_t before = ServerLongTime();
  Gateway().AddAdjustment(2, "Credit", Currency::FromDouble(-5));
  Gateway().AddAdjustment(2, "Debit", Currency::FromDouble(7.25));
  EXPECT_EQ(Rows("SELECT Description, Amount FROM Adjustments WHERE ParentID = 2 ORDER BY EntryDT"),
            "Credit|-5;Debit|7.25");
  // Two calls in a row easily fall within the same second. The distinct times show that the second
  // one moved on instead of clashing.
  EXPECT_EQ(Rows(Format("SELECT Count(DISTINCT EntryDT) FROM Adjustments WHERE EntryDT >= %s",
                        test::StoredLongTime(before))),
            "2");

  // The amount is text because the operation takes it that way; the gateway's own method takes a
  // Currency and could not send "five". The long description has 51 characters against a limit of
  // 50, and one of blanks alone counts as empty.
  const struct {
    int32_t parentID;
    const char* description;
    const char* amount;
    std::string fault;
  } refusals[] = {
      {99, "Late fee", "5", Format(LoadStr(70341), 99)},
      {2, "", "5", LoadStr(70840)},
      {2, " \t ", "5", LoadStr(70840)},
      {2, "123456789012345678901234567890123456789012345678901", "5", Format(LoadStr(70841), 50)},
      {2, "Late fee", "five", Format(LoadStr(70842), "five")},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(FaultOf([&] {
                CallVyData(Gateway(), VyDataOps().AddAdjustment, r.parentID,
                           std::string(r.description), std::string(r.amount));
              }),
              r.fault)
        << r.description;
  }
  // Still the two from the start, so no refusal left a row.
  EXPECT_EQ(Rows("SELECT Count(*) FROM Adjustments"), "2");
}

TEST_F(AccountOpsTest, WeeklyChargesSummaryHasOneRowPerRecordSummedOverItsCharges) {
  ASSERT_TRUE(Invoice(1, kBillSunday));
  // Amy's Tuesday cancelled: her week is reversed and charged again.
  Run(Format("UPDATE Bookings SET Status = 4 WHERE ChildID = 10 AND SessionDate = %d",
             test::kBillMonday + 1));
  // Charges again without making an invoice, so the result is of no interest here.
  Invoice(1, kBillSunday, false);
  // The first charge, its reversal and the new charge.
  ASSERT_EQ(Rows("SELECT Count(*) FROM WeeklyCharges WHERE ChildID = 10"), "3");

  std::unique_ptr<Recordset> rs = Gateway().GetWklyChgsSummary(1, kBillSunday - 6, kBillSunday);
  // One row for each of the two children, although the table holds more: Amy's three charges are
  // folded into one.
  ASSERT_EQ(rs->RecordCount(), 2);
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields()["ChildID"].AsInteger(), 10);
  EXPECT_EQ(rs->Fields()["WeekEnd"].AsInteger(), kBillSunday);
  // Summed over all three charges, the reversal cancels the first and leaves the new one.
  EXPECT_EQ(rs->Fields()["NetFee"].AsCurrency(),
            Money("SELECT Sum(NetFee) FROM WeeklyCharges WHERE ChildID = 10"));
  EXPECT_EQ(rs->Fields()["TotalFee"].AsCurrency(),
            Money("SELECT Sum(TotalFee) FROM WeeklyCharges WHERE ChildID = 10"));
  // Guards against a match of nothing with nothing, since two zero sums would also be equal.
  EXPECT_GT(rs->Fields()["NetFee"].AsCurrency(), Currency());
  EXPECT_EQ(rs->Fields()["SessCount"].AsInteger(), 2);
  EXPECT_EQ(rs->Fields()["CCBCalcCode"].AsInteger(), 0);
  EXPECT_DOUBLE_EQ(rs->Fields()["CCBPct"].AsDouble(), 0);

  // The following week has no charges yet and gives an empty result. Dates the wrong way round are
  // refused instead of giving an empty one.
  EXPECT_EQ(Gateway().GetWklyChgsSummary(1, kBillSunday + 1, kBillNextSunday)->RecordCount(), 0);
  EXPECT_EQ(FaultOf([&] { Gateway().GetWklyChgsSummary(1, kBillNextSunday, kBillSunday); }),
            LoadStr(70843));
}

TEST_F(AccountOpsTest, TheCustomerPagesAccountSqlRunsAsWritten) {
  // Only family 1 gets a debit, with a date below the 200 asked for, so the same query must answer
  // true for it and false for family 2.
  Run("INSERT INTO Ezidebit (ParentID, DebitDate, Status) VALUES (1, 100, 'W')");
  // Written in Access style, with Exists as a column and a bracketed table name. The server has to
  // take it just so; tidying it would weaken the test.
  const char* hasSent =
      "SELECT Exists (SELECT * FROM Ezidebit WHERE (((Ezidebit.DebitDate)<%d) AND "
      "((Ezidebit.ParentID)=%d) AND ((Ezidebit.Status)='W'))) AS HasSent FROM [User Details];";
  for (const auto& [parentID, expected] : {std::pair{1, true}, std::pair{2, false}}) {
    std::unique_ptr<Recordset> rs = Gateway().GetRecordset(Format(hasSent, 200, parentID));
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields()["HasSent"].AsBoolean(), expected);
  }

  Gateway().AddAdjustment(2, "Late fee", Currency::FromDouble(5));
  std::unique_ptr<Recordset> rs = Gateway().GetRecordset(
      "SELECT Adjustments.Description, Max(Adjustments.EntryDT) AS MaxOfEntryDT\r\nFROM "
      "Adjustments\r\nGROUP BY Adjustments.Description;");
  rs->MoveFirst();
  const int32_t entryLT = DateTimeToLongTime(rs->Fields()["MaxOfEntryDT"].AsDateTime());
  // A few seconds of slack, as the clock runs on between adding the row and reading it back.
  EXPECT_NEAR(entryLT, ServerLongTime(), 5);

  // The row is found by equality on its time, so the way from stored date to whole seconds and
  // back to a literal must lose nothing. One row deleted shows that it does not.
  EXPECT_EQ(Gateway().ExecuteSQL(
                Format("DELETE FROM Adjustments\r\nWHERE (((Adjustments.ParentID)=%d) AND "
                       "((Adjustments.EntryDT)=%s));",
                       2, AccessDateTimeLiteral(LongTimeToDateTime(entryLT)))),
            1);
  EXPECT_EQ(Rows("SELECT Count(*) FROM Adjustments"), "0");
}

}  // namespace
}  // namespace qb
