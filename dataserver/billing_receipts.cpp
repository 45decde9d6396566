/*
 * Turns a family's payments into receipts and works out what the family still owes. UnpaidDebits
 * reads the debits that no live receipt holds, AllocatePayment spends money on the front of that
 * list, and ReceiptOne stores the outcome as a Receipts row plus one ReceiptAllocations row for
 * each debit paid. Those allocation rows are the shared state: the next UnpaidDebits call filters
 * by them, so receipts have to be made one at a time in payment order.
 * UnpaidDebitsAfterDryAllocation runs the same allocation without writing anything.
 */
#include "dataserver/billing_receipts.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/billing_charges.h"
#include "dataserver/session_rules.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

// A NULL amount reads as zero, so a missing sum or balance adds nothing instead of failing.
Currency MoneyAt(const SqliteStatement& s, int column) {
  return s.IsNull(column) ? Currency() : Currency::FromDouble(s.Real(column));
}

// Debits of one kind whose allocation key is not held by a live receipt
// issued by the long time bound as parameter 2.
std::string NotAllocatedSql(DebitKind kind, const std::string& entryColumn,
                            const std::string& refColumn) {
  // A debit has no paid flag; it is recognised by family, kind, entry time and reference together.
  // StoreAllocations must therefore write exactly the values that UnpaidDebits selects, or a paid
  // debit would come back as unpaid. Joining on Cancelled = 0 is what makes a cancelled receipt
  // release its debits without its allocation rows being deleted.
  return " AND NOT EXISTS (SELECT 1 FROM ReceiptAllocations AS A INNER JOIN Receipts AS R ON "
         "R.ReceiptNo = A.ReceiptNo AND R.Cancelled = 0 AND R.IssueDT <= " +
         StoredLongTimeSql(2) +
         " WHERE A.ParentID = ?1 AND A.Kind = " + std::to_string(static_cast<int>(kind)) +
         " AND A.EntryDT = " + entryColumn + " AND A.RefNo = " + refColumn + ")";
}

// The SQL given must select entry time, reference and amount in that order, and use parameter 1
// for the family and 2 for the as-at time. Rows are appended, so the order of the calls decides
// the order in which the kinds are paid.
void ReadDebits(SqliteDb& db, const std::string& sql, DebitKind kind, int64_t parentID,
                int32_t asAtLT, std::vector<Debit>& debits) {
  SqliteStatement s = db.Prepare(sql);
  s.Bind(1, parentID).Bind(2, static_cast<int64_t>(asAtLT));
  while (s.Step()) {
    debits.push_back(
        Debit{kind, static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)), MoneyAt(s, 2)});
  }
}

struct PaymentRow {
  Currency amount;
  bool deposit = false;
  // Stays empty for a NULL column, so that ReceiptOne writes NULL again and not an empty text.
  std::optional<std::string> receiptTo;
};

std::optional<PaymentRow> ReadPayment(SqliteDb& db, const PaymentKey& key) {
  SqliteStatement s = db.Prepare(
      "SELECT Amount, Deposit, ReceiptTo FROM Payments WHERE ParentID = ?1 AND "
      "EntryDT = " +
      StoredLongTimeSql(2));
  s.Bind(1, static_cast<int64_t>(key.parentID)).Bind(2, static_cast<int64_t>(key.entryLT));
  if (!s.Step()) {
    return std::nullopt;
  }
  PaymentRow row{MoneyAt(s, 0), s.Int(1) != 0, std::nullopt};
  if (!s.IsNull(2)) {
    row.receiptTo = s.Text(2);
  }
  return row;
}

// A receipt is tied to its payment by family and entry time (PaymtDate), not by a payment number.
// Unlike the as-at queries this has no issue time bound: a live receipt issued at any time counts.
bool HasLiveReceipt(SqliteDb& db, const PaymentKey& key) {
  SqliteStatement s =
      db.Prepare("SELECT 1 FROM Receipts WHERE ParentID = ?1 AND Cancelled = 0 AND PaymtDate = " +
                 StoredLongTimeSql(2));
  s.Bind(1, static_cast<int64_t>(key.parentID)).Bind(2, static_cast<int64_t>(key.entryLT));
  return s.Step();
}

struct PreviousReceipt {
  Currency closeCash;
  // Empty when the family has no earlier live receipt; the new receipt then stores no previous
  // issue time and a previous balance of zero.
  std::optional<int32_t> issueLT;
};

// The family's live receipt of the latest payment entered before this one.
PreviousReceipt ReadPreviousReceipt(SqliteDb& db, const PaymentKey& key) {
  // "Previous" goes by payment time, not by receipt number or issue time. If an older payment is
  // receipted again after a cancellation, its receipt has the highest number but still continues
  // from the payment before it. The strict comparison keeps the payment itself out.
  SqliteStatement s = db.Prepare("SELECT CloseCashBal, " + LongTimeOfSql("IssueDT") +
                                 " FROM Receipts WHERE ParentID = ?1 AND Cancelled = 0 AND "
                                 "PaymtDate < " +
                                 StoredLongTimeSql(2) + " ORDER BY PaymtDate DESC LIMIT 1");
  s.Bind(1, static_cast<int64_t>(key.parentID)).Bind(2, static_cast<int64_t>(key.entryLT));
  PreviousReceipt previous;
  if (s.Step()) {
    previous.closeCash = MoneyAt(s, 0);
    if (!s.IsNull(1)) {
      previous.issueLT = static_cast<int32_t>(s.Int(1));
    }
  }
  return previous;
}

struct InvoicedWeeks {
  int32_t upTo = 0;
  Currency estFees;
};

// The family's latest live invoice issued by the time: the last week it
// estimated (its close date when it estimated none) and its estimate.
InvoicedWeeks ReadInvoicedWeeks(SqliteDb& db, int64_t parentID, int32_t issueLT) {
  // The inner query moves each estimated booking to the end of its week: day 9 gives 9 - (14 % 7)
  // + 6 = 15, and day 15 gives 15 - (20 % 7) + 6 = 15, while day 16 starts the next week and gives
  // 22. ReadFamilyBookings uses the same formula, and the two must agree.
  SqliteStatement s = db.Prepare(
      "SELECT I.CloseDate, I.EstFees, (SELECT Max(B.SessionDate - ((B.SessionDate + 5) % 7) + 6) "
      "FROM UnresolvedAttendances AS U INNER JOIN BookingCharges AS B ON B.AttRecNo = U.AttRecNo "
      "WHERE U.InvoiceNo = I.InvoiceNo) FROM Invoices AS I WHERE I.ParentID = ?1 AND I.Cancelled "
      "= 0 AND I.IssueDT <= " +
      StoredLongTimeSql(2) + " ORDER BY I.InvoiceNo DESC LIMIT 1");
  s.Bind(1, parentID).Bind(2, static_cast<int64_t>(issueLT));
  InvoicedWeeks weeks;
  if (s.Step()) {
    // Max over no rows is NULL, which is how an invoice without estimated bookings shows itself;
    // the close date then stands in. With no invoice at all both fields keep their zero defaults.
    weeks.upTo = static_cast<int32_t>(s.IsNull(2) ? s.Int(0) : s.Int(2));
    weeks.estFees = MoneyAt(s, 1);
  }
  return weeks;
}

// The span of the weeks given: first and last charge time and week end.
struct WeekSpan {
  // The extreme start values let the first Add set both ends without a special case. They mean
  // nothing until then, so check the any flag before using the bounds.
  int32_t fromLT = INT32_MAX;
  int32_t upToLT = INT32_MIN;
  int32_t fromWeek = INT32_MAX;
  int32_t upToWeek = INT32_MIN;
  Currency total;
  bool any = false;

  void Add(const Debit& d) {
    fromLT = std::min(fromLT, d.entryLT);
    upToLT = std::max(upToLT, d.entryLT);
    fromWeek = std::min(fromWeek, d.refNo);
    upToWeek = std::max(upToWeek, d.refNo);
    total += d.amount;
    any = true;
  }
};

// Adjustments and roundings are skipped because their refNo is not a week end and would spoil the
// week range.
WeekSpan SpanOfWeeks(const std::vector<Debit>& debits) {
  WeekSpan span;
  for (const Debit& d : debits) {
    if (d.kind == DebitKind::kWeek) {
      span.Add(d);
    }
  }
  return span;
}

void BindOptional(SqliteStatement& s, int index, bool present, int64_t value) {
  if (present) {
    s.Bind(index, value);
  } else {
    s.BindNull(index);
  }
}

void StoreAllocations(SqliteDb& db, int64_t receiptNo, int32_t parentID,
                      const std::vector<Debit>& paid) {
  SqliteStatement s = db.Prepare(
      "INSERT INTO ReceiptAllocations (ReceiptNo, ParentID, Kind, EntryDT, RefNo, Amount) VALUES "
      "(?1, ?2, ?3, " +
      StoredLongTimeSql(4) + ", ?5, ?6)");
  for (const Debit& d : paid) {
    // SQLite does not accept new bindings on a statement that has been stepped until it is reset,
    // so the reset comes before the binds on each pass.
    s.Reset();
    s.Bind(1, receiptNo)
        .Bind(2, static_cast<int64_t>(parentID))
        .Bind(3, static_cast<int64_t>(d.kind))
        .Bind(4, static_cast<int64_t>(d.entryLT))
        .Bind(5, static_cast<int64_t>(d.refNo))
        .Bind(6, d.amount.ToDouble());
    s.Run();
  }
}

void ReceiptOne(SqliteDb& db, const PaymentKey& key, const PaymentRow& payment, int32_t issueLT) {
  // Both reads come before the insert. The carried balance and this payment form one sum: 20
  // carried plus a payment of 100 gives 120 to allocate.
  const PreviousReceipt previous = ReadPreviousReceipt(db, key);
  std::vector<Debit> unpaid = UnpaidDebits(db, key.parentID, issueLT);
  const PaymentAllocation allocation = AllocatePayment(previous.closeCash + payment.amount, unpaid);
  const WeekSpan paid = SpanOfWeeks(allocation.paid);
  // Must follow AllocatePayment, which has removed the paid debits from the list by now. Taken
  // earlier, this span would report the weeks just paid as still owing.
  const WeekSpan owing = SpanOfWeeks(unpaid);
  const InvoicedWeeks invoiced = ReadInvoicedWeeks(db, key.parentID, issueLT);
  // Cancelled receipts count towards the maximum, so their numbers are not given out again; an
  // empty table starts at 1. The number is read first and used afterwards, which relies on the
  // caller's transaction to keep another writer from taking it in between.
  const int64_t receiptNo = ScalarInt(db, "SELECT IFNULL(Max(ReceiptNo), 0) + 1 FROM Receipts");
  // Parameter 16 is used twice, for LastUnpaidWeek and again at the end for UnpaidUpToWeek, so the
  // two columns hold the same value.
  SqliteStatement s = db.Prepare(
      "INSERT INTO Receipts (ReceiptNo, ParentID, IssueDT, Amount, Printed, Cancelled, ReceiptTo, "
      "PrevCashBal, PrevIssueDT, RecptUpTo, RecptFrom, PaymtDate, TotPaymts, TotAdjmts, "
      "TotRounding, CloseCashBal, FirsUnpaidWeek, LastUnpaidWeek, UnpaidWeeks, RecptFromWeek, "
      "RecptUpToWeek, InvoicedUpTo, EstFees, UnpaidUpToWeek) VALUES (?1, ?2, " +
      StoredLongTimeSql(3) + ", ?4, 0, 0, ?5, ?6, " + StoredLongTimeSql(7) + ", ?8, ?9, " +
      StoredLongTimeSql(10) + ", ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?16)");
  // Amount is only the part that paid weeks, while TotPaymts is the whole payment. The figures
  // balance: PrevCashBal + TotPaymts = Amount + TotAdjmts + TotRounding + CloseCashBal, for
  // example 20 + 100 = 50 + 30 + 0 + 40.
  s.Bind(1, receiptNo)
      .Bind(2, static_cast<int64_t>(key.parentID))
      .Bind(3, static_cast<int64_t>(issueLT))
      .Bind(4, allocation.care.ToDouble());
  if (payment.receiptTo) {
    s.Bind(5, *payment.receiptTo);
  } else {
    s.BindNull(5);
  }
  s.Bind(6, previous.closeCash.ToDouble());
  BindOptional(s, 7, previous.issueLT.has_value(), previous.issueLT.value_or(0));
  BindOptional(s, 8, paid.any, paid.upToLT);
  BindOptional(s, 9, paid.any, paid.fromLT);
  s.Bind(10, static_cast<int64_t>(key.entryLT))
      .Bind(11, payment.amount.ToDouble())
      .Bind(12, allocation.adjustments.ToDouble())
      .Bind(13, allocation.rounding.ToDouble())
      .Bind(14, allocation.closeCash.ToDouble());
  BindOptional(s, 15, owing.any, owing.fromWeek);
  BindOptional(s, 16, owing.any, owing.upToWeek);
  s.Bind(17, owing.total.ToDouble());
  BindOptional(s, 18, paid.any, paid.fromWeek);
  BindOptional(s, 19, paid.any, paid.upToWeek);
  s.Bind(20, static_cast<int64_t>(invoiced.upTo)).Bind(21, invoiced.estFees.ToDouble());
  s.Run();
  // Without these rows the next receipt of the same run would find the same debits unpaid and pay
  // them a second time.
  StoreAllocations(db, receiptNo, key.parentID, allocation.paid);
}

}  // namespace

std::vector<Debit> UnpaidDebits(SqliteDb& db, int64_t parentID, int32_t asAtLT) {
  std::vector<Debit> debits;
  const std::string asAt = StoredLongTimeSql(2);
  // The three reads run in paying order. Weeks have to come last, because AllocatePayment stops at
  // the first week it cannot cover and would leave anything behind that week unpaid.
  ReadDebits(
      db,
      "SELECT " + LongTimeOfSql("J.EntryDT") +
          ", 0, J.Amount FROM Adjustments AS J WHERE J.ParentID = ?1 AND J.EntryDT <= " + asAt +
          NotAllocatedSql(DebitKind::kAdjustment, "J.EntryDT", "0") + " ORDER BY J.EntryDT",
      DebitKind::kAdjustment, parentID, asAtLT, debits);
  ReadDebits(db,
             "SELECT " + LongTimeOfSql("I.IssueDT") +
                 ", I.InvoiceNo, I.Rounding FROM Invoices AS I WHERE I.ParentID = ?1 AND "
                 "I.Cancelled = 0 AND IFNULL(I.Rounding, 0) <> 0 AND I.IssueDT <= " +
                 asAt + NotAllocatedSql(DebitKind::kRounding, "I.IssueDT", "I.InvoiceNo") +
                 " ORDER BY I.IssueDT, I.InvoiceNo",
             DebitKind::kRounding, parentID, asAtLT, debits);
  // Rows of one week end made at the same time are summed into one debit. A reversal of -50 stored
  // with a new charge of 60 is thus a single debit of 10, not a credit and a charge that could be
  // paid separately.
  ReadDebits(db,
             "SELECT " + LongTimeOfSql("W.CreatedDT") +
                 ", W.WeekEnd, Sum(W.NetFee) FROM WeeklyCharges AS W WHERE W.ParentID = ?1 AND "
                 "W.CreatedDT <= " +
                 asAt + NotAllocatedSql(DebitKind::kWeek, "W.CreatedDT", "W.WeekEnd") +
                 " GROUP BY W.WeekEnd, W.CreatedDT ORDER BY W.WeekEnd, W.CreatedDT",
             DebitKind::kWeek, parentID, asAtLT, debits);
  return debits;
}

PaymentAllocation AllocatePayment(Currency money, std::vector<Debit>& unpaid) {
  PaymentAllocation allocation;
  size_t taken = 0;
  for (; taken < unpaid.size(); ++taken) {
    const Debit& d = unpaid[taken];
    // Only a week can stop the loop. With 100 and debits of adjustment 30, week 50 and week 40, 70
    // and then 20 are left, 40 exceeds 20, and closeCash is 20. Adjustments and roundings are
    // taken even when they exceed the money, so closeCash can be negative: 10 against an
    // adjustment of 30 leaves -20.
    if (d.kind == DebitKind::kWeek && d.amount > money) {
      break;
    }
    money -= d.amount;
    (d.kind == DebitKind::kAdjustment ? allocation.adjustments
     : d.kind == DebitKind::kRounding ? allocation.rounding
                                      : allocation.care) += d.amount;
  }
  const auto end = unpaid.begin() + static_cast<std::ptrdiff_t>(taken);
  // The copy has to be made before the erase, which invalidates these iterators and removes the
  // debits.
  allocation.paid.assign(unpaid.begin(), end);
  unpaid.erase(unpaid.begin(), end);
  allocation.closeCash = money;
  return allocation;
}

std::vector<Debit> UnpaidDebitsAfterDryAllocation(SqliteDb& db, int64_t parentID, int32_t asAtLT) {
  std::vector<Debit> unpaid = UnpaidDebits(db, parentID, asAtLT);
  const std::string issuedBy = " AND R.Cancelled = 0 AND R.IssueDT <= " + StoredLongTimeSql(2);
  // The starting money is the closing balance of the live receipt with the latest payment time
  // among those issued by then, or zero when there is none.
  SqliteStatement carried =
      db.Prepare("SELECT CloseCashBal FROM Receipts AS R WHERE R.ParentID = ?1" + issuedBy +
                 " ORDER BY R.PaymtDate DESC LIMIT 1");
  carried.Bind(1, parentID).Bind(2, static_cast<int64_t>(asAtLT));
  Currency money = carried.Step() ? MoneyAt(carried, 0) : Currency();
  SqliteStatement payments = db.Prepare(
      "SELECT P.Amount FROM Payments AS P WHERE P.ParentID = ?1 AND P.Deposit = 0 AND P.EntryDT "
      "<= " +
      StoredLongTimeSql(2) +
      " AND NOT EXISTS (SELECT 1 FROM Receipts AS R WHERE R.ParentID = P.ParentID AND "
      "R.PaymtDate = P.EntryDT" +
      issuedBy + ") ORDER BY P.EntryDT");
  payments.Bind(1, parentID).Bind(2, static_cast<int64_t>(asAtLT));
  // Each payment is added to what the one before left over. With 20 carried, payments of 30 and 40
  // and one week of 60, the first gives 50 and pays nothing, the second gives 90 and pays the
  // week. Once nothing is unpaid the remaining payments cannot change the result, so the loop ends
  // early.
  while (payments.Step() && !unpaid.empty()) {
    money = AllocatePayment(money + MoneyAt(payments, 0), unpaid).closeCash;
  }
  return unpaid;
}

int32_t OldestDebtDay(const std::vector<Debit>& unpaid) {
  int32_t oldest = 0;
  for (const Debit& d : unpaid) {
    // Credits and zero amounts are not debts, so they cannot set the oldest day.
    if (d.amount <= Currency()) {
      continue;
    }
    // For a week refNo already is a day number, its week end. For the other kinds it is zero or an
    // invoice number, so the day is taken from the entry time instead.
    int32_t day = d.refNo;
    if (d.kind != DebitKind::kWeek) {
      int32_t secs = 0;
      LongTimeToDayAndSecs(d.entryLT, day, secs);
    }
    // Zero doubles as "none found yet". The list is ordered by kind before time, so all of it is
    // scanned: a week ending on day 15 behind an adjustment of day 20 still gives 15.
    if (oldest == 0 || day < oldest) {
      oldest = day;
    }
  }
  return oldest;
}

std::vector<PaymentKey> PaymentsToReceipt(SqliteDb& db, int32_t parentID) {
  // One family's payments are looked up through its index: receipting a
  // payment asks this of its family every time.
  SqliteStatement s = db.Prepare(
      "SELECT P.ParentID, " + LongTimeOfSql("P.EntryDT") + " FROM Payments AS P WHERE " +
      (parentID != 0 ? "P.ParentID = ?1 AND " : "") +
      "P.Deposit = 0 AND NOT EXISTS (SELECT 1 FROM Receipts AS R WHERE R.ParentID = P.ParentID "
      "AND R.PaymtDate = P.EntryDT AND R.Cancelled = 0) ORDER BY P.EntryDT, P.ParentID");
  // The parameter exists in the SQL only when a family was given, so the bind follows the same
  // condition.
  if (parentID != 0) {
    s.Bind(1, static_cast<int64_t>(parentID));
  }
  std::vector<PaymentKey> keys;
  while (s.Step()) {
    keys.push_back(PaymentKey{static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1))});
  }
  return keys;
}

int ReceiptPaymentAt(SqliteDb& db, const PaymentKey& payment, int32_t issueLT) {
  const std::optional<PaymentRow> row = ReadPayment(db, payment);
  if (!row || row->deposit || HasLiveReceipt(db, payment)) {
    return 0;
  }
  int made = 0;
  // The keys are collected in full before any receipt is inserted, so the inserts do not disturb a
  // query that is still being read. The list includes the payment asked for, and its entry time
  // order is what allows the break. With unreceipted payments at times 100, 200 and 300, asking
  // for 200 makes two receipts.
  for (const PaymentKey& earlier : PaymentsToReceipt(db, payment.parentID)) {
    if (earlier.entryLT > payment.entryLT) {
      break;
    }
    ReceiptOne(db, earlier, *ReadPayment(db, earlier), issueLT);
    ++made;
  }
  return made;
}

}  // namespace qb
