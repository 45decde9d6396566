#pragma once
// The postings and balances of one accounting period as the accountants
// report lists them, read from the server: the period's sums by ordinary
// statements, the customers' debt and the unpaid fee reductions through
// their typed operations.

#include <cstdint>

#include "reports/accountants_postings.h"

namespace qb {

class TVyDataModule;

struct TAccountantsPeriod {
  // "Booking Charges", "Non-booking Income", "Customer Payments", "CCMS
  // Payments", "Ezidebit Settlements", each only when it has postings
  // ("Booking Charges" whenever the period has weekly charges).
  TPostingGroupsList Groups;
  // Customers, fee reductions, enrolment advances, direct-debit clearing.
  TBalancesList Balances;
};

// From the first day to the last, both whole.
TAccountantsPeriod LoadAccountantsPeriod(TVyDataModule& gateway, int32_t start, int32_t end);

}  // namespace qb
