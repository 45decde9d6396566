#pragma once
// The reports page over the report fixture's families with money rows whose
// debts were worked out by hand. Day numbers below are 2024-2025; times are
// 09:00 unless given. The server's day is Wednesday 15/01/2025.
//
//   fam 1 Lee (active)     weeks 29/12 $100, 5/01 $100 (gross 130, CCB 30),
//                          12/01 $100; "Late pick-up" $20 at 18:00 31/12;
//                          paid $100 2/01; invoiced to 29/12 (12:00 30/12,
//                          closing $100) and to 5/01 (12:00 6/01, $120)
//   fam 2 Brown (active)   week 22/12 $50 charged at 23:59 31/12;
//                          "Excursion" $15 at 23:59 31/12
//   fam 3 K Brown (active) week 12/01 $40; invoiced to 12/01 (12:00 13/01,
//                          estimates $90); paid $10 14/01; Cy booked on
//                          13, 15 and 17/01 at $30
//   fam 4 Green (active)   paid $30 10/01 and a $100 deposit 10/01 (held);
//                          Dot booked on 14 and 16/01 at $30
//   fam 5 Old (inactive)   week 6/10/2024 $80
//   fam 6 Gone (inactive)  a $50 deposit 1/11/2024 released 5/01;
//                          "Refund" -$45 8/01
//   fam 7 Even (no child)  week 12/01 $60, paid $60 14/01
//
// Balances at the end of 15/01: 220 (oldest 29/12), 65 (22/12), 30
// (12/01), -30, 80 (6/10/2024), -95, and 0 for Even: debts 395, credits
// -125, net 270. At the end of 30/11/2024 only Old owes 80; at the end of
// 31/12/2024 Lee 120, Brown 65 and Old 80.

#include <cstdint>

#include "reports/reports_fixture.h"

namespace qb::test {

// The day of a date of the fixture.
int32_t DebtDay(int year, int month, int day);

class DebtReportsTest : public ReportsPageTest {
 protected:
  void SetUp() override;
};

}  // namespace qb::test
