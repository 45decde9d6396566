// The demo service's invoice batches as the engine made them: every
// invoice's history adds up to its closing balance and its estimates to
// its estimated fees, and invoicing a batch again adds nothing.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/billing_invoices.h"
#include "dataserver/demo_data.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_store.h"
#include "dataserver/session_rules.h"

namespace qb {
namespace {

class BillingDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    store_ = new ServiceStore(dir_->path().toStdString());
    DemoSummary summary;
    FillDemoService(*store_, "BILLS", "Demo", YearOfDayNo(ServerDayNo()), 7, 30, summary);
  }
  static void TearDownTestSuite() {
    delete store_;
    delete dir_;
  }
  void SetUp() override { service_ = store_->Open("BILLS"); }

  SqliteDb& Db() { return service_->Db(); }
  int64_t Count(const std::string& sql) { return ScalarInt(Db(), sql); }

  static QTemporaryDir* dir_;
  static ServiceStore* store_;
  std::unique_ptr<ServiceDatabase> service_;
};

QTemporaryDir* BillingDemoTest::dir_ = nullptr;
ServiceStore* BillingDemoTest::store_ = nullptr;

TEST_F(BillingDemoTest, BatchesAreFortnightlyOnSundaysWithOneInvoicePerFamily) {
  const std::vector<int64_t> closes =
      IntColumn(Db(), "SELECT DISTINCT CloseDate FROM Invoices ORDER BY CloseDate", {});
  ASSERT_EQ(closes.size(), 5u);
  for (size_t i = 0; i < closes.size(); ++i) {
    EXPECT_EQ(WeekdayOfDayNo(static_cast<int32_t>(closes[i])), 7);
    if (i > 0) {
      EXPECT_EQ(closes[i] - closes[i - 1], 14);
    }
  }
  EXPECT_LT(closes.back(), ServerDayNo());
  EXPECT_GE(closes.front(), ServerDayNo() - 70);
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
  EXPECT_EQ(IntColumn(Db(), history, {}), std::vector<int64_t>{});
  const std::string estimates =
      "SELECT I.InvoiceNo FROM Invoices AS I WHERE Round(I.EstFees * 10000) <> Round(10000 * "
      "IFNULL((SELECT Sum(B.NetFee) FROM UnresolvedAttendances AS U INNER JOIN BookingCharges AS "
      "B ON B.AttRecNo = U.AttRecNo WHERE U.InvoiceNo = I.InvoiceNo), 0))";
  EXPECT_EQ(IntColumn(Db(), estimates, {}), std::vector<int64_t>{});
  EXPECT_GT(Count("SELECT Count(*) FROM Invoices WHERE EstFees > 0"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM UnresolvedAttendances AS U INNER JOIN AttendanceRecords "
                  "AS R ON R.RecordNo = U.AttRecNo"),
            0);
}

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
    transaction.Commit();
  }
  for (size_t i = 0; i < std::size(tables); ++i) {
    EXPECT_EQ(Count(std::string("SELECT Count(*) FROM ") + tables[i]), before[i]) << tables[i];
  }
}

}  // namespace
}  // namespace qb
