// The receipting operations on the real data server through the gateway:
// a run fixed when it opens and owned by its session, one receipt per
// payment however often a run is repeated, receipting again after
// cancelling, the payments page's lock-out, and the weekly charges a
// receipt paid for.

#include <gtest/gtest.h>

#include <string>

#include "billing_fixture.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_calls.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::BillTime;
using test::FaultOf;
using test::kBillSunday;
using test::StoredLongTime;

// Gives every test seven ordinary payments and one deposit, all unreceipted, so the counts of runs
// and receipts below can be written as plain numbers. Family 1 owes 100 and then 90, one week
// apart, and the receipts' carried balances follow from those two amounts.
class ReceiptingOpsTest : public test::ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    test::AddBillingFixture(Db());
    // Weeks charged for the Lees ($100 and $90) and the Ngs ($30).
    Run(
        Format("INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, NetFee, "
               "TotalFee, CCB, JFA, CCR, ChgStdHrs, CareType, LocationID, ChargeType) VALUES "
               "(1, 10, %d, %s, 100, 150, 50, 0, 0, 22.5, 4, 1, 1), (1, 11, %d, %s, 90, 140, 50, "
               "0, 0, 11, 4, 1, 1), (2, 20, %d, %s, 30, 30, 0, 0, 0, 3, 1, 1, 1)",
               kBillSunday, StoredLongTime(BillTime(kBillSunday + 1)), kBillSunday + 7,
               StoredLongTime(BillTime(kBillSunday + 8)), kBillSunday,
               StoredLongTime(BillTime(kBillSunday + 1))));
    // Seven payments of three families and a deposit, entered over a week.
    const int families[] = {1, 2, 1, 3, 2, 1, 3};
    // One payment a day, from 50 up to 110. Family 1 pays 50, 70 and 100 on days 2, 4 and 7 after
    // the Sunday, family 2 pays 60 and 90, and family 3 pays 80 and 110.
    for (int i = 0; i < 7; ++i) {
      AddPayment(families[i], BillTime(kBillSunday + 2 + i), 50 + 10 * i);
    }
    // The deposit falls on the same day as family 1's first payment. A run that took it in would
    // count 8 payments instead of 7.
    Run(
        Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit) VALUES "
               "(1, %s, 200, %d, 1, 1)",
               StoredLongTime(BillTime(kBillSunday + 2, 1)), kBillSunday));
  }

  void AddPayment(int parentID, int32_t entryLT, int amount) {
    Run(
        Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, ReceiptTo) VALUES "
               "(%d, %s, %d, %d, 1, 'Family %d')",
               parentID, StoredLongTime(entryLT), amount, kBillSunday, parentID));
  }

  // Receipts every payment of the run; how many calls were made.
  int ReceiptAll(const std::string& run) {
    // The count is read once, as a run's list does not shrink while its payments are receipted.
    // The run is left open for the caller to close.
    const int32_t n = Gateway().GetPaymentCount(run);
    for (int32_t i = 0; i < n; ++i) {
      Gateway().ReceiptPayment(run, i);
    }
    return n;
  }
  // The part before the slash lists payments that have more than one live receipt, the part after
  // it counts all live receipts. "/7" therefore means seven receipts and no payment receipted
  // twice.
  std::string LiveReceipts() {
    return Rows(
               "SELECT ParentID, Count(*) FROM Receipts WHERE Cancelled = 0 GROUP BY ParentID, "
               "PaymtDate HAVING Count(*) > 1") +
           "/" + Rows("SELECT Count(*) FROM Receipts WHERE Cancelled = 0");
  }
};

// Family 1 shows the carrying of money: 50 is less than the week of 100, so all of it is kept; 50
// + 70 pays the 100 and leaves 20; 20 + 100 pays the 90 and leaves 30.
TEST_F(ReceiptingOpsTest, ARunReceiptsEachPaymentOnceInEntryOrder) {
  const std::string run = Gateway().InitReceipting(0);
  EXPECT_EQ(ReceiptAll(run), 7);
  // Entries are numbered from 0, so 7 is one past the last of the seven.
  EXPECT_EQ(FaultOf([&] { Gateway().ReceiptPayment(run, 7); }), Format(LoadStr(70791), 7, 7));
  Gateway().CloseReceipting(run);
  EXPECT_EQ(LiveReceipts(), "/7");
  // Receipt numbers follow the entry times across families, not one family after another.
  EXPECT_EQ(Rows("SELECT ParentID, Round(TotPaymts) FROM Receipts ORDER BY ReceiptNo"),
            "1|50.0;2|60.0;1|70.0;3|80.0;2|90.0;1|100.0;3|110.0");
  // Each family's receipts carry its unallocated money on.
  EXPECT_EQ(Rows("SELECT Round(PrevCashBal), Round(Amount), Round(CloseCashBal) FROM Receipts "
                 "WHERE ParentID = 1 ORDER BY ReceiptNo"),
            "0.0|0.0|50.0;50.0|100.0|20.0;20.0|90.0|30.0");
  // A closed run is gone; closing it again is nothing.
  EXPECT_EQ(FaultOf([&] { Gateway().GetPaymentCount(run); }), LoadStr(70790));
  Gateway().CloseReceipting(run);
  // With every payment receipted and the deposit left out, a new run is empty rather than refused.
  EXPECT_EQ(Gateway().GetPaymentCount(Gateway().InitReceipting(0)), 0);
}

TEST_F(ReceiptingOpsTest, ARunRepeatedAfterAClientDiedMakesNoSecondReceipt) {
  const std::string died = Gateway().InitReceipting(0);
  ASSERT_EQ(Gateway().GetPaymentCount(died), 7);
  for (int i = 0; i < 3; ++i) {
    Gateway().ReceiptPayment(died, i);
  }
  // The second run opens while the first is still open, and lists only the 7 - 3 = 4 payments that
  // have no receipt yet.
  const std::string again = Gateway().InitReceipting(0);
  EXPECT_EQ(ReceiptAll(again), 4);
  // The first run's later entries got their receipts meanwhile.
  for (int i = 3; i < 7; ++i) {
    Gateway().ReceiptPayment(died, i);
  }
  // Receipting entries 3 to 6 through the old run raised no fault and added nothing, so a stale
  // run can be finished without harm to the count.
  EXPECT_EQ(LiveReceipts(), "/7");
}

TEST_F(ReceiptingOpsTest, CancelledReceiptsAreReceiptedAgainWithTheSameAllocation) {
  ReceiptAll(Gateway().InitReceipting(0));
  const std::string before = Rows(
      "SELECT Round(PrevCashBal), Round(Amount), Round(CloseCashBal), RecptFromWeek, "
      "RecptUpToWeek FROM Receipts WHERE ParentID = 1 ORDER BY PaymtDate");
  // Cancels from the payment of day 4 on, which takes in family 1's payments of 70 and 100 but
  // leaves the receipt for the first 50.
  Gateway().CancelParentReceiptsPaymtDate(1, BillTime(kBillSunday + 4), "Amount changed");
  // A family number limits the run to that family, where 0 takes in all of them.
  const std::string run = Gateway().InitReceipting(1);
  EXPECT_EQ(ReceiptAll(run), 2);
  EXPECT_EQ(Rows("SELECT Round(PrevCashBal), Round(Amount), Round(CloseCashBal), RecptFromWeek, "
                 "RecptUpToWeek FROM Receipts WHERE ParentID = 1 AND Cancelled = 0 ORDER BY "
                 "PaymtDate"),
            before);
  // Numbers are not used again: the first run made 1 to 7, of which 3 and 6 were cancelled here,
  // so the new receipts are 8 and 9.
  EXPECT_EQ(Rows("SELECT ReceiptNo FROM Receipts WHERE ParentID = 1 AND Cancelled = 0"), "1;8;9");
}

TEST_F(ReceiptingOpsTest, RunsBelongToTheirSessionAndThePaymentsPage) {
  const std::string run = Gateway().InitReceipting(2);
  EXPECT_EQ(Gateway().GetPaymentCount(run), 2);
  Server().Users().SetPassword("bob", "bob's pass");
  Server().Users().SetServices("bob", {test::kLiveService});
  // Kept because the gateway holds one session number at a time, and the owner's is needed again
  // after bob's calls.
  const int32_t mine = Gateway().SessionID();
  Gateway().SetSessionID(GetSessionID("bob", "bob's pass"));
  // Another session's run gives the same message as a closed one, so the caller does not learn
  // that it exists.
  EXPECT_EQ(FaultOf([&] { Gateway().ReceiptPayment(run, 0); }), LoadStr(70790));
  EXPECT_EQ(FaultOf([&] { Gateway().CloseReceipting(run); }), LoadStr(70790));
  Gateway().SetSessionID(mine);
  // The lock-out is added while the run is open. It must stop the calls on that run too, not just
  // the opening of a new one.
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnPayments')");
  const std::string lockedOut = Format(LoadStr(70001), "Payments");
  EXPECT_EQ(FaultOf([&] { Gateway().InitReceipting(0); }), lockedOut);
  EXPECT_EQ(FaultOf([&] { Gateway().ReceiptPayment(run, 0); }), lockedOut);
  EXPECT_EQ(FaultOf([&] { Gateway().CloseReceipting(run); }), lockedOut);
  EXPECT_EQ(Rows("SELECT Count(*) FROM Receipts"), "0");
}

TEST_F(ReceiptingOpsTest, WeeklyChargesOfAReceiptAreItsWeeksAndTimes) {
  // With only family 1 receipted, receipt 2 is its payment of 70, the one that completes the week
  // of 100.
  ReceiptAll(Gateway().InitReceipting(1));
  SqliteStatement s = Db().Prepare(
      "SELECT RecptFrom, RecptFromWeek, RecptUpTo, RecptUpToWeek FROM Receipts WHERE ReceiptNo = "
      "2");
  ASSERT_TRUE(s.Step());
  // The receipt's own time and week bounds pick the charges, so they are passed on exactly as
  // stored. Only Amy's week lies within them; Ben's, a week later, is paid by the next receipt.
  auto charges = Gateway().GetReceiptWklyChgs(
      1, static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)),
      static_cast<int32_t>(s.Int(2)), static_cast<int32_t>(s.Int(3)));
  ASSERT_EQ(charges->RecordCount(), 1);
  EXPECT_EQ(charges->Fields().Item("FirstName").AsString(), "Amy");
  EXPECT_EQ(charges->Fields().Item("WeekEnd").AsInteger(), kBillSunday);
  EXPECT_EQ(charges->Fields().Item("NetFee").AsCurrency(), Currency::FromInt(100));
  EXPECT_DOUBLE_EQ(charges->Fields().Item("ChgStdHrs").AsDouble(), 22.5);
  // A receipt that paid no week has none.
  EXPECT_EQ(Gateway().GetReceiptWklyChgs(1, 0, 0, 0, 0)->RecordCount(), 0);
}

}  // namespace
}  // namespace qb
