// The data server's debt figures over the debt fixture, read back through
// the gateway's decoders: the aged debt as at a day, the debt with the
// estimates up to a day, the latest invoices and a period's money sums.

#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/service_store.h"
#include "dataserver/sqlite_db.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "reports/debt_fixture.h"
#include "server/domain_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"

namespace qb::test {
namespace {

// Each debt as "ParentID name|account|debt|oldest day|active[|estimates]".
std::string DebtsText(const TDebtList& debts) {
  std::string out;
  for (const TDebt* d : debts) {
    out += Format("%d %s|%s|%g|%s|%d", d->ParentID, d->FamilyName, d->AccountName,
                  d->Debt.ToDouble(), DayNoToText(d->DebtDate), d->Active ? 1 : 0);
    // The estimates column appears only for entries of the derived type, so one function serves
    // both the aged and the estimated list.
    if (const auto* e = dynamic_cast<const TEstDebt*>(d)) {
      out += Format("|%g", e->Estimates.ToDouble());
    }
    out += "\n";
  }
  return out;
}

// Even, whose balance is zero, is in no list, and a family in credit has no oldest day. Lee keeps
// 29/12 although 100 came in on 2/01, as the two later weeks make only 200 of the 220. At
// 31/12/2024 Gone is missing too: its deposit is released only on 5/01.
TEST_F(DebtReportsTest, AgedDebtIsEachFamilysBalanceWithTheOldestUnpaidDebit) {
  const struct {
    int32_t day;
    const char* debts;
  } cases[] = {
      {DebtDay(2025, 1, 15),
       "1 Lee|Lee, Mia & Tom|220|29/12/2024|1\n"
       "2 Brown|Brown|65|22/12/2024|1\n"
       "3 Brown|K Brown|30|12/01/2025|1\n"
       "4 Featherstonehaugh-Cholmon|Green|-30||1\n"
       "5 Old|Old|80|6/10/2024|0\n"
       "6 Gone|Gone|-95||0\n"},
      {DebtDay(2024, 12, 31),
       "1 Lee|Lee, Mia & Tom|120|29/12/2024|1\n"
       "2 Brown|Brown|65|22/12/2024|1\n"
       "5 Old|Old|80|6/10/2024|0\n"},
      {DebtDay(2024, 11, 30), "5 Old|Old|80|6/10/2024|0\n"},
      {DebtDay(2024, 1, 1), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DayNoToText(c.day));
    // The returned list is a temporary that lives to the end of this statement, long enough for
    // the text to be built from it.
    EXPECT_EQ(DebtsText(*Gateway().GetAgedDebt(c.day)), c.debts);
  }
}

TEST_F(DebtReportsTest, EstimatedDebtAddsTheUnchargedFeesUpToTheDayAndWritesNothing) {
  // Reads the row counts straight from the service's database, past the gateway, and joins them
  // into one text that can be compared before and after.
  const auto rows = [this] {
    // The database is declared before the statement, so the statement is destroyed first, while
    // its connection is still open.
    std::unique_ptr<ServiceDatabase> service = Server().Services().Open(kLiveService);
    SqliteStatement s = service->Db().Prepare(
        "SELECT (SELECT Count(*) FROM WeeklyCharges) || '|' || (SELECT Count(*) FROM "
        "AttendanceRecords) || '|' || (SELECT Count(*) FROM BookingCharges)");
    s.Step();
    return s.Text(0);
  };
  const std::string before = rows();
  // To Sunday: Cy's three days and Dot's two; Green's credit becomes a
  // debt. To the Wednesday: two days of Cy's and one of Dot's, which clears
  // Green's credit.
  EXPECT_EQ(DebtsText(*Gateway().GetEstDebt(DebtDay(2025, 1, 19))),
            "1 Lee|Lee, Mia & Tom|220|29/12/2024|1|0\n"
            "2 Brown|Brown|65|22/12/2024|1|0\n"
            "3 Brown|K Brown|120|12/01/2025|1|90\n"
            "4 Featherstonehaugh-Cholmon|Green|30||1|60\n"
            "5 Old|Old|80|6/10/2024|0|0\n"
            "6 Gone|Gone|-95||0|0\n");
  // K Brown owes 30 + 2 x 30 = 90. Green's -30 + 30 is zero, so its row drops out as Even's does.
  EXPECT_EQ(DebtsText(*Gateway().GetEstDebt(DebtDay(2025, 1, 15))),
            "1 Lee|Lee, Mia & Tom|220|29/12/2024|1|0\n"
            "2 Brown|Brown|65|22/12/2024|1|0\n"
            "3 Brown|K Brown|90|12/01/2025|1|60\n"
            "5 Old|Old|80|6/10/2024|0|0\n"
            "6 Gone|Gone|-95||0|0\n");
  // Checked after both calls, so neither may have stored charges or attendance for the days it
  // estimated.
  EXPECT_EQ(rows(), before);
}

TEST_F(DebtReportsTest, LatestInvoicesAddUpFromTheOpeningBalanceToTheClosingOne) {
  std::unique_ptr<Recordset> rs = Gateway().GetLatestInvoices();
  std::string text;
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    text += Format("%d %s %s", f["ParentID"].AsInteger(), f["FamilyName"].AsString(),
                   DayNoToText(f["CloseDate"].AsInteger()));
    // The order here is the order of the figures in the expected text. The last three describe
    // what comes after the invoice and take no part in the sum below.
    for (const char* money : {"OpenBal", "Amount", "Adjmts", "Rounding", "AmtsRecd", "CloseBal",
                              "EstFees", "PaymtsSince", "AdjmtsSince"}) {
      text += Format(" %g", f[money].AsCurrency().ToDouble());
    }
    EXPECT_EQ(f["OpenBal"].AsCurrency() + f["Amount"].AsCurrency() + f["Adjmts"].AsCurrency() +
                  f["Rounding"].AsCurrency() - f["AmtsRecd"].AsCurrency(),
              f["CloseBal"].AsCurrency());
    text += "\n";
  }
  // Lee has two invoices, but only the later one is listed. Brown reads 0 + 40 = 40 closing, then
  // 90 estimated, 10 paid since and no adjustments since.
  EXPECT_EQ(text,
            "3 Brown 12/01/2025 0 40 0 0 0 40 90 10 0\n"
            "1 Lee 5/01/2025 100 100 20 0 100 120 0 0 0\n");
}

// January's payments are 100 + 30 + 10 + 60 = 200, without Green's held deposit. The 50 released
// counts by its release on 5/01, not by its entry in November. On 10/01 alone only the 30 counts,
// though the deposit was entered five minutes later. A period that ends before it starts gives
// zeros.
TEST_F(DebtReportsTest, DebtRecSumsAreThePeriodsRoundingPaymentsAndReleases) {
  const struct {
    int32_t first;
    int32_t last;
    double rounding, payments, released;
  } cases[] = {
      {DebtDay(2024, 12, 1), DebtDay(2024, 12, 31), 0, 0, 0},
      {DebtDay(2025, 1, 1), DebtDay(2025, 1, 15), 0, 200, 50},
      {DebtDay(2025, 1, 10), DebtDay(2025, 1, 10), 0, 30, 0},
      {DebtDay(2025, 1, 15), DebtDay(2025, 1, 1), 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DayNoToText(c.first));
    TDebtRecSums sums;
    // A value is put in beforehand to show that the call overwrites this field with zero and does
    // not leave it alone.
    sums.SumOfArcDebt = Currency::FromInt(7);
    Gateway().GetDebtRecSums(DayNoToLongTime(c.first), DayNoToLongTime(c.last + 1) - 1, sums);
    EXPECT_EQ(sums.SumOfRounding.ToDouble(), c.rounding);
    EXPECT_EQ(sums.SumOfPayments.ToDouble(), c.payments);
    EXPECT_EQ(sums.SumOfReleased.ToDouble(), c.released);
    EXPECT_EQ(sums.SumOfArcDebt, Currency());
  }
}

}  // namespace
}  // namespace qb::test
