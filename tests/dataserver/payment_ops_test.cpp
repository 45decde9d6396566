// The payment operations on the real data server through the gateway:
// entering payments (the family's next free second on a clash), deleting
// them, cancelling receipts from a payment on, what the payment dialog
// reads of a family, and the refusals that write nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/format.h"
#include "server/main_requests.h"
#include "server/vy_data_calls.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

const int32_t kMay1 = EncodeDayNo(2026, 5, 1);

// Long times count seconds, so At(kMay1, 36000) is 10:00 on 1 May and adding 60 gives a minute
// later.
int32_t At(int32_t day, int32_t secs) {
  return DayNoToLongTime(day) + secs;
}

// Family 1 has an account name and family 2 has none, which decides the receipt name that the
// customer info gives for each.
class PaymentOpsTest : public test::ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName, FirstName, LastName) VALUES "
        "(1, 'Lee', 'Mrs J Lee', 'Jo', 'Lee'), (2, 'Ng', NULL, 'Sam', 'Ng')");
  }

  // Writes the row straight to the table, past the server's checks, so that a test can choose the
  // exact entry time and a mode it needs. The amount is put into the SQL as it stands.
  void AddPaymentRow(int parentID, int32_t entryLT, int mode = 1, const char* amount = "10") {
    Run(
        Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode) VALUES (%d, %s, "
               "%s, %d, %d)",
               parentID, test::StoredLongTime(entryLT), amount, kMay1, mode));
  }
  void AddReceipt(int receiptNo, int parentID, int32_t paymtLT) {
    Run(
        Format("INSERT INTO Receipts (ReceiptNo, ParentID, PaymtDate, TotPaymts) VALUES (%d, %d, "
               "%s, 10)",
               receiptNo, parentID, test::StoredLongTime(paymtLT)));
  }
  // Joins two views of the same fact: receipts flagged as cancelled, then the rows that record
  // why. Each cancelled receipt must show on both sides, and " / " alone means that nothing was
  // cancelled.
  std::string Cancelled() {
    return Rows("SELECT ReceiptNo FROM Receipts WHERE Cancelled <> 0 ORDER BY ReceiptNo") + " / " +
           Rows("SELECT ReceiptNo, Reason FROM CancelledReceipts ORDER BY ReceiptNo");
  }
};

// A payment the server accepts as it is, so a refusal test can spoil one field and know that this
// field caused the fault. The amount travels as text.
contracts::VyNewPayment NewPayment(int parentID = 1, const char* amount = "25.5", int mode = 3) {
  contracts::VyNewPayment p;
  p.ParentID = parentID;
  p.Amount = amount;
  p.DatePaid = kMay1;
  p.PaymentMethod = mode;
  p.ReceiptTo = "Mrs J Lee";
  return p;
}

TEST_F(PaymentOpsTest, AddPaymentStoresTheRowAtTheFamilysNextFreeSecond) {
  // Clock readings before and after the calls bracket the entry times, which the server picks
  // itself.
  const int32_t before = ServerLongTime();
  TNewPayment first;
  first.ParentID = 1;
  // A negative amount is accepted; only zero is refused, as the next test shows.
  first.Amount = Currency::FromDouble(-12.25);
  first.DatePaid = kMay1;
  first.PaymentMethod = 8;
  first.ReceiptTo = "Mrs J Lee";
  first.Deposit = true;
  Gateway().AddPayment(first);
  // Most likely falls within the same second as the first payment of family 1, which forces the
  // server to move on to the next free one.
  CallVyData(Gateway(), VyDataOps().AddPayment, NewPayment());
  CallVyData(Gateway(), VyDataOps().AddPayment, NewPayment(2));
  const int32_t after = ServerLongTime();

  // Details that were left empty are stored as NULL, not as empty text.
  EXPECT_EQ(Rows("SELECT ParentID, Amount, DatePaid, Mode, Details, ReceiptTo, Deposit FROM "
                 "Payments ORDER BY ParentID, EntryDT"),
            Format("1|-12.25|%d|8|null|Mrs J Lee|1;1|25.5|%d|3|null|Mrs J Lee|0;"
                   "2|25.5|%d|3|null|Mrs J Lee|0",
                   kMay1, kMay1, kMay1));
  // Both of family 1's payments are keyed apart, one second after another
  // when they were entered within the same second.
  SqliteStatement s = Db().Prepare(
      "SELECT CAST(strftime('%s', EntryDT) AS INTEGER) - 946684800 FROM Payments WHERE ParentID "
      "= 1 ORDER BY EntryDT");
  std::vector<int64_t> times;
  while (s.Step()) {
    times.push_back(s.Int(0));
  }
  ASSERT_EQ(times.size(), 2u);
  EXPECT_GE(times[0], before);
  EXPECT_LE(times[0], after);
  EXPECT_GT(times[1], times[0]);
  // If all calls fall in second N, the first payment takes N and the second N + 1, one past the
  // closing reading; hence the extra second.
  EXPECT_LE(times[1], after + 1);
}

TEST_F(PaymentOpsTest, AddPaymentRefusesBadInputAndWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(contracts::VyNewPayment&)> change;
    std::string fault;
  };
  // The refused values sit right at the limits: modes 0 and 9 lie either side of the range, whose
  // upper end 8 is accepted above, and 51 characters is one more than the 50 that the fault names.
  // Amounts need a decimal point and no currency sign.
  const std::vector<Case> cases = {
      {"unknown family", [](auto& p) { p.ParentID = 9; }, Format(LoadStr(70341), 9)},
      {"zero", [](auto& p) { p.Amount = "0.00"; }, LoadStr(70691)},
      {"comma decimal", [](auto& p) { p.Amount = "12,5"; }, Format(LoadStr(70690), "12,5")},
      {"not a number", [](auto& p) { p.Amount = "$5"; }, Format(LoadStr(70690), "$5")},
      {"mode 0", [](auto& p) { p.PaymentMethod = 0; }, Format(LoadStr(70692), 0)},
      {"mode 9", [](auto& p) { p.PaymentMethod = 9; }, Format(LoadStr(70692), 9)},
      {"no date paid", [](auto& p) { p.DatePaid = 0; }, LoadStr(70693)},
      {"long details", [](auto& p) { p.Details = std::string(51, 'x'); },
       Format(LoadStr(70694), 50)},
  };
  for (const Case& c : cases) {
    // A fresh payment each round keeps one case's bad field from spilling into the next.
    contracts::VyNewPayment p = NewPayment();
    c.change(p);
    EXPECT_EQ(FaultOf([&] { CallVyData(Gateway(), VyDataOps().AddPayment, p); }), c.fault)
        << c.what;
  }
  EXPECT_EQ(Rows("SELECT Count(*) FROM Payments"), "0");
}

TEST_F(PaymentOpsTest, DeletingAPaymentCancelsTheFamilysReceiptsFromItOn) {
  // Family 1 has payments and receipts at t - 60, t and t + 60, and family 2 one of each at t +
  // 60. Deleting the payment at t removes that row alone but cancels receipts 2 and 3: the one at
  // the same time counts, the earlier one stays, and so does family 2's.
  const int32_t t = At(kMay1, 36000);
  AddPaymentRow(1, t - 60);
  AddPaymentRow(1, t);
  AddPaymentRow(1, t + 60);
  AddPaymentRow(2, t + 60);
  AddReceipt(1, 1, t - 60);
  AddReceipt(2, 1, t);
  AddReceipt(3, 1, t + 60);
  AddReceipt(4, 2, t + 60);

  Gateway().DeletePaymentLT(1, t);

  EXPECT_EQ(Rows("SELECT ParentID, " + std::string("CAST(strftime('%s', EntryDT) AS INTEGER) - "
                                                   "946684800 FROM Payments ORDER BY 1, 2")),
            Format("1|%d;1|%d;2|%d", t - 60, t + 60, t + 60));
  EXPECT_EQ(Cancelled(), "2;3 / 2|Payment deleted;3|Payment deleted");
}

TEST_F(PaymentOpsTest, DeleteRefusesDirectDebitsAndUnknownPayments) {
  // Modes 6 and 7 are refused with the same fault, while 5 can be deleted.
  const int32_t t = At(kMay1, 36000);
  AddPaymentRow(1, t, 6);
  AddPaymentRow(1, t + 1, 7);
  AddPaymentRow(1, t + 2, 5);
  AddReceipt(1, 1, t);

  EXPECT_EQ(FaultOf([&] { Gateway().DeletePaymentLT(1, t); }), LoadStr(70696));
  EXPECT_EQ(FaultOf([&] { Gateway().DeletePaymentLT(1, t + 1); }), LoadStr(70696));
  // A payment does exist at t + 2, but it is family 1's. Family and entry time together identify a
  // payment, so asking for it under family 2 finds nothing.
  EXPECT_EQ(FaultOf([&] { Gateway().DeletePaymentLT(2, t + 2); }),
            Format(LoadStr(70695), 2, LongTimeToText(t + 2)));
  EXPECT_EQ(Rows("SELECT Count(*) FROM Payments"), "3");
  // The receipt at t would have been cancelled had the first deletion gone through, so this shows
  // that the refusal comes before any change.
  EXPECT_EQ(Cancelled(), " / ");
  // A BPAY payment is the page's to delete.
  Gateway().DeletePaymentLT(1, t + 2);
  EXPECT_EQ(Rows("SELECT Mode FROM Payments ORDER BY Mode"), "6;7");
}

TEST_F(PaymentOpsTest, CancelReceiptsFromAnEntryTimeKeepsEarlierAndCancelledOnes) {
  // Receipt 1 lies one second before the limit and stays, 2 lies right on it and goes, 4 has the
  // same time but another family. Receipt 3 is in range but already cancelled, so it must keep its
  // first reason and get no second row.
  const int32_t t = At(kMay1, 36000);
  AddReceipt(1, 1, t - 1);
  AddReceipt(2, 1, t);
  AddReceipt(3, 1, t + 86400);
  AddReceipt(4, 2, t);
  Run("UPDATE Receipts SET Cancelled = 1 WHERE ReceiptNo = 3;"
      "INSERT INTO CancelledReceipts VALUES (3, '2026-04-01 10:00:00', 'earlier')");

  Gateway().CancelParentReceiptsPaymtDate(1, t, "Amount changed from $10.00 to $12.00");

  EXPECT_EQ(Cancelled(), "2;3 / 2|Amount changed from $10.00 to $12.00;3|earlier");
}

TEST_F(PaymentOpsTest, CancelReceiptsRefusesTheLockedOutAndUnknownFamilies) {
  AddReceipt(1, 1, At(kMay1, 0));
  EXPECT_EQ(FaultOf([&] { Gateway().CancelParentReceiptsPaymtDate(7, 0, "x"); }),
            Format(LoadStr(70341), 7));
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnPayments')");
  // Entry time 0 takes in every receipt of the family, so receipt 1 survives only because of the
  // refusal.
  EXPECT_EQ(FaultOf([&] { Gateway().CancelParentReceiptsPaymtDate(1, 0, "x"); }),
            Format(LoadStr(70001), "Payments"));
  EXPECT_EQ(Cancelled(), " / ");
  // Entering and deleting payments are other pages' too.
  Gateway().AddPayment({1, Currency::FromInt(5), kMay1, 1, "", "x", false});
  EXPECT_EQ(Rows("SELECT Count(*) FROM Payments"), "1");
}

TEST_F(PaymentOpsTest, CustomerInfoGivesTheLatestLiveInvoiceReceiptNameAndBalance) {
  const int32_t t = At(kMay1, 36000);
  TCustomerInfo2 info;
  Gateway().GetCustomerInfo2(2, info);
  // With no invoice the issue time is 0, with no account name the receipt name is made of first
  // and last name, and with no entries the balance is zero.
  EXPECT_EQ(info.MaxIssueLT, 0);
  EXPECT_EQ(info.ReceiptTo, "Sam Ng");
  EXPECT_EQ(info.Debt, Currency());

  // Invoice 2 is issued after invoice 1 but cancelled, and invoice 3 is later still but family
  // 2's, so the latest issue time for family 1 must be t. The second charge is dated from the
  // server's clock so that it lies a day ahead whenever the test runs.
  Run(Format(
      "INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, Rounding, Cancelled) VALUES (1, 1, %s, "
      "0.02, 0), (2, 1, %s, 0, 1), (3, 2, %s, 0, 0);"
      "INSERT INTO WeeklyCharges (AttRecNo, ChargeType, NetFee, ParentID, WeekEnd, CreatedDT) "
      "VALUES (1, 1, 100, 1, %d, %s), (2, 1, 40, 1, %d, %s);"
      "INSERT INTO Adjustments (ParentID, EntryDT, Amount) VALUES (1, %s, 5);"
      "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit, Released) VALUES "
      "(1, %s, 30, %d, 1, 0, NULL), (1, %s, 50, %d, 1, 1, %d), (1, %s, 20, %d, 1, 1, NULL);",
      test::StoredLongTime(t), test::StoredLongTime(t + 100), test::StoredLongTime(t + 200),
      kMay1 + 2, test::StoredLongTime(t), kMay1 + 9, test::StoredLongTime(ServerLongTime() + 86400),
      test::StoredLongTime(t), test::StoredLongTime(t), kMay1, test::StoredLongTime(t + 1), kMay1,
      t + 10, test::StoredLongTime(t + 2), kMay1));
  // The same object is filled again, so values left over from family 2 would show up in the checks
  // below.
  Gateway().GetCustomerInfo2(1, info);
  EXPECT_EQ(info.ParentID, 1);
  EXPECT_EQ(info.MaxIssueLT, t);
  EXPECT_EQ(info.ReceiptTo, "Mrs J Lee");
  // 100 charged + 5 adjusted + 0.02 rounding - 30 paid - 50 released; the
  // charge entered tomorrow and the deposit still held count for nothing.
  EXPECT_EQ(info.Debt, Currency::FromDouble(25.02));

  // An unknown family is a fault, not an empty record with a zero balance.
  EXPECT_EQ(FaultOf([&] { Gateway().GetCustomerInfo2(9, info); }), Format(LoadStr(70341), 9));
}

}  // namespace
}  // namespace qb
