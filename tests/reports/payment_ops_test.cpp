// The data server's payment report figures over the payments fixture, read
// back through the gateway: the allocation of the payments entered in a
// period and the payment batches' totals by method.

#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "reports/payments_fixture.h"
#include "server/domain_lists.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"

namespace qb::test {
namespace {

// "ParentID name|first|last|paid = ASC BSC VAC LDC UNF ADJ RND OLD ADV",
// amounts in cents; the line also checks that the parts add up.
std::string AllocsText(const TPaymtAllocsList& allocs) {
  std::string out;
  for (const TPaymtAlloc* a : allocs) {
    // The order is that of the line's heading. A paid field left out here would make the sum fall
    // short of TotalPaid; Lee's 3000 + 10000 + 6000 gives the 19000.
    const Currency parts[] = {a->ASCPaid,      a->BSCPaid,     a->VACPaid,
                              a->LDCPaid,      a->UNFPaid,     a->AdjmtsPaid,
                              a->RoundingPaid, a->ArcDebtPaid, a->AdvancePaid};
    Currency sum;
    std::string cells;
    for (const Currency& c : parts) {
      sum += c;
      // Cents come out as whole numbers, 0.05 as 5. By printf's rules %g keeps six significant
      // digits, so amounts from $10,000 up, a million cents, would turn to exponent form.
      cells += Format(" %g", c.ToDouble() * 100);
    }
    EXPECT_EQ(sum, a->TotalPaid) << a->FamilyName;
    out += Format("%d %s|%s|%s|%g =%s\n", a->ParentID, a->FamilyName,
                  LongTimeToText(DateTimeToLongTime(a->FirstPaidDT)),
                  LongTimeToText(DateTimeToLongTime(a->LastPaidDT)), a->TotalPaid.ToDouble() * 100,
                  cells);
  }
  return out;
}

TEST_F(PaymentReportsTest, AllocationsFollowReceiptsThenTheDryRunFirstInFirstOut) {
  // Both ends are taken, so the second case starts at 12:15:01pm, one second past the batch time.
  // A start of 0 sets no lower limit. The times in a line are those of payments within the period,
  // and a family without one has no line. Nash's 7000 over all time is 4000 and 500 on 7/01 and
  // 2500 on 13/01.
  const struct {
    const char* what;
    int32_t from;
    int32_t to;
    const char* allocs;
  } cases[] = {
      {"every payment", 0, PaymentsAt(2025, 1, 15, 10),
       "1 Lee|6/01/25 12:00:00am|14/01/25 10:00:00am|19000 = 3000 0 0 10000 0 0 0 0 6000\n"
       "2 Brown|8/01/25 10:00:00am|8/01/25 10:00:00am|1500 = 0 0 0 0 0 1500 0 0 0\n"
       "3 Brown|8/01/25 11:00:00am|8/01/25 11:00:00am|5 = 0 0 0 0 0 0 5 0 0\n"
       "4 Featherstonehaugh-Cholmon|9/01/25 10:00:00am|9/01/25 10:00:00am|5000 = 0 0 0 0 0 0 0 "
       "0 5000\n"
       "5 Nash|7/01/25 12:00:00pm|13/01/25 10:00:00am|7000 = 0 0 0 0 0 0 0 0 7000\n"},
      {"after the first batch up to and with the second", PaymentsAt(2025, 1, 7, 12, 15, 1),
       PaymentsAt(2025, 1, 9, 10, 2),
       "2 Brown|8/01/25 10:00:00am|8/01/25 10:00:00am|1500 = 0 0 0 0 0 1500 0 0 0\n"
       "3 Brown|8/01/25 11:00:00am|8/01/25 11:00:00am|5 = 0 0 0 0 0 0 5 0 0\n"
       "4 Featherstonehaugh-Cholmon|9/01/25 10:00:00am|9/01/25 10:00:00am|5000 = 0 0 0 0 0 0 0 "
       "0 5000\n"
       "5 Nash|7/01/25 12:30:00pm|7/01/25 12:30:00pm|500 = 0 0 0 0 0 0 0 0 500\n"},
      {"both ends included", PaymentsAt(2025, 1, 6, 0), PaymentsAt(2025, 1, 6, 0),
       "1 Lee|6/01/25 12:00:00am|6/01/25 12:00:00am|13000 = 3000 0 0 10000 0 0 0 0 0\n"},
      {"a part week waits", PaymentsAt(2025, 1, 14, 0), PaymentsAt(2025, 1, 14, 23, 59, 59),
       "1 Lee|14/01/25 10:00:00am|14/01/25 10:00:00am|6000 = 0 0 0 0 0 0 0 0 6000\n"},
      {"deposits are not allocated", PaymentsAt(2025, 1, 9, 10, 3), PaymentsAt(2025, 1, 9, 23), ""},
      {"ends before it starts", PaymentsAt(2025, 1, 9, 0), PaymentsAt(2025, 1, 8, 0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AllocsText(*Gateway().GetPaymentAllocs(c.from, c.to)), c.allocs);
  }
}

// The week to 12/01 is charged on 13/01, after the $50 but before the $40. The $50 goes on it
// whole and leaves 70 - 50 = 20; the $40 pays that 20 and keeps 20 as an advance. Care type 2 puts
// the week in the BSC column.
TEST_F(PaymentReportsTest, AMoneyLeftOverPaysTheNextWeekBeforeTheLaterPayment) {
  // Green's $50 waits; a $70 week and a later $40 payment: the $50 goes
  // first, so the period of the $50 sees it all on the week.
  Script(
      Format("INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, NetFee, "
             "TotalFee, CCB, JFA, CCR, ChargeType, CareType, LocationID) VALUES (4, 14, %d, "
             "datetime(946684800 + %d, 'unixepoch'), 70, 70, 0, 0, 0, 1, 2, 1);",
             EncodeDayNo(2025, 1, 12), PaymentsAt(2025, 1, 13, 9)));
  // DatePaid holds only a day, so the time of entry comes from the server's clock; the second
  // query expects this 9:00am.
  SetServerClock(PaymentsAt(2025, 1, 15, 9));
  TNewPayment p;
  p.ParentID = 4;
  p.Amount = Currency::FromDouble(40);
  p.PaymentMethod = 1;
  p.DatePaid = EncodeDayNo(2025, 1, 15);
  Gateway().AddPayment(p);
  SetServerClock(PaymentsAt(2025, 1, 15, 10));
  // The period picks which payments are listed, not which charges count: 9/01 already shows the
  // $50 on a week charged four days later. Likewise the second query does not list the $50, yet
  // counts it before sharing out the $40.
  EXPECT_EQ(AllocsText(
                *Gateway().GetPaymentAllocs(PaymentsAt(2025, 1, 9, 0), PaymentsAt(2025, 1, 9, 23))),
            "4 Featherstonehaugh-Cholmon|9/01/25 10:00:00am|9/01/25 10:00:00am|5000 = 0 5000 0 0 "
            "0 0 0 0 0\n");
  EXPECT_EQ(AllocsText(*Gateway().GetPaymentAllocs(PaymentsAt(2025, 1, 15, 0),
                                                   PaymentsAt(2025, 1, 15, 23))),
            "4 Featherstonehaugh-Cholmon|15/01/25 9:00:00am|15/01/25 9:00:00am|4000 = 0 2000 0 0 "
            "0 0 0 0 2000\n");
}

// Each batch as "from|up to|Cash Cheq Card EFTP BPAY DDBT DCRD Bank|Total".
std::string BatchesText(Recordset& rs) {
  std::string out;
  // Reading starts at the current row and runs to the end, so the recordset must come in at its
  // first row. Amounts are in dollars here, not in cents as in AllocsText.
  for (; !rs.Eof(); rs.MoveNext()) {
    Fields& f = rs.Fields();
    out += LongTimeToText(f["FromLT"].AsInteger()) + "|" + LongTimeToText(f["UpToLT"].AsInteger()) +
           "|";
    for (const char* m : {"Cash", "Cheq", "Card", "EFTP", "BPAY", "DDBT", "DCRD", "Bank"}) {
      out += Format("%g ", f[m].AsCurrency().ToDouble());
    }
    // Total is the server's own figure, not a sum of the columns: a payment whose method is none
    // of the eight shows only here, like the $5 of 7/01.
    out += Format("|%g\n", f["Total"].AsCurrency().ToDouble());
  }
  return out;
}

TEST_F(PaymentReportsTest, BatchTotalsByMethodForThePaymentsEnteredInTheRange) {
  // The range limits the amounts, not the batch times printed. Asking for 7/01 alone still gives
  // the first batch from 6/01, but with the 40 only and not the 130 entered on 6/01; the second
  // keeps its end of 9/01 yet holds just the $5. The open batch ends at the server's time, 10:00am
  // on 15/01, and a batch with nothing entered in the range gives no row.
  const struct {
    const char* what;
    int32_t from;
    int32_t to;
    const char* batches;
  } cases[] = {
      {"6/01 to 12/01", PaymentsAt(2025, 1, 6, 0), PaymentsAt(2025, 1, 12, 23, 59, 59),
       "6/01/25 12:00:00am|7/01/25 12:15:00pm|40 130 0 0 0 0 0 0 |170\n"
       "7/01/25 12:15:00pm|9/01/25 10:02:00am|0 0 0 15 0.05 0 0 50 |70.05\n"
       "9/01/25 10:02:00am|13/01/25 9:30:00am|0 0 0 0 0 0 100 0 |100\n"},
      {"one day: the first batch runs from its first entry", PaymentsAt(2025, 1, 7, 0),
       PaymentsAt(2025, 1, 7, 23, 59, 59),
       "6/01/25 12:00:00am|7/01/25 12:15:00pm|40 0 0 0 0 0 0 0 |40\n"
       "7/01/25 12:15:00pm|9/01/25 10:02:00am|0 0 0 0 0 0 0 0 |5\n"},
      {"the open batch up to now", PaymentsAt(2025, 1, 13, 0), PaymentsAt(2025, 1, 15, 23, 59, 59),
       "13/01/25 9:30:00am|15/01/25 10:00:00am|0 0 25 0 0 60 0 0 |85\n"},
      {"nothing entered", PaymentsAt(2025, 1, 1, 0), PaymentsAt(2025, 1, 5, 23, 59, 59), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BatchesText(*Gateway().GetPaymentBatchTotals(c.from, c.to)), c.batches);
  }
}

}  // namespace
}  // namespace qb::test
