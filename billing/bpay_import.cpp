/*
 * Turns the lines of a BPAY list into payments, one line at a time: find the family by customer
 * reference, look for an equal payment, then add the new one. A line without a family, a duplicate
 * or a refused payment goes to the log and the loop carries on. A failed look-up ends the import
 * with an exception that carries the number of payments added so far.
 */
#include "billing/bpay_import.h"

#include <map>
#include <thread>

#include "billing/bpay_error_log.h"
#include "core/day_numbers.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// The duplicate query has the same 5 as a literal; if the two differed, it would no longer find
// the payments added here.
constexpr int kBPAYMode = 5;
constexpr int kPaymentTextMax = 50;
constexpr int kRefusalChars = 80;

constexpr const char* kFamilySql =
    "SELECT ParentID, FamilyName, AccountName\r\nFROM Parents\r\nWHERE "
    "((Parents.BPAYCustRef)=%s);";
constexpr const char* kDuplicateSql =
    "SELECT Count(*) AS CountOfPayments\r\nFROM Payments\r\nWHERE (((Payments.ParentID)=%d) AND "
    "((Payments.DatePaid)=%d) AND ((Payments.Amount)=%s) AND ((Payments.Details)=%s) AND "
    "((Payments.Mode)=5));";

}  // namespace

// The steady clock is not moved by changes to the system time, so a wait cannot be stretched or
// skipped by one.
TBPAYClock TBPAYClock::System() {
  return {[] { return std::chrono::steady_clock::now(); },
          [](TimePoint until) { std::this_thread::sleep_until(until); }};
}

int AddBPAYPayments(TVyDataModule& gateway, const TCBABPAYList& lines, TBPAYErrorLog& log,
                    const TBPAYClock& clock) {
  int imported = 0;
  // When each family was last given a payment in this import.
  std::map<int32_t, TBPAYClock::TimePoint> lastAdded;
  for (const auto& line : lines) {
    std::unique_ptr<Recordset> family;
    std::unique_ptr<Recordset> count;
    int32_t parentID = 0;
    std::string accountName;
    try {
      family = gateway.GetRecordset(Format(kFamilySql, QuotedStr(line->CustomerRef)));
      if (family->Eof()) {
        log.Add(line->TransactionRef,
                Format("No customer matching Cust Ref %s could be found.", line->CustomerRef));
        continue;
      }
      parentID = family->Fields()["ParentID"].AsInteger();
      const Field& account = family->Fields()["AccountName"];
      // Only a null account name falls back to the family name; an empty one is kept.
      accountName =
          account.IsNull() ? family->Fields()["FamilyName"].AsString() : account.AsString();
      count =
          gateway.GetRecordset(Format(kDuplicateSql, parentID, line->DatePaid,
                                      CurrToStr(line->Amount), QuotedStr(line->TransactionRef)));
    } catch (const Exception& e) {
      // If the look-up for the third line fails after two payments were added, the exception
      // carries 2.
      throw EBPAYImportStopped(imported, e.Message());
    }
    // The count is asked afresh for each line, after the earlier lines' payments were sent.
    if (!count->Eof() && count->Fields()["CountOfPayments"].AsInteger() >= 1) {
      log.Add(line->TransactionRef,
              Format("Duplicate: Payment on %s for %s already exists for %s.",
                     DayNoToText(line->DatePaid),
                     CurrToStrF(line->Amount, TFloatFormat::ffCurrency, 2), accountName));
      continue;
    }
    const auto last = lastAdded.find(parentID);
    if (last != lastAdded.end()) {
      // Payments to one family start at least a second after the last one was added: added at 10.0
      // s, the next waits until 11.0 s, or not at all if that has passed. Other families are not
      // held up.
      clock.SleepUntil(last->second + std::chrono::seconds(1));
    }
    TNewPayment payment;
    payment.ParentID = parentID;
    payment.Amount = line->Amount;
    payment.DatePaid = line->DatePaid;
    payment.PaymentMethod = kBPAYMode;
    payment.Details = CutToChars(line->TransactionRef, kPaymentTextMax);
    payment.ReceiptTo = CutToChars(accountName, kPaymentTextMax);
    try {
      gateway.AddPayment(payment);
      ++imported;
      // Read after the call returns, so the second runs from its end. A refused payment skips this
      // and the count, and causes no wait.
      lastAdded[parentID] = clock.Now();
    } catch (const Exception& e) {
      log.Add(line->TransactionRef, CutToChars(e.Message(), kRefusalChars));
    }
  }
  return imported;
}

}  // namespace qb
