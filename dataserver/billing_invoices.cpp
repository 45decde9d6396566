/*
 * Issues and cancels family invoices and works out family balances. PrepareFamilyInvoice first
 * charges the family's weeks, then decides whether an invoice is wanted, and if so adds the annual
 * fee, stores the invoice with the movement since the previous one, and files the estimates and
 * absence counts under its number. Balances are not stored as running totals: SumsAt adds them up
 * afresh from dated rows for any issue time, which is how the previous invoice's position is
 * recovered. CancelInvoice undoes the invoice's own rows but leaves the weekly charges alone.
 */
#include "dataserver/billing_invoices.h"

#include <limits>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/billing_charges.h"
#include "dataserver/billing_fees.h"
#include "dataserver/billing_week.h"
#include "dataserver/session_rules.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kNoFamilyText = 70341;
constexpr int kNoInvoiceText = 70601;
constexpr int kInvoiceCancelledText = 70602;
constexpr int kNotLatestInvoiceText = 70603;
constexpr int kUnprocessedDebitsText = 70604;
constexpr int kDaysPerWeek = 7;

// Runs a one-value sum. A Sum over no rows is Null and counts as zero. The third parameter is
// bound only for a close date other than 0, so SQL that uses ?3 must be given one.
Currency MoneyOf(SqliteDb& db, const std::string& sql, int64_t parentID, int32_t issueLT,
                 int32_t closeDate = 0) {
  SqliteStatement s = db.Prepare(sql);
  s.Bind(1, parentID).Bind(2, static_cast<int64_t>(issueLT));
  if (closeDate) {
    s.Bind(3, static_cast<int64_t>(closeDate));
  }
  return s.Step() && !s.IsNull(0) ? Currency::FromDouble(s.Real(0)) : Currency();
}

// What a family's balance is made of as at an issue time, counting weekly
// charges of weeks ending by the close date.
struct AccountSums {
  Currency weekly;
  Currency adjustments;
  Currency payments;
  // Deposits count towards the balance only once released, and from the time of release rather
  // than of entry.
  Currency released;
  Currency rounding;

  // Positive means the family owes: charges of 300 and adjustments of 20, less payments of 250 and
  // a released deposit of 50, leave 20.
  Currency Balance() const { return weekly + adjustments + rounding - payments - released; }
};

// Only rows entered by the issue time are counted, so a past time gives the balance as it stood
// then, whatever was entered later. Released is compared as a plain long time, unlike the stored
// date-times of the other sums.
AccountSums SumsAt(SqliteDb& db, int64_t parentID, int32_t issueLT, int32_t closeDate) {
  const std::string upTo = " <= " + StoredLongTimeSql(2);
  AccountSums sums;
  sums.weekly = MoneyOf(
      db,
      "SELECT Sum(NetFee) FROM WeeklyCharges WHERE ParentID = ?1 AND WeekEnd <= ?3 AND CreatedDT" +
          upTo,
      parentID, issueLT, closeDate);
  sums.adjustments =
      MoneyOf(db, "SELECT Sum(Amount) FROM Adjustments WHERE ParentID = ?1 AND EntryDT" + upTo,
              parentID, issueLT);
  sums.payments = MoneyOf(
      db, "SELECT Sum(Amount) FROM Payments WHERE ParentID = ?1 AND Deposit = 0 AND EntryDT" + upTo,
      parentID, issueLT);
  sums.released = MoneyOf(db,
                          "SELECT Sum(Amount) FROM Payments WHERE ParentID = ?1 AND Deposit <> 0 "
                          "AND Released > 0 AND Released <= ?2",
                          parentID, issueLT);
  sums.rounding = MoneyOf(
      db,
      "SELECT Sum(Rounding) FROM Invoices WHERE ParentID = ?1 AND Cancelled = 0 AND IssueDT" + upTo,
      parentID, issueLT);
  return sums;
}

// Without a previous invoice the figures stay zero, which the comparisons in PrepareFamilyInvoice
// rely on.
struct PreviousInvoice {
  bool exists = false;
  int32_t closeDate = 0;
  int32_t issueLT = 0;
  Currency closeBal;
  Currency estFees;
};

// The family's latest live invoice.
PreviousInvoice LatestInvoice(SqliteDb& db, int64_t parentID) {
  // Latest by invoice number, not by close date, and cancelled invoices are passed over.
  SqliteStatement s = db.Prepare(
      "SELECT CloseDate, " + LongTimeOfSql("IssueDT") +
      ", CloseBal, EstFees FROM Invoices WHERE ParentID = ? AND Cancelled = 0 ORDER BY InvoiceNo "
      "DESC LIMIT 1");
  s.Bind(1, parentID);
  PreviousInvoice previous;
  if (s.Step()) {
    previous.exists = true;
    previous.closeDate = static_cast<int32_t>(s.Int(0));
    previous.issueLT = static_cast<int32_t>(s.Int(1));
    previous.closeBal = Currency::FromDouble(s.Real(2));
    previous.estFees = Currency::FromDouble(s.Real(3));
  }
  return previous;
}

// Whether anything was entered for the family after the previous invoice
// (all time without one) up to the run's issue time.
bool SomethingNew(SqliteDb& db, int64_t parentID, int32_t sinceLT, int32_t issueLT) {
  const std::string after = StoredLongTimeSql(2) + " AND ";
  const std::string upTo = StoredLongTimeSql(3);
  // The start is exclusive and the end inclusive, so an entry made exactly at the previous issue
  // time belongs to that invoice and is not new. A deposit counts as new both when entered and
  // when released.
  const std::string checks[] = {
      "SELECT 1 FROM WeeklyCharges WHERE ParentID = ?1 AND CreatedDT > " + after +
          "CreatedDT <= " + upTo,
      "SELECT 1 FROM Adjustments WHERE ParentID = ?1 AND EntryDT > " + after + "EntryDT <= " + upTo,
      "SELECT 1 FROM Payments WHERE ParentID = ?1 AND EntryDT > " + after + "EntryDT <= " + upTo,
      "SELECT 1 FROM Payments WHERE ParentID = ?1 AND Deposit <> 0 AND Released > ?2 AND "
      "Released <= ?3",
  };
  for (const std::string& check : checks) {
    SqliteStatement s = db.Prepare(check);
    s.Bind(1, parentID)
        .Bind(2, static_cast<int64_t>(sinceLT))
        .Bind(3, static_cast<int64_t>(issueLT));
    if (s.Step()) {
      return true;
    }
  }
  return false;
}

// The previous invoice is overdue when payments since it have not covered
// the balance it closed with.
bool Overdue(SqliteDb& db, int64_t parentID, const PreviousInvoice& previous, int32_t issueLT) {
  // An invoice that closed at zero or in credit cannot be overdue.
  if (!previous.exists || previous.closeBal <= Currency()) {
    return false;
  }
  SqliteStatement s = db.Prepare(
      "SELECT Sum(Amount) FROM Payments WHERE ParentID = ?1 AND Deposit = 0 AND EntryDT > " +
      StoredLongTimeSql(2) + " AND EntryDT <= " + StoredLongTimeSql(3));
  s.Bind(1, parentID)
      .Bind(2, static_cast<int64_t>(previous.issueLT))
      .Bind(3, static_cast<int64_t>(issueLT));
  const Currency paid = s.Step() && !s.IsNull(0) ? Currency::FromDouble(s.Real(0)) : Currency();
  // A closing balance of 120 with 100 paid since is overdue; with 120 paid it is not. Released
  // deposits are not counted here.
  return paid < previous.closeBal;
}

struct Family {
  int64_t interval = 1;
  bool noReminders = false;
};

Family ReadFamily(SqliteDb& db, int64_t parentID) {
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(InvoiceInterval, 1), NoReminders FROM Parents WHERE ParentID = ?");
  s.Bind(1, parentID);
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoFamilyText), static_cast<int>(parentID)));
  }
  // A missing, zero or negative interval is read as one week, so the due check and the estimate
  // window have a positive length.
  return {s.Int(0) > 0 ? s.Int(0) : 1, s.Int(1) != 0};
}

// A direct debit sent to the bank whose day has passed and that the
// payments program has not yet answered for.
void RefuseUnprocessedDebits(SqliteDb& db, int64_t parentID, int32_t today) {
  // The comparison is strict: a debit dated on the issue day itself does not block the invoice.
  if (ScalarInt(db,
                "SELECT Count(*) FROM Ezidebit WHERE ParentID = ? AND Status = 'W' AND DebitDate "
                "< ?",
                {parentID, today}) > 0) {
    throw EDataServerError(LoadStr(kUnprocessedDebitsText));
  }
}

// The estimates of the family's bookings after the close date up to the
// next close date its interval makes due.
std::vector<PricedGroup> Estimates(SqliteDb& db, FeeSchedules& schedules, int64_t parentID,
                                   int32_t closeDate, int64_t interval) {
  // With close date 1000 and an interval of 2 weeks the window is days 1001 to 1014.
  const std::vector<FamilyBooking> bookings = ReadFamilyBookings(
      db, parentID, closeDate + 1, closeDate + static_cast<int32_t>(interval * kDaysPerWeek));
  std::vector<PricedGroup> groups;
  size_t first = 0;
  // Cuts the list into runs of equal week end, since a week must be priced as a whole. This needs
  // the bookings of a week to be adjacent. The loop goes one past the end to price the last run,
  // and the size test comes first so that nothing is read there.
  for (size_t i = 1; i <= bookings.size(); ++i) {
    if (i == bookings.size() || bookings[i].weekEnd != bookings[first].weekEnd) {
      const std::vector<FamilyBooking> week(bookings.begin() + static_cast<std::ptrdiff_t>(first),
                                            bookings.begin() + static_cast<std::ptrdiff_t>(i));
      for (PricedGroup& g : PriceFamilyWeek(db, schedules, parentID, week)) {
        groups.push_back(std::move(g));
      }
      first = i;
    }
  }
  return groups;
}

void StoreEstimates(SqliteDb& db, int64_t invoiceNo, const std::vector<PricedGroup>& groups) {
  // Estimates take numbers above both the base and the highest one in use: if base + 7 is the
  // highest, the next is base + 8. The same number ties the booking charges to the invoice through
  // UnresolvedAttendances, which is how CancelInvoice finds them.
  int64_t next =
      std::max(kEstimateRecordBase,
               ScalarInt(db, "SELECT IFNULL(Max(AttRecNo), 0) FROM UnresolvedAttendances"));
  SqliteStatement link =
      db.Prepare("INSERT INTO UnresolvedAttendances (InvoiceNo, AttRecNo) VALUES (?, ?)");
  for (const PricedGroup& g : groups) {
    ++next;
    WriteBookingCharges(db, next, g);
    link.Bind(1, invoiceNo).Bind(2, next);
    link.Run();
    // The statement is used again for the next group, so it must be reset before it is bound anew.
    link.Reset();
  }
}

// Each child's absences of the financial year up to the close date, as
// charged on attendance records.
void StoreAbsencesUsed(SqliteDb& db, int64_t invoiceNo, int64_t parentID, int32_t closeDate) {
  // In SQLite the IN test yields 1 or 0, so statuses 1, 2 and 5 sum to 2. A child charged but
  // never absent gets a row with 0; a child without charged bookings in the span gets none.
  db.Prepare(
        "INSERT INTO AbsencesUsed (InvoiceNo, ChildID, CumlAbsences) SELECT ?1, B.ChildID, "
        "Sum(B.Status IN (2, 3, 5)) FROM Child AS C INNER JOIN BookingCharges AS B ON B.ChildID = "
        "C.ChildID INNER JOIN AttendanceRecords AS R ON R.RecordNo = B.AttRecNo WHERE C.ParentID "
        "= ?2 AND B.SessionDate BETWEEN ?3 AND ?4 GROUP BY B.ChildID ORDER BY B.ChildID")
      .Bind(1, invoiceNo)
      .Bind(2, parentID)
      .Bind(3, static_cast<int64_t>(FinancialYearStart(closeDate)))
      .Bind(4, static_cast<int64_t>(closeDate))
      .Run();
}

// The annual fee of the close date's year, as an adjustment entered at the
// issue time, on the family's first live invoice of that year.
void AddAnnualFee(SqliteDb& db, int64_t parentID, const InvoicingRun& run) {
  // Must run before the new invoice is inserted, or that invoice would itself count as one of the
  // year and the fee would not be added. A year without a policy row adds nothing.
  const int year = YearOfDayNo(run.closeDate);
  if (ScalarInt(db,
                "SELECT Count(*) FROM Invoices WHERE ParentID = ? AND Cancelled = 0 AND CloseDate "
                "BETWEEN ? AND ?",
                {parentID, EncodeDayNo(year, 1, 1), EncodeDayNo(year, 12, 31)}) > 0) {
    return;
  }
  db.Prepare("INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) SELECT ?1, " +
             StoredLongTimeSql(2) + ", Description, Amount FROM AnnualFeePolicy WHERE FeeYear = ?3")
      .Bind(1, parentID)
      .Bind(2, static_cast<int64_t>(run.issueLT))
      .Bind(3, static_cast<int64_t>(year))
      .Run();
}

}  // namespace

bool PrepareFamilyInvoice(SqliteDb& db, const InvoicingRun& run, int64_t parentID,
                          const InvoiceChoices& choices) {
  const Family family = ReadFamily(db, parentID);
  FeeSchedules schedules(db);
  // Charging comes before every test below, so weeks are charged even when no invoice results, and
  // the balance tested later includes them.
  ChargeFamilyWeeks(db, schedules, parentID, run.closeDate, run.issueLT);
  if (!choices.prepareInv) {
    return false;
  }
  int32_t today = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(run.issueLT, today, secs);
  RefuseUnprocessedDebits(db, parentID, today);
  // A second run for the same close date makes no second invoice while the first is live.
  if (ScalarInt(db,
                "SELECT Count(*) FROM Invoices WHERE ParentID = ? AND CloseDate = ? AND Cancelled "
                "= 0",
                {parentID, run.closeDate}) > 0) {
    return false;
  }
  const PreviousInvoice previous = LatestInvoice(db, parentID);
  // With an interval of 2 weeks and a previous close date of 1000, day 1014 is due and day 1013 is
  // not.
  const bool due =
      !previous.exists || run.closeDate - previous.closeDate >= family.interval * kDaysPerWeek;
  // Before its time an invoice is made only when the interval is overridden, or as a reminder for
  // an overdue balance to a family that accepts reminders.
  if (!due && !choices.overrideInterval &&
      !(choices.doReminder && !family.noReminders &&
        Overdue(db, parentID, previous, run.issueLT))) {
    return false;
  }
  const std::vector<PricedGroup> estimates =
      Estimates(db, schedules, parentID, run.closeDate, family.interval);
  Currency estFees;
  for (const PricedGroup& g : estimates) {
    estFees += g.net;
  }
  const int32_t since = previous.exists ? previous.issueLT : INT32_MIN;
  // Skipped only when all three hold: nothing entered since, unchanged estimates and nothing owed.
  // A family that still owes gets an invoice even if nothing moved.
  if (!SomethingNew(db, parentID, since, run.issueLT) && estFees == previous.estFees &&
      SumsAt(db, parentID, run.issueLT, run.closeDate).Balance() <= Currency()) {
    return false;
  }
  // Added only once an invoice is certain, so the annual fee never causes one by itself, and
  // before the sums below, so that it is part of the closing balance and the adjustments.
  AddAnnualFee(db, parentID, run);
  const AccountSums now = SumsAt(db, parentID, run.issueLT, run.closeDate);
  // The previous position is worked out again at its own issue time and close date. The invoice
  // shows the difference: weekly charges of 900 now and 600 then give an Amount of 300. An old
  // week charged again since then falls into that difference.
  const AccountSums before =
      previous.exists ? SumsAt(db, parentID, previous.issueLT, previous.closeDate) : AccountSums{};
  // Cancelled invoices are included in the maximum, so their numbers are not used again.
  const int64_t invoiceNo = ScalarInt(db, "SELECT IFNULL(Max(InvoiceNo), 0) + 1 FROM Invoices");
  db.Prepare(
        std::string("INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, CloseDate, CloseBal, "
                    "EstFees, Printed, Cancelled, Amount, Adjmts, Rounding) VALUES (?1, ?2, ") +
        StoredLongTimeSql(3) + ", ?4, ?5, ?6, 0, 0, ?7, ?8, 0)")
      .Bind(1, invoiceNo)
      .Bind(2, parentID)
      .Bind(3, static_cast<int64_t>(run.issueLT))
      .Bind(4, static_cast<int64_t>(run.closeDate))
      .Bind(5, now.Balance().ToDouble())
      .Bind(6, estFees.ToDouble())
      .Bind(7, (now.weekly - before.weekly).ToDouble())
      .Bind(8, (now.adjustments - before.adjustments).ToDouble())
      .Run();
  StoreEstimates(db, invoiceNo, estimates);
  StoreAbsencesUsed(db, invoiceNo, parentID, run.closeDate);
  return true;
}

// All refusals come before the first change, so a refused cancel leaves the tables as they were.
void CancelInvoice(SqliteDb& db, int64_t invoiceNo) {
  SqliteStatement s = db.Prepare("SELECT ParentID, Cancelled, CloseDate, " +
                                 LongTimeOfSql("IssueDT") + " FROM Invoices WHERE InvoiceNo = ?");
  s.Bind(1, invoiceNo);
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoInvoiceText), static_cast<int>(invoiceNo)));
  }
  if (s.Int(1) != 0) {
    throw EDataServerError(Format(LoadStr(kInvoiceCancelledText), static_cast<int>(invoiceNo)));
  }
  const int64_t parentID = s.Int(0);
  const auto closeDate = static_cast<int32_t>(s.Int(2));
  const auto issueLT = static_cast<int32_t>(s.Int(3));
  // Only the latest live invoice can go, because a later one states its amounts as the movement
  // since this one.
  if (ScalarInt(db,
                "SELECT Count(*) FROM Invoices WHERE ParentID = ? AND Cancelled = 0 AND InvoiceNo "
                "> ?",
                {parentID, invoiceNo}) > 0) {
    throw EDataServerError(LoadStr(kNotLatestInvoiceText));
  }
  const int year = YearOfDayNo(closeDate);
  // AddAnnualFee charges the fee with the year's first live invoice, so only an invoice with no
  // earlier live one in that year may have brought it.
  const bool firstOfYear =
      ScalarInt(db,
                "SELECT Count(*) FROM Invoices WHERE ParentID = ? AND Cancelled = 0 AND CloseDate "
                "BETWEEN ? AND ? AND InvoiceNo < ?",
                {parentID, EncodeDayNo(year, 1, 1), EncodeDayNo(year, 12, 31), invoiceNo}) == 0;
  db.Prepare("UPDATE Invoices SET Cancelled = 1 WHERE InvoiceNo = ?").Bind(1, invoiceNo).Run();
  // These rows are found through UnresolvedAttendances, so they must be deleted before the loop
  // below empties it for this invoice.
  for (const char* table : {"BookingCharges", "Charges"}) {
    db.Prepare(
          std::string("DELETE FROM ") + table +
          " WHERE AttRecNo IN (SELECT AttRecNo FROM UnresolvedAttendances WHERE InvoiceNo = ?)")
        .Bind(1, invoiceNo)
        .Run();
  }
  for (const char* table : {"UnresolvedAttendances", "AbsencesUsed"}) {
    db.Prepare(std::string("DELETE FROM ") + table + " WHERE InvoiceNo = ?")
        .Bind(1, invoiceNo)
        .Run();
  }
  if (firstOfYear) {
    // Matches the fee by description, amount and the invoice's issue time, and the limit removes a
    // single row even if several are alike.
    db.Prepare(std::string("DELETE FROM Adjustments WHERE rowid IN (SELECT A.rowid FROM "
                           "Adjustments AS A INNER JOIN AnnualFeePolicy AS P ON P.FeeYear = ?2 "
                           "AND P.Description = A.Description AND P.Amount = A.Amount WHERE "
                           "A.ParentID = ?1 AND A.EntryDT = ") +
               StoredLongTimeSql(3) + " LIMIT 1)")
        .Bind(1, parentID)
        .Bind(2, static_cast<int64_t>(year))
        .Bind(3, static_cast<int64_t>(issueLT))
        .Run();
  }
}

Currency FamilyBalanceAt(SqliteDb& db, int64_t parentID, int32_t atLT) {
  // The highest possible close date lets every week count, leaving the given time as the only
  // limit.
  return SumsAt(db, parentID, atLT, std::numeric_limits<int32_t>::max()).Balance();
}

std::string AllParentsText(SqliteDb& db) {
  std::vector<int32_t> ids;
  for (int64_t id : IntColumn(db, "SELECT ParentID FROM Parents ORDER BY ParentID", {})) {
    ids.push_back(static_cast<int32_t>(id));
  }
  return RangeTextOf(ids);
}

std::string UnchargedParentsText(SqliteDb& db, int32_t closeDate) {
  std::vector<int32_t> ids;
  // The expression on SessionDate gives the last day of the booking's week: days 996 to 1002 all
  // give 1002, and 1003 gives 1009. A family is listed once if at least one booking up to the
  // close date has no weekly charge for its child, week, site and care type.
  for (int64_t id :
       IntColumn(db,
                 "SELECT DISTINCT C.ParentID FROM Bookings AS B INNER JOIN Child AS C ON C.ChildID "
                 "= B.ChildID INNER JOIN SessionTypes AS T ON T.SessTypeID = B.SessTypeID WHERE "
                 "B.SessionDate <= ?1 AND C.ParentID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                 "WeeklyCharges AS W WHERE W.ChildID = B.ChildID AND W.WeekEnd = B.SessionDate - "
                 "((B.SessionDate + 5) % 7) + 6 AND W.LocationID = T.LocationID AND W.CareType = "
                 "T.CareType) ORDER BY C.ParentID",
                 {closeDate})) {
    ids.push_back(static_cast<int32_t>(id));
  }
  return RangeTextOf(ids);
}

}  // namespace qb
