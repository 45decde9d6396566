// Payments: entering one, deleting one, cancelling a family's receipts
// from a payment on, and what the payment dialog shows of a family. A
// payment is keyed by its family and its entry time (one-second
// resolution); a receipt belongs to the payment whose entry time is its
// PaymtDate.

#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/billing_charges.h"
#include "dataserver/billing_invoices.h"
#include "dataserver/call_context.h"
#include "dataserver/family_rows.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kBadAmountText = 70690;
constexpr int kZeroAmountText = 70691;
constexpr int kBadModeText = 70692;
constexpr int kNoDatePaidText = 70693;
constexpr int kTextTooLongText = 70694;
constexpr int kNoPaymentText = 70695;
constexpr int kDirectDebitText = 70696;
constexpr int kPaymentDeletedText = 70697;

constexpr int kPaymentTextMax = 50;
constexpr int kDirectDebitBank = 6;
constexpr int kDirectDebitCard = 7;

Currency ReadAmount(const std::string& text) {
  Currency amount;
  if (!TryStrToCurr(text, amount)) {
    throw EDataServerError(Format(LoadStr(kBadAmountText), text));
  }
  if (amount == Currency()) {
    throw EDataServerError(LoadStr(kZeroAmountText));
  }
  return amount;
}

void BindTextOrNull(SqliteStatement& s, int index, const std::string& text) {
  if (text.empty()) {
    s.BindNull(index);
  } else {
    s.Bind(index, text);
  }
}

// Marks every live receipt of the family paid at or after the entry time
// cancelled and records why.
void CancelReceiptsFrom(SqliteDb& db, int32_t parentID, int32_t entryLT,
                        const std::string& reason) {
  const std::string from =
      "ParentID = ?1 AND Cancelled = 0 AND PaymtDate >= " + StoredLongTimeSql(2);
  db.Prepare(
        "INSERT OR REPLACE INTO CancelledReceipts (ReceiptNo, CancelDT, Reason) SELECT "
        "ReceiptNo, " +
        StoredLongTimeSql(3) + ", ?4 FROM Receipts WHERE " + from)
      .Bind(1, static_cast<int64_t>(parentID))
      .Bind(2, static_cast<int64_t>(entryLT))
      .Bind(3, static_cast<int64_t>(ServerLongTime()))
      .Bind(4, reason)
      .Run();
  db.Prepare("UPDATE Receipts SET Cancelled = 1 WHERE " + from)
      .Bind(1, static_cast<int64_t>(parentID))
      .Bind(2, static_cast<int64_t>(entryLT))
      .Run();
}

}  // namespace

void RegisterPaymentOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // Enters a payment at the server's time now, or the family's next second
  // without a payment when it already has one in this second. The amount is
  // decimal text with "." (never 0), the mode 1 to 8, the date paid a day
  // number; details and receipt name at most 50 characters, empty ones as
  // Null. Several pages enter payments, so no lock-out applies. Refused: an
  // unknown family, an unreadable or zero amount, another mode, no date
  // paid, an over-long text.
  table.Add(c.AddPayment, [](CallContext& ctx, contracts::VyNewPayment& payment) {
    const Currency amount = ReadAmount(payment.Amount);
    if (payment.PaymentMethod < 1 || payment.PaymentMethod > 8) {
      throw EDataServerError(Format(LoadStr(kBadModeText), payment.PaymentMethod));
    }
    if (payment.DatePaid <= 0) {
      throw EDataServerError(LoadStr(kNoDatePaidText));
    }
    if (CutToChars(payment.Details, kPaymentTextMax) != payment.Details ||
        CutToChars(payment.ReceiptTo, kPaymentTextMax) != payment.ReceiptTo) {
      throw EDataServerError(Format(LoadStr(kTextTooLongText), kPaymentTextMax));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireFamily(db, payment.ParentID);
    const int32_t entryLT = NextFreeEntryTime(db, "Payments", payment.ParentID, ServerLongTime());
    SqliteStatement s = db.Prepare(
        "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details, ReceiptTo, "
        "Deposit) VALUES (?1, " +
        StoredLongTimeSql(2) + ", ?3, ?4, ?5, ?6, ?7, ?8)");
    s.Bind(1, static_cast<int64_t>(payment.ParentID))
        .Bind(2, static_cast<int64_t>(entryLT))
        .Bind(3, amount.ToDouble())
        .Bind(4, static_cast<int64_t>(payment.DatePaid))
        .Bind(5, static_cast<int64_t>(payment.PaymentMethod));
    BindTextOrNull(s, 6, payment.Details);
    BindTextOrNull(s, 7, payment.ReceiptTo);
    s.Bind(8, int64_t{payment.Deposit ? 1 : 0}).Run();
    transaction.Commit();
  });

  // Deletes the family's payment entered at that long time and cancels the
  // family's live receipts from that time on ("Payment deleted"), in one
  // transaction. The payments page and the customer page delete payments,
  // so no lock-out applies. Refused: no such payment, a direct debit (modes
  // 6 and 7), which only the debit provider's runs remove.
  table.Add(c.DeletePaymentLT, [](CallContext& ctx, int32_t& parentID, int32_t& entryLT) {
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    SqliteStatement s = db.Prepare("SELECT Mode FROM Payments WHERE ParentID = ?1 AND EntryDT = " +
                                   StoredLongTimeSql(2));
    s.Bind(1, static_cast<int64_t>(parentID)).Bind(2, static_cast<int64_t>(entryLT));
    if (!s.Step()) {
      throw EDataServerError(Format(LoadStr(kNoPaymentText), parentID, LongTimeToText(entryLT)));
    }
    const int64_t mode = s.IsNull(0) ? 0 : s.Int(0);
    if (mode == kDirectDebitBank || mode == kDirectDebitCard) {
      throw EDataServerError(LoadStr(kDirectDebitText));
    }
    db.Prepare("DELETE FROM Payments WHERE ParentID = ?1 AND EntryDT = " + StoredLongTimeSql(2))
        .Bind(1, static_cast<int64_t>(parentID))
        .Bind(2, static_cast<int64_t>(entryLT))
        .Run();
    CancelReceiptsFrom(db, parentID, entryLT, LoadStr(kPaymentDeletedText));
    transaction.Commit();
  });

  // Cancels every live receipt of the family whose payment was entered at
  // or after the long time (the second argument is an entry time although
  // it is named DatePaid): Receipts.Cancelled set, a CancelledReceipts row
  // with the time now and the reason. Only the payments page calls it, so
  // a user locked out of that page is refused, as is an unknown family.
  table.Add(c.CancelParentReceiptsPaymtDate,
            [](CallContext& ctx, int32_t& parentID, int32_t& entryLT, std::string& reason) {
              RequirePageNotLockedOut(ctx, "btnPayments", "Payments");
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              RequireFamily(db, parentID);
              CancelReceiptsFrom(db, parentID, entryLT, reason);
              transaction.Commit();
            });

  // What the payment dialog shows of a family: MaxIssueLT the issue time of
  // its latest live invoice (0 without one), ReceiptTo its account name,
  // else its first and last names, and Debt its balance now as decimal
  // text. Refuses an unknown family.
  table.Add(c.GetCustomerInfo2, [](CallContext& ctx, int32_t& parentID) {
    SqliteDb& db = ctx.Service().Db();
    RequireFamily(db, parentID);
    contracts::CustomerInfo2 info;
    info.ParentID = parentID;
    info.MaxIssueLT = static_cast<int32_t>(ScalarInt(
        db,
        "SELECT " + LongTimeOfSql("IssueDT") +
            " FROM Invoices WHERE ParentID = ? AND Cancelled = 0 ORDER BY IssueDT DESC LIMIT 1",
        {parentID}));
    SqliteStatement s = db.Prepare(
        "SELECT AccountName, Trim(Coalesce(FirstName, '') || ' ' || Coalesce(LastName, '')) "
        "FROM Parents WHERE ParentID = ?");
    s.Bind(1, static_cast<int64_t>(parentID));
    s.Step();
    info.ReceiptTo = s.IsNull(0) || s.Text(0).empty() ? s.Text(1) : s.Text(0);
    info.Debt = CurrToStr(FamilyBalanceAt(db, parentID, ServerLongTime()));
    return info;
  });
}

}  // namespace qb
