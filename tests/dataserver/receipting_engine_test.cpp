// The receipting engine on a small service, called directly with a given
// issue time: what a payment's money pays first in first out, and how
// receipts carry the family's unallocated money from one to the next.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "billing_fixture.h"
#include "core/day_numbers.h"
#include "dataserver/billing_receipts.h"
#include "dataserver/session_rules.h"
#include "support/service_rows_test.h"

namespace qb {
namespace {

using test::BillTime;
using test::kBillSunday;
using test::StoredLongTime;

const int32_t kW1 = kBillSunday;
const int32_t kW2 = kBillSunday + 7;
const int32_t kW3 = kBillSunday + 14;
const int32_t kIssue = BillTime(kBillSunday + 30);

class ReceiptingEngineTest : public test::FreshServiceTest {
 protected:
  void SetUp() override {
    MakeService();
    Sql("INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'Lee'), (2, 'Ng');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (10, 1, 'Amy', "
        "'Lee'), (11, 1, 'Ben', 'Lee');");
    // Three weeks of $100 each, charged as two children's rows.
    for (int32_t week : {kW1, kW2, kW3}) {
      Charge(week, BillTime(week + 1), 60, 40);
    }
  }

  void Charge(int32_t week, int32_t createdLT, double first, double second) {
    Sql(
        Format("INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, NetFee, "
               "TotalFee, ChargeType, CareType, LocationID) VALUES (1, 10, %d, %s, %g, %g, 1, 4, "
               "1), (1, 11, %d, %s, %g, %g, 1, 4, 1)",
               week, StoredLongTime(createdLT), first, first, week, StoredLongTime(createdLT),
               second, second));
  }
  void Pay(int32_t entryLT, double amount, bool deposit = false, int parentID = 1) {
    Sql(
        Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, ReceiptTo, "
               "Deposit) VALUES (%d, %s, %g, %d, 1, 'J Lee', %d)",
               parentID, StoredLongTime(entryLT), amount, kW3, deposit ? 1 : 0));
  }
  int Receipt(int32_t entryLT, int32_t issueLT = kIssue) {
    SqliteTransaction transaction(Db());
    const int made = ReceiptPaymentAt(Db(), PaymentKey{1, entryLT}, issueLT);
    transaction.Commit();
    return made;
  }
  // The receipt's money in cents and its weeks, "|"-separated.
  std::string ReceiptRow(int receiptNo) {
    SqliteStatement s = Db().Prepare(
        "SELECT Round(PrevCashBal * 100), Round(TotPaymts * 100), Round(TotAdjmts * 100), "
        "Round(Amount * 100), Round(CloseCashBal * 100), RecptFromWeek, RecptUpToWeek, "
        "Round(UnpaidWeeks * 100), FirsUnpaidWeek, UnpaidUpToWeek FROM Receipts WHERE "
        "ReceiptNo = ?");
    s.Bind(1, int64_t{receiptNo});
    if (!s.Step()) {
      return "none";
    }
    std::string out;
    for (int c = 0; c < s.ColumnCount(); ++c) {
      const int64_t v = s.IsNull(c) ? -1 : static_cast<int64_t>(s.Real(c));
      out += (c ? "|" : "") + std::to_string(c >= 5 && c != 7 && v > 0 ? v - kW1 : v);
    }
    return out;
  }
};

// Week columns are shown as days after the first week's end (0, 7, 14),
// -1 for Null.
TEST_F(ReceiptingEngineTest, AllocatesFirstInFirstOut) {
  struct Case {
    const char* name;
    const char* setUp;
    double payment;
    const char* expected;  // prev|paid|adjmts|care|close|from|upTo|unpaid|firstUnpaid|upToUnpaid
  };
  const std::string adjustment = Format(
      "INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (1, %s, 'Fee', 30)",
      StoredLongTime(BillTime(kW1 - 3)));
  const std::string reversal = Format(
      "INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, NetFee) VALUES "
      "(1, 10, %d, %s, -60), (1, 10, %d, %s, 40)",
      kW1, StoredLongTime(BillTime(kW1 + 20)), kW1, StoredLongTime(BillTime(kW1 + 20)));
  const Case cases[] = {
      {"a week paid exactly", "", 100, "0|10000|0|10000|0|0|0|20000|7|14"},
      {"a part week left unallocated", "", 150, "0|15000|0|10000|5000|0|0|20000|7|14"},
      {"adjustments first", adjustment.c_str(), 130, "0|13000|3000|10000|0|0|0|20000|7|14"},
      {"an adjustment leaving less than a week", adjustment.c_str(), 120,
       "0|12000|3000|0|9000|-1|-1|30000|0|14"},
      {"a family in credit", "", 400, "0|40000|0|30000|10000|0|14|0|-1|-1"},
      {"a week charged again for less", reversal.c_str(), 100,
       "0|10000|0|8000|2000|0|0|20000|7|14"},
      {"a refund pays nothing", "", -50, "0|-5000|0|0|-5000|-1|-1|30000|0|14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Sql(c.setUp);
    Pay(BillTime(kW3), c.payment);
    EXPECT_EQ(Receipt(BillTime(kW3)), 1);
    EXPECT_EQ(ReceiptRow(1), c.expected);
  }
}

TEST_F(ReceiptingEngineTest, ReceiptsCarryTheUnallocatedMoneyAndPayWhatIsLeft) {
  Pay(BillTime(kW1), 150);
  Pay(BillTime(kW2), 60);
  Pay(BillTime(kW2, 5), 500, true);
  EXPECT_EQ(Receipt(BillTime(kW1), BillTime(kW1 + 3)), 1);
  // Only what was charged by the issue time is paid: the first week.
  EXPECT_EQ(ReceiptRow(1), "0|15000|0|10000|5000|0|0|0|-1|-1");
  EXPECT_EQ(Receipt(BillTime(kW2)), 1);
  EXPECT_EQ(ReceiptRow(2), "5000|6000|0|10000|1000|7|7|10000|14|14");
  EXPECT_EQ(ScalarInt(Db(),
                      "SELECT Count(*) FROM Receipts WHERE PrevIssueDT = (SELECT IssueDT "
                      "FROM Receipts WHERE ReceiptNo = 1) AND ReceiptNo = 2"),
            1);
  // Receipted again, or a deposit: nothing.
  EXPECT_EQ(Receipt(BillTime(kW2)), 0);
  EXPECT_EQ(Receipt(BillTime(kW2, 5)), 0);
  EXPECT_EQ(ScalarInt(Db(), "SELECT Count(*) FROM Receipts"), 2);
}

TEST_F(ReceiptingEngineTest, ALaterPaymentReceiptsTheEarlierOnesFirstAndCancellingReleases) {
  Pay(BillTime(kW1), 150);
  Pay(BillTime(kW2), 60);
  EXPECT_EQ(Receipt(BillTime(kW2)), 2);
  EXPECT_EQ(ReceiptRow(1), "0|15000|0|10000|5000|0|0|20000|7|14");
  EXPECT_EQ(ReceiptRow(2), "5000|6000|0|10000|1000|7|7|10000|14|14");
  // Cancelled from the second on, the next receipt pays the second week
  // again.
  Sql("UPDATE Receipts SET Cancelled = 1 WHERE ReceiptNo = 2");
  EXPECT_EQ(PaymentsToReceipt(Db(), 0).size(), 1u);
  EXPECT_EQ(Receipt(BillTime(kW2)), 1);
  EXPECT_EQ(ReceiptRow(3), "5000|6000|0|10000|1000|7|7|10000|14|14");
}

TEST_F(ReceiptingEngineTest, PaymentsToReceiptLeaveOutDepositsAndLiveReceiptsInEntryOrder) {
  Pay(BillTime(kW2), 10, false, 2);
  Pay(BillTime(kW2), 20);
  Pay(BillTime(kW1), 30);
  Pay(BillTime(kW1, 1), 40, true);
  auto keys = [&](int32_t parentID) {
    std::string out;
    for (const PaymentKey& k : PaymentsToReceipt(Db(), parentID)) {
      out += Format("%d@%d ", k.parentID, k.entryLT - BillTime(kW1));
    }
    return out;
  };
  const int32_t week = 7 * 86400;
  EXPECT_EQ(keys(0), Format("1@0 1@%d 2@%d ", week, week));
  EXPECT_EQ(keys(2), Format("2@%d ", week));
  Receipt(BillTime(kW1));
  EXPECT_EQ(keys(1), Format("1@%d ", week));
}

// The allocation run dry as at a time leaves unpaid what receipting the
// payments then leaves unpaid, before and after the receipts are made; a
// receipt issued after the time does not count yet.
TEST_F(ReceiptingEngineTest, TheDryAllocationAsAtATimeAgreesWithTheReceipts) {
  Sql(
      Format("INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (1, %s, "
             "'Late fee', 30)",
             StoredLongTime(BillTime(kW2 + 2))));
  Pay(BillTime(kW1), 150);
  Pay(BillTime(kW2), 60);
  Pay(BillTime(kW2, 5), 500, true);
  // kind:week end after the first week's:amount of each debit left unpaid.
  auto text = [](const std::vector<Debit>& debits) {
    std::string out;
    for (const Debit& d : debits) {
      out += Format("%d:%d:%d ", static_cast<int>(d.kind), d.refNo - (d.refNo ? kW1 : 0),
                    static_cast<int>(d.amount.ToDouble()));
    }
    return out;
  };
  auto dry = [&](int32_t asAtLT) { return text(UnpaidDebitsAfterDryAllocation(Db(), 1, asAtLT)); };
  // 150 pays the late fee and the first week, leaving 20; with 60 more, 80
  // is less than the second week; the deposit pays nothing. Before the fee
  // and the third week, the two payments cover two weeks.
  EXPECT_EQ(dry(kIssue), "3:7:100 3:14:100 ");
  EXPECT_EQ(dry(BillTime(kW2 + 1)), "");
  EXPECT_EQ(ScalarInt(Db(), "SELECT Count(*) FROM Receipts"), 0) << "a dry run writes nothing";
  EXPECT_EQ(Receipt(BillTime(kW2)), 2);
  EXPECT_EQ(text(UnpaidDebits(Db(), 1, kIssue)), "3:7:100 3:14:100 ");
  EXPECT_EQ(dry(kIssue), "3:7:100 3:14:100 ");
  EXPECT_EQ(dry(BillTime(kW2 + 1)), "") << "the receipts are issued later";
}

TEST_F(ReceiptingEngineTest, TheOldestDebtIsTheEarliestDebitThatStillOwes) {
  const int32_t w1 = kW1;
  const int32_t feeLT = DayNoToLongTime(kW1 + 3) + 18 * 3600;
  const struct {
    const char* name;
    std::vector<Debit> unpaid;
    int32_t oldest;
  } cases[] = {
      {"nothing owed", {}, 0},
      {"a week by its end", {{DebitKind::kWeek, BillTime(w1 + 1), w1, Currency::FromInt(5)}}, w1},
      {"a later adjustment beside an older week",
       {{DebitKind::kAdjustment, feeLT + 86400 * 20, 0, Currency::FromInt(9)},
        {DebitKind::kWeek, BillTime(w1 + 1), w1, Currency::FromInt(5)}},
       w1},
      {"an adjustment by its entry day, a rounding by its issue day",
       {{DebitKind::kAdjustment, feeLT, 0, Currency::FromInt(9)},
        {DebitKind::kRounding, feeLT + 86400, 4, Currency::FromDouble(0.02)},
        {DebitKind::kWeek, BillTime(w1 + 8), w1 + 7, Currency::FromInt(5)}},
       kW1 + 3},
      {"credits owe nothing",
       {{DebitKind::kAdjustment, feeLT, 0, Currency::FromInt(-9)},
        {DebitKind::kWeek, BillTime(w1 + 8), w1 + 7, Currency::FromInt(-5)}},
       0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OldestDebtDay(c.unpaid), c.oldest) << c.name;
  }
}

}  // namespace
}  // namespace qb
