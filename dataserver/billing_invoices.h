#pragma once
// The invoicing engine, callable without SOAP with a given clock: charging
// a family up to a close date and making its invoice, deleting an invoice,
// and the families an invoicing run walks. The caller holds the
// transaction: one family is one transaction.

#include <cstdint>
#include <string>

#include "dataserver/billing_runs.h"
#include "platform/rtl/currency.h"

namespace qb {

class SqliteDb;

struct InvoiceChoices {
  bool overrideInterval = false;
  bool doReminder = false;
  bool prepareInv = true;
};

// Record numbers of estimates start above this, so that they never meet
// an attendance record's.
inline constexpr int64_t kEstimateRecordBase = 1000000000;

// Charges the family's weeks up to the run's close date and, when asked,
// makes its invoice. True when an invoice was made. Refuses an unknown
// family.
bool PrepareFamilyInvoice(SqliteDb& db, const InvoicingRun& run, int64_t parentID,
                          const InvoiceChoices& choices);

// Marks the family's latest live invoice cancelled and removes what it
// alone made: its estimates, their record list, its absence counts and the
// annual fee it added. Refuses an unknown or cancelled invoice and one
// that is not the family's latest.
void CancelInvoice(SqliteDb& db, int64_t invoiceNo);

// The family's balance as at a long time: net weekly charges, adjustments
// and live invoices' rounding, less payments that are not deposits and
// released deposits, each counted by its own time.
Currency FamilyBalanceAt(SqliteDb& db, int64_t parentID, int32_t atLT);

// Every family, as range text.
std::string AllParentsText(SqliteDb& db);
// The families with a booking in a week ending by the close date that has
// no weekly charge for its child, site, care type and week, as range text.
std::string UnchargedParentsText(SqliteDb& db, int32_t closeDate);

}  // namespace qb
