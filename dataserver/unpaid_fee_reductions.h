#pragma once
// Fee reductions the service has applied to attendance records but CCMS has
// not yet paid, as at the end of a day.
//
// Applied: the sums of a record's WeeklyCharges CCB, JFA and CCR created up
// to the end of the day (reversals included). Paid: the CCMSPayments lines
// of types 2 to 6 (the fee-reduction types, refunds included) paid on or
// before the day (0 < DatePaid) whose AttendanceId is the record's CCMS id
// (ignoring case; when two records share an id, the lowest RecordNo takes
// the lines). A record is unpaid when the two totals differ; what is still
// to come is split over CCB, JFA and CCR in the proportions of the applied
// amounts, or taken wholly from CCB when they sum to 0 (a cancelled record
// whose payments CCMS is still to recover). Paid lines whose id matches no
// record are unmatched; they belong to the funding of their CCBApprovalId
// (Funding rows of care types 1 to 5), and are left out when no funding
// has that approval.

#include <cstdint>
#include <vector>

#include "platform/rtl/currency.h"

namespace qb {

class SqliteDb;

struct TUnpaidAttRec {
  int32_t RecordNo = 0;
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ChildID = 0;
  int32_t WeekEnd = 0;
  int32_t StatusID = 0;
  Currency CCB, JFA, CCR;
};

struct TUnpaidFundingTotal {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  Currency Unpaid;
  Currency Unmatched;
};

struct TUnpaidFeeReductions {
  // In RecordNo order.
  std::vector<TUnpaidAttRec> Records;
  // By LocationID, then CareType: the records' CCB + JFA + CCR and the
  // unmatched lines, fundings with either.
  std::vector<TUnpaidFundingTotal> Totals;
};

// As at the end of the day; reads in the caller's transaction.
TUnpaidFeeReductions UnpaidFeeReductionsAsAt(SqliteDb& db, int32_t day);

}  // namespace qb
