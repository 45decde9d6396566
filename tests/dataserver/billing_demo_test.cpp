// The demo service's invoice batches and receipts as the engines made
// them: every invoice's history adds up to its closing balance and its
// estimates to its estimated fees, invoicing a batch again adds nothing,
// each family's receipts carry its unallocated money on, and the latest
// batch has its message.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "acct_history_checks.h"
#include "core/day_numbers.h"
#include "dataserver/account_history.h"
#include "dataserver/billing_invoices.h"
#include "dataserver/demo_data.h"
#include "dataserver/invoice_messages.h"
#include "dataserver/payload.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_store.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "server/acct_history.h"

namespace qb {
namespace {

// Runs the tests on one demo service, filled once for the whole suite and opened anew for each
// test. The static store and its directory hold the shared data, and Db() and Count() read it
// through the test's own handle. A test that changed the data would change what later tests see,
// so the only run that may write here is one expected to add nothing.
class BillingDemoTest : public ::testing::Test {
 protected:
  // The directory comes first because the store is built on its path. Filling happens here and not
  // in SetUp, so the tests share the cost of one fill.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    store_ = new ServiceStore(dir_->path().toStdString());
    DemoSummary summary;
    FillDemoService(*store_, "BILLS", "Demo", YearOfDayNo(ServerDayNo()), 7, 30, summary);
  }
  // The store goes before the directory: deleting a QTemporaryDir removes its files, and the store
  // must be done with them by then.
  static void TearDownTestSuite() {
    delete store_;
    delete dir_;
  }
  // The handle ends with the test object, before the suite's teardown deletes the store it came
  // from.
  void SetUp() override { service_ = store_->Open("BILLS"); }

  SqliteDb& Db() { return service_->Db(); }
  // Gives the single integer of any scalar query, not just of a count: the tests also read the
  // latest close date and an option's value with it.
  int64_t Count(const std::string& sql) { return ScalarInt(Db(), sql); }

  // Static because gtest makes a new fixture object for each test, while the suite's set-up and
  // teardown have no object at all.
  static QTemporaryDir* dir_;
  static ServiceStore* store_;
  std::unique_ptr<ServiceDatabase> service_;
};

QTemporaryDir* BillingDemoTest::dir_ = nullptr;
ServiceStore* BillingDemoTest::store_ = nullptr;

// Close dates are day numbers, so a fortnight is a plain difference of 14.
TEST_F(BillingDemoTest, BatchesAreFortnightlyOnSundaysWithOneInvoicePerFamily) {
  // Ascending order is needed below: the differences are taken between neighbours, and front and
  // back are read as the earliest and latest batch.
  const std::vector<int64_t> closes =
      IntColumn(Db(), "SELECT DISTINCT CloseDate FROM Invoices ORDER BY CloseDate", {});
  // An assertion that stops the test, since front() and back() on an empty vector are undefined.
  ASSERT_EQ(closes.size(), 5u);
  for (size_t i = 0; i < closes.size(); ++i) {
    EXPECT_EQ(WeekdayOfDayNo(static_cast<int32_t>(closes[i])), 7);
    if (i > 0) {
      EXPECT_EQ(closes[i] - closes[i - 1], 14);
    }
  }
  // Five closes a fortnight apart span 56 days. With the first at most 70 days back, the latest
  // closed 1 to 14 days ago.
  EXPECT_LT(closes.back(), ServerDayNo());
  EXPECT_GE(closes.front(), ServerDayNo() - 70);
  // Cancelled invoices are left out, so a cancelled one and its replacement for the same close
  // date don't count as two.
  EXPECT_EQ(Count("SELECT Count(*) FROM (SELECT 1 FROM Invoices WHERE Cancelled = 0 GROUP BY "
                  "ParentID, CloseDate HAVING Count(*) > 1)"),
            0);
  EXPECT_GT(
      Count("SELECT Count(*) FROM Invoices WHERE CloseDate = " + std::to_string(closes.back())),
      20);
  EXPECT_GT(Count("SELECT Count(*) FROM Payments"), 50);
  EXPECT_GT(Count("SELECT Count(*) FROM Adjustments WHERE Description = 'Annual enrolment fee'"),
            0);
  EXPECT_EQ(Count("SELECT Count(*) FROM InvoiceDebitDates WHERE CloseDate = " +
                  std::to_string(closes.back())),
            1);
  EXPECT_GT(Count("SELECT Count(*) FROM Ezidebit WHERE Status = 'U' AND BatchDate = " +
                  std::to_string(closes.back())),
            0);
}

// Both queries select the invoices that do not add up, so an empty list passes and a failure
// prints the invoice numbers.
TEST_F(BillingDemoTest, EveryInvoiceAddsUpToItsBalanceAndEstimates) {
  // The balance from the rows themselves, each entered (or a deposit
  // released) by the invoice's issue time; to the hundredth of a cent money
  // is kept in.
  const std::string history =
      "SELECT I.InvoiceNo FROM Invoices AS I WHERE I.Cancelled = 0 AND Round(I.CloseBal * 10000) "
      "<> Round(10000 * (IFNULL((SELECT Sum(NetFee) FROM WeeklyCharges AS W WHERE W.ParentID = "
      "I.ParentID AND W.CreatedDT <= I.IssueDT AND W.WeekEnd <= I.CloseDate), 0) + "
      "IFNULL((SELECT Sum(Amount) FROM Adjustments AS A WHERE A.ParentID = I.ParentID AND "
      "A.EntryDT <= I.IssueDT), 0) - IFNULL((SELECT Sum(Amount) FROM Payments AS P WHERE "
      "P.ParentID = I.ParentID AND P.Deposit = 0 AND P.EntryDT <= I.IssueDT), 0) - "
      "IFNULL((SELECT Sum(Amount) FROM Payments AS D WHERE D.ParentID = I.ParentID AND "
      "D.Deposit <> 0 AND D.Released > 0 AND D.Released <= CAST(strftime('%s', I.IssueDT) AS "
      "INTEGER) - 946684800), 0)))";
  // IFNULL matters in this query: Sum over no rows is NULL, and a comparison with NULL would drop
  // the invoice from the result and hide a mismatch. Released is compared as seconds since the
  // start of 2000, hence the 946684800 taken from the Unix time, while the other entry times are
  // compared as datetime text.
  EXPECT_EQ(IntColumn(Db(), history, {}), std::vector<int64_t>{});
  const std::string estimates =
      "SELECT I.InvoiceNo FROM Invoices AS I WHERE Round(I.EstFees * 10000) <> Round(10000 * "
      "IFNULL((SELECT Sum(B.NetFee) FROM UnresolvedAttendances AS U INNER JOIN BookingCharges AS "
      "B ON B.AttRecNo = U.AttRecNo WHERE U.InvoiceNo = I.InvoiceNo), 0))";
  EXPECT_EQ(IntColumn(Db(), estimates, {}), std::vector<int64_t>{});
  // Keeps the check above from passing merely because no invoice has an estimate.
  EXPECT_GT(Count("SELECT Count(*) FROM Invoices WHERE EstFees > 0"), 0);
  // Estimated bookings are priced under record numbers of their own, which must not meet a real
  // attendance record's number.
  EXPECT_EQ(Count("SELECT Count(*) FROM UnresolvedAttendances AS U INNER JOIN AttendanceRecords "
                  "AS R ON R.RecordNo = U.AttRecNo"),
            0);
}

// Counts the rows, runs the latest batch again three days after its close for all families, and
// counts again.
TEST_F(BillingDemoTest, InvoicingABatchAgainAddsNothing) {
  const int32_t last = static_cast<int32_t>(Count("SELECT Max(CloseDate) FROM Invoices"));
  const char* const tables[] = {"AttendanceRecords", "BookingCharges", "Charges",
                                "WeeklyCharges",     "Invoices",       "Adjustments",
                                "AbsencesUsed"};
  std::vector<int64_t> before;
  for (const char* table : tables) {
    before.push_back(Count(std::string("SELECT Count(*) FROM ") + table));
  }
  {
    SqliteTransaction transaction(Db());
    for (int64_t parentID : IntColumn(Db(), "SELECT ParentID FROM Parents", {})) {
      EXPECT_FALSE(PrepareFamilyInvoice(Db(), {last, DayNoToLongTime(last + 3)}, parentID,
                                        InvoiceChoices{true, true, true}));
    }
    // Committing keeps whatever the run wrote, so that the counts below would show it.
    transaction.Commit();
  }
  for (size_t i = 0; i < std::size(tables); ++i) {
    EXPECT_EQ(Count(std::string("SELECT Count(*) FROM ") + tables[i]), before[i]) << tables[i];
  }
}

TEST_F(BillingDemoTest, EachFamilysLiveReceiptsChainItsUnallocatedMoney) {
  // Money is held as whole hundredths of a cent, so that the sums below compare exactly.
  struct Row {
    int64_t parentID;
    int64_t prev, paid, adjmts, rounding, care, close;
  };
  std::vector<Row> rows;
  // The order by family and then date makes the row before a receipt that family's previous
  // receipt, which the loop relies on.
  SqliteStatement s = Db().Prepare(
      "SELECT ParentID, Round(PrevCashBal * 10000), Round(TotPaymts * 10000), Round(TotAdjmts * "
      "10000), Round(TotRounding * 10000), Round(Amount * 10000), Round(CloseCashBal * 10000) "
      "FROM Receipts WHERE Cancelled = 0 ORDER BY ParentID, PaymtDate");
  while (s.Step()) {
    rows.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6)});
  }
  ASSERT_GT(rows.size(), 50u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // A family's first live receipt has nothing carried to it and must start from zero.
    const bool first = i == 0 || rows[i - 1].parentID != r.parentID;
    EXPECT_EQ(r.prev, first ? 0 : rows[i - 1].close) << "family " << r.parentID;
    // For example, 0 brought forward and 100 paid, less 10 of adjustments, no rounding and 80 of
    // care, must close at 10, and the next receipt must open with that 10.
    EXPECT_EQ(r.close, r.prev + r.paid - r.adjmts - r.rounding - r.care) << "family " << r.parentID;
  }
  // Care paid is what the receipt's weeks add up to, and no week is paid
  // twice.
  EXPECT_EQ(Count("SELECT Count(*) FROM Receipts AS R WHERE R.Cancelled = 0 AND Round(R.Amount * "
                  "10000) <> Round(10000 * IFNULL((SELECT Sum(A.Amount) FROM ReceiptAllocations "
                  "AS A WHERE A.ReceiptNo = R.ReceiptNo AND A.Kind = 3), 0))"),
            0);
  // Only live receipts are joined, since a cancelled receipt's allocations may come again on the
  // one that replaced it.
  EXPECT_EQ(Count("SELECT Count(*) FROM (SELECT 1 FROM ReceiptAllocations AS A INNER JOIN "
                  "Receipts AS R ON R.ReceiptNo = A.ReceiptNo AND R.Cancelled = 0 GROUP BY "
                  "A.ParentID, A.Kind, A.RefNo, A.EntryDT HAVING Count(*) > 1)"),
            0);
  // One live receipt per family and payment date also means the ordering used for the chain has no
  // ties.
  EXPECT_EQ(Count("SELECT Count(*) FROM (SELECT 1 FROM Receipts WHERE Cancelled = 0 GROUP BY "
                  "ParentID, PaymtDate HAVING Count(*) > 1)"),
            0);
  // Most are printed; one was cancelled when its amount was corrected, and
  // its payment has a live receipt again.
  EXPECT_GT(Count("SELECT Count(*) FROM Receipts WHERE Printed <> 0") * 2,
            Count("SELECT Count(*) FROM Receipts"));
  // Pairs the cancelled receipt with a live one of the same family and payment date; exactly one
  // such pair is expected.
  EXPECT_EQ(Count("SELECT Count(*) FROM Receipts AS R INNER JOIN CancelledReceipts AS C ON "
                  "C.ReceiptNo = R.ReceiptNo INNER JOIN Receipts AS Again ON Again.ParentID = "
                  "R.ParentID AND Again.PaymtDate = R.PaymtDate AND Again.Cancelled = 0 WHERE "
                  "R.Cancelled <> 0 AND C.Reason LIKE 'Amount changed from $%'"),
            1);
  EXPECT_EQ(Count("SELECT OptionValue FROM ServiceBooleanOptions WHERE OptionName = "
                  "'ShowPaymentDetails'"),
            1);
}

TEST_F(BillingDemoTest, EveryFamilysHistoryAddsUpToItsBalanceAndItsInvoices) {
  // Read once, so that all families are compared at the same moment.
  const int32_t now = ServerLongTime();
  for (int64_t parentID : IntColumn(Db(), "SELECT ParentID FROM Parents", {})) {
    AcctHist::TAcctHistoryList list;
    list.SetOwnsObjects(true);
    // The records pass through the compressed payload and are read back from it, so the check
    // covers that form too and not just the rows.
    AcctHist::AddAcctHistRecords(
        CompressedPayload(AcctHistoryRecords(Db(), static_cast<int32_t>(parentID))), list);
    // Must come before the comparison, which reads the last item's Balance; the invoice check sums
    // the amounts itself.
    list.ComputeBalances();
    // A family without history counts as a zero balance here, so the engine must find zero for it
    // as well.
    EXPECT_EQ(test::BalanceLessEstimates(list), FamilyBalanceAt(Db(), parentID, now))
        << "family " << parentID;
    test::ExpectInvoiceBalances(Db(), list);
  }
}

TEST_F(BillingDemoTest, AdjustmentsRecurOverFourteenMonthsSomeAfterTheLatestInvoice) {
  // An SQL expression rather than a value: spliced into the queries, it turns seconds since 2000
  // into text that compares with EntryDT.
  const std::string yearAgo =
      Format("datetime(946684800 + %d, 'unixepoch')", DayNoToLongTime(ServerDayNo() - 365));
  // Reasons used more than once in the past year, the engine's annual fee
  // aside; and a reason last used before it.
  EXPECT_GE(
      Count("SELECT Count(*) FROM (SELECT Description FROM Adjustments WHERE EntryDT > " + yearAgo +
            " AND Description <> 'Annual enrolment fee' GROUP BY Description HAVING "
            "Count(*) > 1)"),
      6);
  EXPECT_GE(Count("SELECT Count(*) FROM (SELECT Description FROM Adjustments GROUP BY "
                  "Description HAVING Max(EntryDT) <= " +
                  yearAgo + ")"),
            1);
  // For a family with no live invoice Max gives NULL and the comparison is not true, so its
  // adjustments are not counted.
  EXPECT_GT(Count("SELECT Count(*) FROM Adjustments AS A WHERE A.EntryDT > (SELECT "
                  "Max(I.IssueDT) FROM Invoices AS I WHERE I.ParentID = A.ParentID AND "
                  "I.Cancelled = 0)"),
            0);
}

TEST_F(BillingDemoTest, TheLatestBatchHasItsMessageAndOneFamilyAMalformedAddress) {
  const auto latest = static_cast<int32_t>(Count("SELECT Max(CloseDate) FROM Invoices"));
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // the phrase. The last argument picks the form: 0 plain text, 1 RTF, 2 HTML.
  EXPECT_EQ(InvoiceMessageText(Db(), latest, 0).rfind("Happy holidays", 0), 0u);
  EXPECT_EQ(InvoiceMessageText(Db(), latest, 1).rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(InvoiceMessageText(Db(), latest, 2).find("<a href=\"http://www.sunnyside.com.au\">"),
            std::string::npos);
  EXPECT_EQ(Count("SELECT Count(*) FROM InvoiceBatchMessage WHERE CloseDate <> " +
                  std::to_string(latest)),
            0);
  // Looks only at families invoiced in the latest batch with EmailInvoice set, so the malformed
  // address belongs to one that batch would mail.
  EXPECT_EQ(Count("SELECT Count(*) FROM Parents WHERE EmailInvoice <> 0 AND EmailAddresses LIKE "
                  "'%.at.%' AND ParentID IN (SELECT ParentID FROM Invoices WHERE CloseDate = " +
                  std::to_string(latest) + ")"),
            1);
}

}  // namespace
}  // namespace qb
