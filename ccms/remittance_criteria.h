#pragma once
// What the Remittances window asks for: the criteria typed in its dialog,
// the condition on CCMSPayments they make, and the query the server's CCMS
// is sent.

#include <cstdint>
#include <string>

namespace qb {

struct TRemittanceQueryRec;

struct TRemittanceCriteria {
  std::string ClearingNumber;                                // at most 30 characters
  std::string CCBApprovalId;                                 // at most 15
  int32_t DatePaidFrom = 0, DatePaidTo = 0;                  // day numbers, 0 = not given
  int32_t UpdatedSince = 0;                                  // long time, 0 = not given
  std::string PaymentLineItemId, EnrolmentId, AttendanceId;  // at most 15 each
  bool BlankDatePaid = false;
};

// The criteria given, in a fixed order, joined by " AND "; "True" when none
// is. Texts are quoted with inner quotes doubled; a blank date paid takes
// the place of both dates.
std::string RemittanceCondition(const TRemittanceCriteria& criteria);

// The query sent to CCMS: every criterion but the blank date paid.
TRemittanceQueryRec RemittanceQuery(const TRemittanceCriteria& criteria);

}  // namespace qb
