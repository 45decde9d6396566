#pragma once
// The payment lines CCMS reports for a service (table CCMSPayments), derived
// by the simulation from the service's own tables:
//   - a processed attendance record (status 3 or 7) with a CCMS id: a CCB
//     line (type 2) of its processed version's CCB fee reduction and, when
//     that version has CCR, a CCR line (type 3), processed on the version's
//     day; a record CCMS cancelled later (status 5, or 4 with its
//     cancellation asked) keeps the lines paid by then, each with a refund
//     line of the same type and the negated amount, processed on the day of
//     its newest version; the lines not yet paid by then are never paid;
//   - a paid IS case claim (status 4): one line of its amount, type 7 for
//     regular hours (IS payment type 1) else 23, processed the day after its
//     week;
//   - an enrolment with an advance: a type 1 line of the amount processed on
//     its AdvanceDate and, once acquitted, a negated type 1 refund line
//     processed on its AcquittalDate.
// A line exists from its processing day; it is paid on the Wednesday after
// the week of that day (Monday to Sunday), an advance on the first Wednesday
// after its AdvanceDate. Lines of zero amount are not made. The paid lines
// of one approval and pay day share one clearing number, invoice number and
// organisation invoice number; the payee id is the approval's, the financial
// year (July to June) the pay day's.
//
// Each line is stored once, found again by its source (type, payment or
// refund, and the attendance, claim or enrolment id it pays). A stored line
// whose pay day has come gets its date paid, clearing and invoice numbers,
// financial year and Updated. New lines get "PL" ids from the CCMS counter
// and Updated now; the first line stored with a clearing number announces
// the payment to the approval (CCMSOutbox).

#include <cstdint>
#include <set>
#include <string>

namespace qb {

class SqliteDb;

// Texts compared as CCMS compares them, ignoring case.
std::string CCMSUpper(std::string text);

struct TPaymentLinesQuery {
  // The approvals CCMS answers for, in upper case; other approvals' lines
  // are left alone.
  std::set<std::string> ApprovalIds;
  std::string ClearingNumber, CCBApprovalId;
  int32_t DatePaidFrom = 0, DatePaidTo = 0;  // day numbers, 0 = not given
  int32_t UpdatedSince = 0;                  // long time, 0 = not given
  std::string PaymentLineItemId, EnrolmentId, AttendanceId;
  // Unpaid lines too (a payments query), or only the paid ones.
  bool Unpaid = false;
};

// Stores the lines matching every criterion given, as CCMS has them at the
// long time `now` (texts compare ignoring case; a line is updated after its
// processing day, or its pay day once paid; a line id matches stored lines
// only). Returns the number of new lines. Runs in the caller's transaction.
int32_t StorePaymentLines(SqliteDb& db, const TPaymentLinesQuery& query, int32_t now);

}  // namespace qb
