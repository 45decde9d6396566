/*
 * Collects a family's money events by running one query per source and appending fixed-layout
 * records to a shared string. Each query is bound to the family's ID, and its columns are read by
 * position, so the SELECT order and the indexes in the loop belong together. The head of a record
 * is the same for all kinds: amount at 0, description at 8, entry time at 64 and kind at 68. The
 * fields from 72 on depend on the kind.
 */
#include "dataserver/account_history.h"

#include "dataserver/billing_charges.h"
#include "dataserver/packed_record_writer.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/currency.h"

namespace qb {

namespace {

// The last field of the longest layout starts at 92 and takes 4 bytes: 92 + 4 = 96.
constexpr size_t kAcctRecordSize = 96;
// The description starts at 8, and 8 + 50 = 58 stays below the entry time at 64.
constexpr int kDescriptionMax = 50;

// The numbers are written into the records at offset 68, so they are part of the format the client
// reads.
enum AcctKind : int32_t {
  kWeeklyFees = 1,
  kEstimate = 2,
  kPayment = 3,
  kInvoice = 4,
  kAdjustment = 5,
  kDeposit = 6,
  kReleased = 7,
};

class AcctRecord : public PackedRecordWriter<kAcctRecordSize> {
 public:
  AcctRecord(AcctKind kind, int32_t entryLT, Currency amount) {
    PutCurr(0, amount);
    PutInt(64, entryLT);
    PutInt(68, kind);
  }
  void PutDescription(const std::string& text) { PutStr(8, text, kDescriptionMax); }
};

Currency MoneyAt(const SqliteStatement& s, int column) {
  // A NULL amount gives a default Currency; Sum in the estimates, for one, is NULL when no row of
  // the group has a fee.
  return s.IsNull(column) ? Currency() : Currency::FromDouble(s.Real(column));
}

int32_t IntAt(const SqliteStatement& s, int column) {
  return s.IsNull(column) ? 0 : static_cast<int32_t>(s.Int(column));
}

// Relies on the SQL naming the family as ?1; the statement comes back bound but not yet stepped.
SqliteStatement FamilyRows(SqliteDb& db, const std::string& sql, int32_t parentID) {
  SqliteStatement s = db.Prepare(sql);
  s.Bind(1, static_cast<int64_t>(parentID));
  return s;
}

// Weekly charges and estimates share this layout from 72 on, so a change of offset here affects
// both kinds.
void PutWeekly(AcctRecord& r, int64_t recordNo, int32_t locationID, int32_t careType,
               int32_t weekEnd, int32_t childID, int32_t chargeKind) {
  r.PutInt(72, static_cast<int32_t>(recordNo));
  r.PutInt(76, locationID);
  r.PutInt(80, careType);
  r.PutInt(84, weekEnd);
  r.PutInt(88, childID);
  r.PutInt(92, chargeKind);
}

void AddWeeklyCharges(SqliteDb& db, int32_t parentID, std::string& out) {
  // The LEFT JOIN keeps a charge whose child has no row; its description is then empty.
  SqliteStatement s = FamilyRows(
      db,
      "SELECT W.NetFee, " + LongTimeOfSql("W.CreatedDT") +
          ", IFNULL(C.FirstName, ''), W.AttRecNo, W.LocationID, W.CareType, W.WeekEnd, "
          "W.ChildID, W.ChargeType FROM WeeklyCharges AS W LEFT JOIN Child AS C ON C.ChildID = "
          "W.ChildID WHERE W.ParentID = ?1",
      parentID);
  while (s.Step()) {
    AcctRecord r(kWeeklyFees, IntAt(s, 1), MoneyAt(s, 0));
    r.PutDescription(s.Text(2));
    PutWeekly(r, s.Int(3), IntAt(s, 4), IntAt(s, 5), IntAt(s, 6), IntAt(s, 7), IntAt(s, 8));
    r.AppendTo(out);
  }
}

// The estimates of the family's latest live invoice, one per child, site,
// care type and week not charged since, dated at the invoice's issue time.
void AddEstimates(SqliteDb& db, int32_t parentID, std::string& out) {
  // The WeekEnd expression moves a day to the last day of its week: day 100 gives 100 - (105 % 7 =
  // 0) + 6 = 106, day 106 gives 106 - 6 + 6 = 106, and day 107 starts the next week with 113.
  // HAVING repeats the same expression, and the two must stay equal or charged weeks would show up
  // as estimates again. Without a live invoice the inner SELECT is empty and no record results.
  SqliteStatement s = FamilyRows(
      db,
      "SELECT Sum(B.NetFee), " + LongTimeOfSql("I.IssueDT") +
          ", IFNULL(C.FirstName, ''), Min(B.AttRecNo), T.LocationID, T.CareType, "
          "B.SessionDate - ((B.SessionDate + 5) % 7) + 6 AS WeekEnd, B.ChildID FROM (SELECT "
          "InvoiceNo, IssueDT FROM Invoices WHERE ParentID = ?1 AND Cancelled = 0 ORDER BY "
          "InvoiceNo DESC LIMIT 1) AS I INNER JOIN UnresolvedAttendances AS U ON U.InvoiceNo = "
          "I.InvoiceNo INNER JOIN BookingCharges AS B ON B.AttRecNo = U.AttRecNo INNER JOIN "
          "SessionTypes AS T ON T.SessTypeID = B.SessTypeID LEFT JOIN Child AS C ON C.ChildID = "
          "B.ChildID GROUP BY B.ChildID, T.LocationID, T.CareType, WeekEnd HAVING NOT EXISTS "
          "(SELECT 1 FROM WeeklyCharges AS W WHERE W.ChildID = B.ChildID AND W.LocationID = "
          "T.LocationID AND W.CareType = T.CareType AND W.WeekEnd = B.SessionDate - "
          "((B.SessionDate + 5) % 7) + 6)",
      parentID);
  while (s.Step()) {
    AcctRecord r(kEstimate, IntAt(s, 1), MoneyAt(s, 0));
    r.PutDescription(s.Text(2));
    // The query has no charge type column, so the kind of charge is fixed here. The record number
    // is the lowest AttRecNo of the group.
    PutWeekly(r, s.Int(3), IntAt(s, 4), IntAt(s, 5), IntAt(s, 6), IntAt(s, 7), kWeeklyFeesCharge);
    r.AppendTo(out);
  }
}

void AddPayments(SqliteDb& db, int32_t parentID, std::string& out) {
  SqliteStatement s = FamilyRows(db,
                                 "SELECT Amount, " + LongTimeOfSql("EntryDT") +
                                     ", IFNULL(Details, ''), DatePaid, Mode, Deposit, "
                                     "IFNULL(Released, 0) FROM Payments WHERE ParentID = ?1",
                                 parentID);
  while (s.Step()) {
    const Currency amount = MoneyAt(s, 0);
    // The Deposit flag alone decides between deposit and payment; the fields that follow are the
    // same for both.
    AcctRecord r(s.Int(5) != 0 ? kDeposit : kPayment, IntAt(s, 1), amount);
    r.PutDescription(s.Text(2));
    r.PutInt(72, IntAt(s, 3));
    r.PutByte(76, static_cast<uint8_t>(IntAt(s, 4)));
    r.AppendTo(out);
    if (s.Int(5) != 0 && s.Int(6) > 0) {
      // A released deposit yields two records of the same amount: with Released = 5000, kind 6
      // stands at EntryDT and kind 7 at 5000. Released is used as stored, without LongTimeOfSql;
      // NULL or 0 gives no second record.
      AcctRecord(kReleased, static_cast<int32_t>(s.Int(6)), amount).AppendTo(out);
    }
  }
}

void AddInvoices(SqliteDb& db, int32_t parentID, std::string& out) {
  SqliteStatement s = FamilyRows(db,
                                 "SELECT IFNULL(Rounding, 0), " + LongTimeOfSql("IssueDT") +
                                     ", CloseDate, InvoiceNo FROM Invoices WHERE ParentID = ?1 "
                                     "AND Cancelled = 0",
                                 parentID);
  while (s.Step()) {
    // The amount is the invoice's rounding, not its total; the fees come from the weekly charge
    // records.
    AcctRecord r(kInvoice, IntAt(s, 1), MoneyAt(s, 0));
    // An invoice with no CloseDate has 0 here.
    r.PutInt(72, IntAt(s, 2));
    r.PutInt(76, IntAt(s, 3));
    r.AppendTo(out);
  }
}

void AddAdjustments(SqliteDb& db, int32_t parentID, std::string& out) {
  SqliteStatement s = FamilyRows(db,
                                 "SELECT Amount, " + LongTimeOfSql("EntryDT") +
                                     ", IFNULL(Description, '') FROM Adjustments WHERE ParentID "
                                     "= ?1",
                                 parentID);
  while (s.Step()) {
    AcctRecord r(kAdjustment, IntAt(s, 1), MoneyAt(s, 0));
    r.PutDescription(s.Text(2));
    r.AppendTo(out);
  }
}

}  // namespace

std::string AcctHistoryRecords(SqliteDb& db, int32_t parentID) {
  std::string out;
  AddWeeklyCharges(db, parentID, out);
  AddEstimates(db, parentID, out);
  AddPayments(db, parentID, out);
  AddInvoices(db, parentID, out);
  AddAdjustments(db, parentID, out);
  return out;
}

}  // namespace qb
