#pragma once
// The debt fixture (debt_fixture.h) with the money the accountants' reports
// read besides it, worked out by hand. Site 1 has the approvals "SA-LDC"
// (long day care) and "SA-ASC" (after school care). Days are January 2025
// unless given.
//
// Payments entered: Lee $40 DDBT 7/01 10:00; Brown -$15 DCRD 8/01 10:00;
// Even $5 in mode 9 9/01 10:00. Adjustment: Lee "Late fee" $12.50 9/01.
//
// Attendance records (weekly charges attached):
//   501 Ann LDC week 5/01, status 3, id "att-501": Lee's week 5/01 charge
//       (CCB $30, made 6/01)
//   502 Zed ASC week 12/01, status 4, "ATT-502": gross $40, CCB $20, JFA $5,
//       CCR $5, net $10, made 13/01 09:00
//   503 Cy (Brown) LDC week 29/12/2024, status 5, cancelled, "ATT-503":
//       gross $50, CCB $30, net $20 made 30/12/2024 09:00, reversed 10/01
//       09:00
// CCMS payment lines (approval, amount, attendance id, paid, type):
//   SA-LDC 30 ATT-501 8/01 2;  SA-LDC 30 ATT-503 8/01 2;
//   SA-ASC 12 ATT-502 15/01 2; SA-ASC 3 ATT-502 15/01 3;
//   SA-LDC 8 ATT-999 9/01 4 and SA-LDC -4 ATT-998 9/01 5 (no such records);
//   SA-LDC 500 advance 3/01 and -500 acquittal 14/01 (type 1, ENR-1);
//   SA-ASC 75 type 7 and -5 type 23, both 10/01;
//   SA-LDC 99 ATT-501 type 2 not yet paid.
// Enrolment advances (child, funding, amount, advance day, acquittal day):
//   Ann LDC $500 3/01, 14/01; Cy LDC $300 2/12/2024, none;
//   Zed ASC $200 20/01, none; Cy (K Brown) ASC $150 5/12/2024, 12/01.
// Ezidebit rows (family, amount, credited, re-debited, settled, fees):
//   Lee $40 7/01 - 9/01 S client $1.10; Brown $25 8/01 - 16/01 S client
//   $1.10; Green $30 9/01 11/01 (sent, not settled); Even $10 27/12/2024
//   - 2/01 S setup $2.
//
// Period 1/01 - 13/01 (the "main period"), by hand:
//   Booking Charges: gross ASC 40, LDC 280; customers 290; fee reductions
//     ASC 30, LDC 0
//   Non-booking Income: debit adjustments 12.50, credit adjustments 45,
//     customers CR 32.50
//   Customer Payments: cash 230 (deposit included), Ezidebit 40 - 15 = 25,
//     unknown 5, customers CR 260
//   CCMS Payments: advances received LDC 500; ISS Regular Hrs ASC 75 CR,
//     ISS Pupil Free Day Hrs ASC 5 DR; fee reductions LDC 30 + 30 + 8 - 4 =
//     64 CR; Centrelink payments received 634 DR
//   Ezidebit Settlements: 46.90, setup 2, transaction 1.10, processed 50
//   Balances 31/12/2024 and 13/01: customers 285 and 332.50; fee
//     reductions ASC 0 and 30, LDC 34 and CR 30; advances ASC 150 and 0,
//     LDC 300 and 800; Ezidebit clearing 10 and 25.

#include <cstdint>

#include "reports/debt_fixture.h"

namespace qb {
class TVyDataModule;
}

namespace qb::test {

// Over the period: the customers' balance line moves by the customer
// postings, except that the postings take a deposit when it is entered and
// the balance when it is released; each fee-reduction line moves by its
// funding's fee-reduction postings. The number of fee-reduction lines that
// moved.
int ExpectBalancesMoveByThePostings(TVyDataModule& gateway, int32_t start, int32_t end);

class AccountantsReportTest : public DebtReportsTest {
 protected:
  void SetUp() override;
};

}  // namespace qb::test
