/*
 * Turns one set of remittance criteria into two forms: an SQL condition on the payments table and
 * a query record. The condition gathers a clause for each criterion given, treating empty texts
 * and zero numbers as not given, and joins them at the end. The record takes the values over
 * unchanged.
 */
#include "ccms/remittance_criteria.h"

#include <vector>

#include "core/day_numbers.h"
#include "core/sql_text.h"
#include "platform/rtl/format.h"
#include "server/service_records.h"

namespace qb {

namespace {

constexpr char kTable[] = "CCMSPayments";

// The column name goes into the SQL as it stands, so only fixed names belong there; the text is
// quoted. ClearingNumber with 12 gives ((CCMSPayments.ClearingNumber) = '12').
std::string Equals(const char* column, const std::string& text) {
  return Format("((%s.%s) = %s)", kTable, column, QuotedStr(text).c_str());
}

}  // namespace

std::string RemittanceCondition(const TRemittanceCriteria& c) {
  std::vector<std::string> clauses;
  if (!c.ClearingNumber.empty()) {
    clauses.push_back(Equals("ClearingNumber", c.ClearingNumber));
  }
  if (!c.CCBApprovalId.empty()) {
    clauses.push_back(Equals("CCBApprovalId", c.CCBApprovalId));
  }
  // A blank date paid is matched as day number 0. Otherwise each bound applies on its own and
  // includes its own day.
  if (c.BlankDatePaid) {
    clauses.push_back(Format("((%s.%s) = %d)", kTable, "DatePaid", 0));
  } else {
    if (c.DatePaidFrom != 0) {
      clauses.push_back(Format("((%s.%s) >= %d)", kTable, "DatePaid", c.DatePaidFrom));
    }
    if (c.DatePaidTo != 0) {
      clauses.push_back(Format("((%s.%s) <= %d)", kTable, "DatePaid", c.DatePaidTo));
    }
  }
  // The comparison is strict, so a payment updated at exactly the given moment is left out.
  if (c.UpdatedSince != 0) {
    clauses.push_back(Format("((%s.%s) > %s)", kTable, "Updated",
                             AccessDateTimeLiteral(LongTimeToDateTime(c.UpdatedSince)).c_str()));
  }
  if (!c.PaymentLineItemId.empty()) {
    clauses.push_back(Equals("PaymentLineItemId", c.PaymentLineItemId));
  }
  if (!c.EnrolmentId.empty()) {
    clauses.push_back(Equals("EnrolmentId", c.EnrolmentId));
  }
  if (!c.AttendanceId.empty()) {
    clauses.push_back(Equals("AttendanceId", c.AttendanceId));
  }
  // Gives a condition that holds for every row, so the result is never empty and can always follow
  // WHERE.
  if (clauses.empty()) {
    return "True";
  }
  std::string condition = clauses.front();
  for (size_t i = 1; i < clauses.size(); ++i) {
    condition += " AND " + clauses[i];
  }
  return condition;
}

// The dates are copied even when BlankDatePaid is set, although the condition ignores them then.
TRemittanceQueryRec RemittanceQuery(const TRemittanceCriteria& c) {
  TRemittanceQueryRec q;
  q.ClearingNumber = c.ClearingNumber;
  q.CCBApprovalId = c.CCBApprovalId;
  q.DatePaidFrom = c.DatePaidFrom;
  q.DatePaidTo = c.DatePaidTo;
  q.UpdatedSince = c.UpdatedSince;
  q.PaymentLineItemId = c.PaymentLineItemId;
  q.EnrolmentId = c.EnrolmentId;
  q.AttendanceId = c.AttendanceId;
  return q;
}

}  // namespace qb
