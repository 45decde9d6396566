// Invoicing: the families an invoicing run walks, opening and closing a
// run, one family's charges and invoice, and deleting an invoice. The
// engine itself is in billing_*.cpp; several pages run invoices (the
// invoice batches page, the customer page, the CCMS tasks page and the
// hours-of-care report), so no page's lock-out applies.
// Receipting: a run over the payments to receipt and one receipt per
// payment (billing_receipts.cpp); only the payments page receipts, so its
// lock-out applies. The weekly charges a receipt paid for.

#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/billing_invoices.h"
#include "dataserver/billing_receipts.h"
#include "dataserver/call_context.h"
#include "dataserver/data_server.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/payload.h"
#include "dataserver/receipting_runs.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/format.h"
#include "server/contracts/report_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNotSundayText = 70605;
constexpr int kOtherCloseDateText = 70606;
constexpr int kSunday = 7;
constexpr int kReceiptWklyChgsText = 64346;

void RequireReceiptingAllowed(CallContext& ctx) {
  RequirePageNotLockedOut(ctx, "btnPayments", "Payments");
}

// An Access date-time literal of a long time, as the client writes one;
// 0 is the earliest date the client uses.
std::string LongTimeLiteral(int32_t lt) {
  return lt == 0 ? "#1/1/1980#" : AccessDateTimeLiteral(LongTimeToDateTime(lt));
}

void RegisterReceiptingOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Opens a receipting run: the payments of the family (every family for
  // 0) that are not deposits and have no live receipt, in entry time then
  // family order, fixed now. Answers an opaque token that only this session
  // may use with this service; the run ends with CloseReceipting, or once
  // it has gone unused as long as a session may.
  table.Add(c.InitReceipting, [](CallContext& ctx, int32_t& parentID) {
    RequireReceiptingAllowed(ctx);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const std::string token = OpenReceiptingRun(
        db, ctx.Header().SessionID, PaymentsToReceipt(db, parentID), ServerLongTime(),
        static_cast<int32_t>(ctx.Server().Options().sessionIdleLimit.count()));
    transaction.Commit();
    return token;
  });

  // How many payments the run walks.
  table.Add(c.GetPaymentCount, [](CallContext& ctx, std::string& recptGlobals) {
    RequireReceiptingAllowed(ctx);
    return ReceiptingRunCount(ctx.Service().Db(), recptGlobals, ctx.Header().SessionID);
  });

  // Receipts the run's payment number PaymentNo (from 0) in one
  // transaction, issued at the server's time now, unless it got a live
  // receipt since the run opened (or was deleted): then nothing, so a run
  // repeated after a client died makes no second receipt. The family's
  // earlier payments still without a live receipt are receipted first.
  // The receipt: PrevCashBal the CloseCashBal of the family's previous live
  // receipt (PrevIssueDT its issue time), TotPaymts the payment; that money
  // pays every unpaid adjustment (TotAdjmts) and invoice rounding
  // (TotRounding), then whole weeks of weekly charges (a week's rows made
  // at one time) in WeekEnd, CreatedDT order while it covers the week's net
  // total; Amount the care paid, CloseCashBal = PrevCashBal + TotPaymts -
  // TotAdjmts - TotRounding - Amount. RecptFrom/RecptUpTo the first and
  // last charge times and RecptFromWeek/RecptUpToWeek the week ends of the
  // weeks paid (Null when none); UnpaidWeeks the net total of the weeks
  // left unpaid, FirsUnpaidWeek and LastUnpaidWeek (= UnpaidUpToWeek) their
  // week ends; InvoicedUpTo the last week the family's latest live invoice
  // estimated (its close date without estimates, 0 without an invoice) and
  // EstFees its estimate; ReceiptTo the payment's. What it paid is kept in
  // ReceiptAllocations. Refused: a number outside the run.
  table.Add(c.ReceiptPayment, [](CallContext& ctx, std::string& recptGlobals, int32_t& paymentNo) {
    RequireReceiptingAllowed(ctx);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const int32_t now = ServerLongTime();
    ReceiptPaymentAt(
        db, ReceiptingRunPayment(db, recptGlobals, ctx.Header().SessionID, paymentNo, now), now);
    transaction.Commit();
  });

  // Ends the run of the token. An unknown (or ended) run is nothing to end;
  // another session's run is refused.
  table.Add(c.CloseReceipting, [](CallContext& ctx, std::string& recptGlobals) {
    RequireReceiptingAllowed(ctx);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    CloseReceiptingRun(db, recptGlobals, ctx.Header().SessionID);
    transaction.Commit();
  });

  // The weekly charges a receipt paid for: the family's WeeklyCharges rows
  // with their child's names, made between the two long times (0 for the
  // first means the earliest date, and then the second too) with week ends
  // between the two weeks, as the client's own query for older servers
  // reads them.
  table.Add(contracts::IReportServices::Get().GetReceiptWklyChgs,
            [](CallContext& ctx, int32_t& parentID, int32_t& fromLT, int32_t& fromWeek,
               int32_t& upToLT, int32_t& upToWeek) {
              const int32_t toLT = fromLT == 0 ? 0 : upToLT;
              return RecordsetPayload(ctx.Service().Select(
                  Format(LoadStr(kReceiptWklyChgsText), parentID, LongTimeLiteral(fromLT),
                         LongTimeLiteral(toLT), fromWeek, upToWeek)));
            });
}

}  // namespace

void RegisterBillingOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Every family's ParentID, ascending, as range text ("1..3, 7").
  table.Add(c.GetAllParents, [](CallContext& ctx) { return AllParentsText(ctx.Service().Db()); });

  // The families that have a booking in a week ending on or before the
  // close date for which no weekly charge of that child, site, care type
  // and week exists yet, as range text.
  table.Add(c.GetUnchargedParents, [](CallContext& ctx, int32_t& closeDate) {
    return UnchargedParentsText(ctx.Service().Db(), closeDate);
  });

  // Opens an invoicing run for the close date, which must be a Sunday: the
  // run's issue time (the server's time now) dates every invoice it makes.
  // Answers an opaque token that only this session may use with this
  // service; the run ends with CloseInvoicing or with the session.
  table.Add(c.InitInvoicing, [](CallContext& ctx, int32_t& closeDate) {
    const std::string dataID = ctx.DataId();
    if (closeDate <= 0 || WeekdayOfDayNo(closeDate) != kSunday) {
      throw EDataServerError(Format(LoadStr(kNotSundayText), DayNoToText(closeDate)));
    }
    return ctx.Server().Runs().Open(ctx.Header().SessionID, dataID,
                                    InvoicingRun{closeDate, ServerLongTime()});
  });

  // Ends the run of the token. An unknown (or ended) run is nothing to end;
  // another session's run is refused.
  table.Add(c.CloseInvoicing, [](CallContext& ctx, std::string& invGlobals) {
    ctx.User();
    ctx.Server().Runs().Close(invGlobals, ctx.Header().SessionID);
  });

  // One family in one transaction, for the open run of this session and
  // service and its close date (another close date is refused):
  // - its weeks ending by the close date are charged: per child, site, care
  //   type and week an attendance record (status 0; an existing one is
  //   reused), BookingCharges per booking, Charges per booking (ChargeID 0
  //   the fee, then its extra charges) and a WeeklyCharges row (ChargeType
  //   1); an unsubmitted week whose charge has changed is reversed
  //   (ChargeType 2, the negated sums) and charged again; submitted records
  //   are never altered, and records CCMS replaced (status 5) are settled.
  // - a booking's fee: the session type's schedule in force on the day, or
  //   the sub-schedule of the family's category on that day
  //   (ParentCatHistory); casual bookings (kind 2) at the casual fees,
  //   permanent and make-up ones at the permanent fees; the fee column by
  //   the sibling basis (flat: the number of the family's children booked
  //   in the session, or that day; stepped: the child's place among them by
  //   ChildID), the last column set for more children; hourly schedules
  //   charge the rate for the booked time (the booking's times, else the
  //   schedule's) to the cent; a present child booked for less than the
  //   standard hours pays the shortest short stay that covers the time;
  //   otherwise a child booked on at least the target days of the week in
  //   the session type (exactly that many for a short-week fee) pays the
  //   weekly fee with the highest target reached, casual bookings excepted
  //   when the schedule says so. Absent (2), late cancelled (3) and
  //   additionally absent (5) bookings are charged or not by their bases,
  //   cessation (6) is charged, cancelled (4) is free. Extra charges go
  //   with every charged booking.
  // - CCB per child, site, care type and week: the latest type-0
  //   assessment (its nominated hours, else its maximum, cap the booked
  //   hours; its percentage column for the family's children in care that
  //   week), the loading and the week's CCB rate as the fee estimate works
  //   them out, capped at the session fees and shared over the bookings in
  //   proportion to their fees; CCR likewise when the enrolment's
  //   CCRMethodID is 1; JFA 0.
  // - with PrepareInv, an invoice unless: the family has one for this close
  //   date; its invoice interval (weeks) since its last invoice has not
  //   passed and neither OverrideInterval nor DoReminder with an overdue
  //   last invoice (payments since it short of its balance; not for
  //   families without reminders) asks for one; or nothing was entered
  //   since its last invoice, the estimate is unchanged and nothing is
  //   owed. A family with a direct debit sent before today and not yet
  //   answered is refused. The invoice: the next InvoiceNo, the run's issue
  //   time, CloseBal = net weekly charges of weeks by the close date +
  //   adjustments + live invoices' rounding - payments - released deposits,
  //   all entered by the issue time; Amount and Adjmts the weekly charges
  //   and adjustments since the last invoice; Rounding 0; the bookings up
  //   to the next close date its interval makes due as estimates
  //   (BookingCharges and Charges under record numbers above 1000000000
  //   listed in UnresolvedAttendances, never attendance records), EstFees
  //   their net sum; each child's absences of the financial year in
  //   AbsencesUsed; and on the family's first live invoice of the close
  //   date's year the year's annual fee as an adjustment at the issue time.
  // Answers True when an invoice was made.
  table.Add(c.PrepareOneInvoice,
            [](CallContext& ctx, std::string& invGlobals, int32_t& parentID, int32_t& closeDate,
               bool& overrideInterval, bool& doReminder, bool& prepareInv) {
              const InvoicingRun run =
                  ctx.Server().Runs().Find(invGlobals, ctx.Header().SessionID, ctx.DataId());
              if (closeDate != run.closeDate) {
                throw EDataServerError(Format(LoadStr(kOtherCloseDateText), DayNoToText(closeDate),
                                              DayNoToText(run.closeDate)));
              }
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              const bool invoiced = PrepareFamilyInvoice(
                  db, run, parentID, InvoiceChoices{overrideInterval, doReminder, prepareInv});
              transaction.Commit();
              return invoiced;
            });

  // Deletes the family's latest live invoice: marks it cancelled and
  // removes its estimates (their BookingCharges and Charges), its
  // UnresolvedAttendances and AbsencesUsed rows and the annual fee it
  // added; the weekly charges stay. Refused for an unknown invoice, a
  // deleted one and one that is not the family's latest live invoice.
  table.Add(c.DeleteInvoice, [](CallContext& ctx, int32_t& invoiceNo) {
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    CancelInvoice(db, invoiceNo);
    transaction.Commit();
  });

  RegisterReceiptingOperations(table);
}

}  // namespace qb
