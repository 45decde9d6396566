#pragma once
// The reports page over the report fixture's families with payments entered
// through the payments page's operations, whose allocations and totals were
// worked out by hand. Days are January 2025 unless given; the server's day
// is Wednesday 15/01/2025 10:00. Family 5 Nash has no account name and no
// child.
//
// Payments (entry time, family, amount, mode, date paid):
//   p1  6/01 00:00:00  Lee     $130.00 CHEQ  5/01  receipted 7/01 11:00:
//                                              week 5/01 LDC $100 + ASC $30
//   p6  7/01 12:00     Nash     $40.00 CASH 31/12/2024  receipted 7/01
//                                              13:00, cancelled 7/01 14:00
//   p7  7/01 12:30     Nash      $5.00 mode 9  8/01
//   p2  8/01 10:00     Brown    $15.00 EFTP  8/01  (pays "Excursion" $15)
//   p3  8/01 11:00     K Brown   $0.05 BPAY  8/01  (pays the rounding of
//                                              the invoice issued 6/01)
//   p4  9/01 10:00     Green    $50.00 BANK  9/01  (nothing owed)
//   p5  9/01 10:05     Green   $100.00 DCRD  9/01  deposit
//   p8 13/01 10:00     Nash     $25.00 CARD 10/01  (entered late)
//   p9 14/01 10:00     Lee      $60.00 DDBT 14/01  (week 12/01 LDC $100 is
//                                              more than it: a part week)
// Batches closed at 7/01 12:15, 9/01 10:02 and 13/01 09:30: p1 p6 | p7 p2
// p3 p4 | p5 | open: p8 p9.
//
// Charges: Lee week 5/01 LDC $100 and ASC $30 (made 6/01 09:00), week 12/01
// LDC $100 (13/01 09:00); registered care (care type 0, site 1, carer
// reference "RC-0042") week 29/12/2024 for Brown's Cy 2.9999 h $29.99 and
// K Brown's Cy 2.5 h $25.00 (30/12/2024 09:00).
// Invoices: K Brown closed 5/01 issued 6/01 12:00 $25.00 rounding $0.05;
// Lee closed 12/01 issued 13/01 12:00 $100.00 + $20.00 adjustments; Nash
// closed 12/01 issued 13/01 12:05 $0.00; Brown closed 12/01, cancelled.
// A cancelled receipt 900 of a family no longer there (ParentID 99).

#include <cstdint>

#include "reports/reports_fixture.h"

namespace qb::test {

// The long time of a day of the fixture at a time of day.
int32_t PaymentsAt(int year, int month, int day, int hours, int minutes = 0, int seconds = 0);

class PaymentReportsTest : public ReportsPageTest {
 protected:
  void SetUp() override;
};

}  // namespace qb::test
