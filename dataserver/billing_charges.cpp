/*
 * Turns a family's bookings into weekly charges on attendance records, and corrects them by adding
 * reversing rows instead of editing old ones. ChargeFamilyWeeks matches bookings to records,
 * prices the weeks that have something open, and writes booking rows plus a weekly charge where
 * the result differs from what was charged. ReplaceAttendanceRecord moves a record's net charges
 * to a fresh record, and UnchargedFeesUpTo prices weeks that have no charge yet. A record's
 * WeeklyCharges rows are meant to be summed: their total is what the week currently costs.
 */
#include "dataserver/billing_charges.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dataserver/billing_fees.h"
#include "dataserver/billing_week.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

// ReadRecords spells this status as a literal 5 in its ORDER BY, so the two must stay the same.
constexpr int64_t kReplaced = 5;

using GroupKey = std::tuple<int64_t, int64_t, int64_t, int32_t>;

// A status of 0 means not yet submitted. The charged flag says that WeeklyCharges rows exist for
// the record, even if they sum to zero after a reversal.
struct RecordState {
  int64_t recordNo = 0;
  int64_t status = 0;
  bool charged = false;
  bool cancelled = false;
};

// The record of each child, site, care type and week of the family up to
// the close date that charges go to: a live one when there is such, the
// latest; else a submitted record that was cancelled, which holds its week
// until CCMS confirms the cancel.
std::map<GroupKey, RecordState> ReadRecords(SqliteDb& db, int64_t parentID, int32_t closeDate) {
  SqliteStatement s = db.Prepare(
      "SELECT R.ChildID, R.LocationID, R.CareType, R.WeekEnd, R.RecordNo, "
      "IFNULL(R.AttendanceStatus, 0), EXISTS (SELECT 1 FROM WeeklyCharges AS W WHERE W.AttRecNo "
      "= R.RecordNo), R.Cancelled FROM Child AS C INNER JOIN AttendanceRecords AS R ON "
      "R.ChildID = C.ChildID WHERE C.ParentID = ? AND R.WeekEnd <= ? AND (R.Cancelled = 0 OR "
      "IFNULL(R.AttendanceStatus, 0) > 0) ORDER BY (R.Cancelled <> 0 OR "
      "IFNULL(R.AttendanceStatus, 0) = 5) DESC, R.RecordNo");
  s.Bind(1, parentID).Bind(2, static_cast<int64_t>(closeDate));
  std::map<GroupKey, RecordState> records;
  while (s.Step()) {
    // Later rows overwrite earlier ones with the same key, so the sort order picks the winner:
    // cancelled and replaced records come first, then live ones by rising RecordNo. With live
    // record 7 and replaced record 9, 9 is read first and 7 stays.
    records[{s.Int(0), s.Int(1), s.Int(2), static_cast<int32_t>(s.Int(3))}] = {
        s.Int(4), s.Int(5), s.Int(6) != 0, s.Int(7) != 0};
  }
  return records;
}

// A settled record gets no further charges here. A submitted record without charges is not
// settled, so it can still be charged once.
bool Settled(const RecordState& r) {
  return r.status == kReplaced || r.cancelled || (r.status > 0 && r.charged);
}

// The booking rows a record was charged with, as PriceFamilyWeek makes
// them.
std::vector<PricedBooking> ChargedBookings(SqliteDb& db, int64_t recordNo) {
  // The result is compared with PricedGroup::bookings element by element, so the order of the rows
  // matters as much as their amounts; another sort order here would make unchanged weeks look
  // changed.
  SqliteStatement rows = db.Prepare(
      "SELECT SessionDate, SessTypeID, Status, AttHours, GrossFee, CCBAmt, CCR, NetFee, ChildID "
      "FROM BookingCharges WHERE AttRecNo = ? ORDER BY SessionDate, SessTypeID");
  SqliteStatement charges = db.Prepare(
      "SELECT ChargeID, Amount FROM Charges WHERE AttRecNo = ? AND SessionDate = ? AND SessTypeID "
      "= ? AND ChildID = ? ORDER BY ChargeID");
  rows.Bind(1, recordNo);
  std::vector<PricedBooking> bookings;
  while (rows.Step()) {
    PricedBooking p;
    p.sessionDate = static_cast<int32_t>(rows.Int(0));
    p.sessTypeID = rows.Int(1);
    p.status = static_cast<int>(rows.Int(2));
    p.hours = rows.Real(3);
    p.gross = Currency::FromDouble(rows.Real(4));
    p.ccb = Currency::FromDouble(rows.Real(5));
    p.ccr = Currency::FromDouble(rows.Real(6));
    p.net = Currency::FromDouble(rows.Real(7));
    charges.Bind(1, recordNo).Bind(2, rows.Int(0)).Bind(3, rows.Int(1)).Bind(4, rows.Int(8));
    while (charges.Step()) {
      const Currency amount = Currency::FromDouble(charges.Real(1));
      // ChargeID 0 holds the session fee itself and other IDs are extras. A booking without a row
      // 0 stays uncharged.
      if (charges.Int(0) == 0) {
        p.charged = true;
        p.fee = amount;
      } else {
        p.extras.emplace_back(charges.Int(0), amount);
      }
    }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this must
    // come before the next booking.
    charges.Reset();
    bookings.push_back(std::move(p));
  }
  return bookings;
}

// Adds an unsubmitted record without figures; ChargeFamilyWeeks fills them in with UpdateRecord.
int64_t NewRecord(SqliteDb& db, const PricedGroup& g) {
  db.Prepare(
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
        "Cancelled) VALUES (?, ?, ?, ?, 0, 0)")
      .Bind(1, g.childID)
      .Bind(2, g.locationID)
      .Bind(3, g.careType)
      .Bind(4, static_cast<int64_t>(g.weekEnd))
      .Run();
  return db.LastInsertRowId();
}

// The week's figures on a record that is not yet submitted.
void UpdateRecord(SqliteDb& db, int64_t recordNo, const PricedGroup& g) {
  db.Prepare(
        "UPDATE AttendanceRecords SET SessCount = ?, TotalFee = ?, FeeForAllChargedHours = ?, "
        "ChargedStandardHours = ?, NumberofAbsences = ? WHERE RecordNo = ?")
      .Bind(1, static_cast<int64_t>(g.sessions))
      .Bind(2, g.total.ToDouble())
      .Bind(3, g.total.ToDouble())
      .Bind(4, g.chargedHours)
      .Bind(5, static_cast<int64_t>(g.absences))
      .Bind(6, recordNo)
      .Run();
}

void AddWeeklyCharge(SqliteDb& db, int64_t recordNo, const PricedGroup& g, int64_t parentID,
                     int32_t nowLT) {
  db.Prepare(
        std::string("INSERT INTO WeeklyCharges (AttRecNo, ChargeType, CCB, JFA, CCR, NetFee, "
                    "TotalFee, ChgStdHrs, AbsPaid, CareType, ChildID, CreatedDT, LocationID, "
                    "ParentID, WeekEnd) VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ") +
        StoredLongTimeSql(11) + ", ?12, ?13, ?14)")
      .Bind(1, recordNo)
      .Bind(2, int64_t{kWeeklyFeesCharge})
      .Bind(3, g.ccb.ToDouble())
      .Bind(4, g.ccr.ToDouble())
      .Bind(5, g.net.ToDouble())
      .Bind(6, g.total.ToDouble())
      .Bind(7, g.chargedHours)
      .Bind(8, static_cast<int64_t>(g.absencesPaid))
      .Bind(9, g.careType)
      .Bind(10, g.childID)
      .Bind(11, static_cast<int64_t>(nowLT))
      .Bind(12, g.locationID)
      .Bind(13, parentID)
      .Bind(14, static_cast<int64_t>(g.weekEnd))
      .Run();
  // Read before the next insert, which would change the last row id. The percentage and hours rows
  // hang on the charge by this rowid.
  const int64_t charge = db.LastInsertRowId();
  db.Prepare("INSERT INTO WeeklyChargeCCBPct (ChargeRowID, CCBPct) VALUES (?, ?)")
      .Bind(1, charge)
      .Bind(2, g.ccbPercent)
      .Run();
  db.Prepare("INSERT INTO WeeklyChargeCCBHours (ChargeRowID, CCBHrs) VALUES (?, ?)")
      .Bind(1, charge)
      .Bind(2, g.ccbHours)
      .Run();
}

// A row that takes back everything the record's week was charged so far,
// and the booking rows it was charged with.
void ReverseRecord(SqliteDb& db, int64_t recordNo, int32_t nowLT) {
  // The sums include earlier reversals, so just the outstanding amount is taken back: after 100,
  // -100 and 120 the new row is -120. The record must have at least one WeeklyCharges row;
  // otherwise nothing is inserted and the row id read below belongs to some other insert. Both
  // callers check this first.
  db.Prepare(std::string("INSERT INTO WeeklyCharges (AttRecNo, ChargeType, CCB, JFA, CCR, NetFee, "
                         "TotalFee, ChgStdHrs, AbsPaid, CareType, ChildID, CreatedDT, LocationID, "
                         "ParentID, WeekEnd) SELECT AttRecNo, ?1, -Sum(CCB), -Sum(JFA), -Sum(CCR), "
                         "-Sum(NetFee), -Sum(TotalFee), -Sum(ChgStdHrs), -Sum(AbsPaid), "
                         "Max(CareType), Max(ChildID), ") +
             StoredLongTimeSql(2) +
             ", Max(LocationID), Max(ParentID), Max(WeekEnd) FROM WeeklyCharges WHERE AttRecNo = "
             "?3 GROUP BY AttRecNo")
      .Bind(1, int64_t{kReversalCharge})
      .Bind(2, static_cast<int64_t>(nowLT))
      .Bind(3, recordNo)
      .Run();
  const int64_t reversal = db.LastInsertRowId();
  db.Prepare(
        "INSERT INTO WeeklyChargeCCBHours (ChargeRowID, CCBHrs) SELECT ?1, -IFNULL(Sum(H.CCBHrs), "
        "0) FROM WeeklyCharges AS W INNER JOIN WeeklyChargeCCBHours AS H ON H.ChargeRowID = "
        "W.rowid WHERE W.AttRecNo = ?2 AND W.rowid <> ?1")
      .Bind(1, reversal)
      .Bind(2, recordNo)
      .Run();
  // With these rows gone ChargedBookings returns an empty list, which is how ChargeFamilyWeeks
  // knows that a vanished week has already been reversed.
  for (const char* table : {"BookingCharges", "Charges"}) {
    db.Prepare(std::string("DELETE FROM ") + table + " WHERE AttRecNo = ?").Bind(1, recordNo).Run();
  }
}

}  // namespace

// The n is a parameter number, not a time: the caller binds the long time to ?n. LongTimeOfSql
// subtracts the same offset to turn the stored text back, so the two constants must match.
std::string StoredLongTimeSql(int n) {
  return "datetime(946684800 + ?" + std::to_string(n) + ", 'unixepoch')";
}

// The argument is pasted into the SQL, so it must be a column name or a parameter such as ?1.
// Reversals have no WeeklyChargeCCBPct row and drop out of the join; without a matching charge the
// subquery gives Null.
std::string LatestChargeCCBPctSql(const std::string& recordColumn) {
  return "(SELECT P.CCBPct FROM WeeklyCharges AS L INNER JOIN WeeklyChargeCCBPct AS P ON "
         "P.ChargeRowID = L.rowid WHERE L.AttRecNo = " +
         recordColumn + " AND L.ChargeType = 1 ORDER BY L.rowid DESC LIMIT 1)";
}

// Reversals carry negative hours, so this is the net figure: 20, -20 and 18 give 18.
std::string ChargedCCBHoursSql(const std::string& recordColumn) {
  return "(SELECT IFNULL(Sum(H.CCBHrs), 0) FROM WeeklyCharges AS L INNER JOIN "
         "WeeklyChargeCCBHours AS H ON H.ChargeRowID = L.rowid WHERE L.AttRecNo = " +
         recordColumn + ")";
}

std::string LongTimeOfSql(const std::string& column) {
  return "(CAST(strftime('%s', " + column + ") AS INTEGER) - 946684800)";
}

// Returns true when charges were written or reversed. A second run over unchanged bookings adds no
// rows, because the stored booking rows are compared with the new prices first.
bool ChargeFamilyWeeks(SqliteDb& db, FeeSchedules& schedules, int64_t parentID, int32_t closeDate,
                       int32_t nowLT) {
  std::map<GroupKey, RecordState> records = ReadRecords(db, parentID, closeDate);
  const std::vector<FamilyBooking> bookings = ReadFamilyBookings(db, parentID, 0, closeDate);
  std::map<int32_t, std::vector<FamilyBooking>> weeks;
  for (const FamilyBooking& b : bookings) {
    const auto found = records.find({b.childID, b.locationID, b.careType, b.weekEnd});
    if (found == records.end() || !Settled(found->second)) {
      // Creates an empty entry that marks the week as open. The next loop then adds the family's
      // bookings of that week, those on settled records too, so that pricing sees the whole family
      // week and not just the open part.
      weeks[b.weekEnd];
    }
  }
  for (const FamilyBooking& b : bookings) {
    const auto week = weeks.find(b.weekEnd);
    if (week != weeks.end()) {
      week->second.push_back(b);
    }
  }
  bool changed = false;
  std::map<GroupKey, bool> priced;
  for (const auto& [weekEnd, week] : weeks) {
    for (const PricedGroup& g : PriceFamilyWeek(db, schedules, parentID, week)) {
      const GroupKey key{g.childID, g.locationID, g.careType, g.weekEnd};
      // Set before the settled check, since it records that the week still has bookings, whether
      // or not they are charged now. The last loop relies on it.
      priced[key] = true;
      auto found = records.find(key);
      if (found != records.end() && Settled(found->second)) {
        continue;
      }
      int64_t recordNo = 0;
      if (found == records.end()) {
        recordNo = NewRecord(db, g);
      } else {
        recordNo = found->second.recordNo;
        if (found->second.charged) {
          if (ChargedBookings(db, recordNo) == g.bookings) {
            continue;
          }
          // Must run before the new rows are written: it deletes the record's booking rows and
          // negates the sum of its charges, so afterwards it would wipe out the new ones as well.
          ReverseRecord(db, recordNo, nowLT);
        }
      }
      // A record already submitted keeps the figures it was submitted with, though its charges are
      // still added.
      if (found == records.end() || found->second.status == 0) {
        UpdateRecord(db, recordNo, g);
      }
      WriteBookingCharges(db, recordNo, g);
      AddWeeklyCharge(db, recordNo, g, parentID, nowLT);
      changed = true;
    }
  }
  // A week whose bookings have all gone since it was charged.
  for (const auto& [key, record] : records) {
    // A status 0 record is never settled here, so bookings it still has will have opened their
    // week above. The check for stored booking rows stops a second reversal on the next run.
    if (record.status == 0 && record.charged && !priced.count(key) &&
        !ChargedBookings(db, record.recordNo).empty()) {
      ReverseRecord(db, record.recordNo, nowLT);
      // The record stays, with its figures set from an empty group.
      UpdateRecord(db, record.recordNo, PricedGroup{});
      changed = true;
    }
  }
  return changed;
}

// Returns the number of the new record, which starts unsubmitted and uncancelled with the old
// one's figures. The status of the old record is not changed here.
int64_t ReplaceAttendanceRecord(SqliteDb& db, int64_t recordNo, int32_t nowLT) {
  db.Prepare(
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, "
        "FeeForAllChargedHours, TotalFee, ChargedStandardHours, ChargedNonStandardHours, "
        "NumberofAbsences, SessCount, AttendanceStatus, Cancelled) SELECT ChildID, LocationID, "
        "CareType, WeekEnd, FeeForAllChargedHours, TotalFee, ChargedStandardHours, "
        "ChargedNonStandardHours, NumberofAbsences, SessCount, 0, 0 FROM AttendanceRecords WHERE "
        "RecordNo = ?")
      .Bind(1, recordNo)
      .Run();
  const int64_t replacement = db.LastInsertRowId();
  SqliteStatement charged = db.Prepare("SELECT Count(*) FROM WeeklyCharges WHERE AttRecNo = ?");
  charged.Bind(1, recordNo);
  charged.Step();
  // Without charges there is nothing to move; the new record can be charged later by
  // ChargeFamilyWeeks like another open one.
  if (charged.Int(0) == 0) {
    return replacement;
  }
  // The booking rows go along so that the next ChargeFamilyWeeks finds the replacement charged
  // with the same bookings and leaves it alone if nothing has changed.
  db.Prepare(
        "INSERT INTO BookingCharges (AttRecNo, SessionDate, SessTypeID, ChildID, AttHours, "
        "GrossFee, CCBAmt, NetFee, SpecCCB, JFA, CCR, Status) SELECT ?1, SessionDate, SessTypeID, "
        "ChildID, AttHours, GrossFee, CCBAmt, NetFee, SpecCCB, JFA, CCR, Status FROM "
        "BookingCharges WHERE AttRecNo = ?2")
      .Bind(1, replacement)
      .Bind(2, recordNo)
      .Run();
  db.Prepare(
        "INSERT INTO Charges (AttRecNo, SessionDate, SessTypeID, ChildID, ChargeID, Amount) "
        "SELECT ?1, SessionDate, SessTypeID, ChildID, ChargeID, Amount FROM Charges WHERE "
        "AttRecNo = ?2")
      .Bind(1, replacement)
      .Bind(2, recordNo)
      .Run();
  // The old rows are folded into one charge with their net sum: 100, -100 and 120 become a single
  // 120. The reversal at the end adds -120 to the old record, so the family's total stays the
  // same.
  db.Prepare(std::string("INSERT INTO WeeklyCharges (AttRecNo, ChargeType, CCB, JFA, CCR, NetFee, "
                         "TotalFee, ChgStdHrs, AbsPaid, CareType, ChildID, CreatedDT, LocationID, "
                         "ParentID, WeekEnd) SELECT ?1, ?2, Sum(CCB), Sum(JFA), Sum(CCR), "
                         "Sum(NetFee), Sum(TotalFee), Sum(ChgStdHrs), Sum(AbsPaid), "
                         "Max(CareType), Max(ChildID), ") +
             StoredLongTimeSql(3) +
             ", Max(LocationID), Max(ParentID), Max(WeekEnd) FROM WeeklyCharges WHERE AttRecNo = "
             "?4 GROUP BY AttRecNo")
      .Bind(1, replacement)
      .Bind(2, int64_t{kWeeklyFeesCharge})
      .Bind(3, static_cast<int64_t>(nowLT))
      .Bind(4, recordNo)
      .Run();
  const int64_t charge = db.LastInsertRowId();
  // The WHERE clause leaves out the percentage row when the old record has none, instead of
  // storing a Null.
  db.Prepare("INSERT INTO WeeklyChargeCCBPct (ChargeRowID, CCBPct) SELECT ?1, " +
             LatestChargeCCBPctSql("?2") + " WHERE " + LatestChargeCCBPctSql("?2") + " IS NOT NULL")
      .Bind(1, charge)
      .Bind(2, recordNo)
      .Run();
  db.Prepare("INSERT INTO WeeklyChargeCCBHours (ChargeRowID, CCBHrs) SELECT ?1, " +
             ChargedCCBHoursSql("?2"))
      .Bind(1, charge)
      .Bind(2, recordNo)
      .Run();
  // Comes last, because it deletes the booking rows copied above and brings the old sums to zero.
  ReverseRecord(db, recordNo, nowLT);
  return replacement;
}

std::map<int64_t, Currency> UnchargedFeesUpTo(SqliteDb& db, FeeSchedules& schedules,
                                              int32_t upToDay) {
  // The week end is worked out in SQL: days 9 to 15 all give 15, for (9 + 5) % 7 = 0 gives 9 + 6
  // and (15 + 5) % 7 = 6 gives 15 - 6 + 6, while day 16 gives 22. A reversal counts as a charge
  // here too, so a week with one is not listed.
  SqliteStatement s = db.Prepare(
      "SELECT DISTINCT C.ParentID, B.ChildID, T.LocationID, T.CareType, B.SessionDate - "
      "((B.SessionDate + 5) % 7) + 6 AS WeekEnd FROM Bookings AS B INNER JOIN Child AS C ON "
      "C.ChildID = B.ChildID INNER JOIN SessionTypes AS T ON T.SessTypeID = B.SessTypeID WHERE "
      "B.SessionDate <= ?1 AND C.ParentID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
      "WeeklyCharges AS W WHERE W.ChildID = B.ChildID AND W.WeekEnd = B.SessionDate - "
      "((B.SessionDate + 5) % 7) + 6 AND W.LocationID = T.LocationID AND W.CareType = T.CareType) "
      "ORDER BY C.ParentID, WeekEnd");
  s.Bind(1, static_cast<int64_t>(upToDay));
  // Grouped by family and week so that a family's week is priced once, however many of its
  // children or sites are uncharged.
  std::map<std::pair<int64_t, int32_t>, std::set<GroupKey>> weeks;
  while (s.Step()) {
    const auto weekEnd = static_cast<int32_t>(s.Int(4));
    weeks[{s.Int(0), weekEnd}].insert({s.Int(1), s.Int(2), s.Int(3), weekEnd});
  }
  std::map<int64_t, Currency> fees;
  for (const auto& [familyWeek, uncharged] : weeks) {
    const auto& [parentID, weekEnd] = familyWeek;
    // Reads the family's whole week, charged groups included, but not beyond upToDay: for week end
    // 15 and day 12 it takes days 9 to 12. Of the priced groups, those found uncharged above are
    // added up.
    const std::vector<FamilyBooking> week =
        ReadFamilyBookings(db, parentID, weekEnd - 6, std::min(weekEnd, upToDay));
    for (const PricedGroup& g : PriceFamilyWeek(db, schedules, parentID, week)) {
      if (uncharged.count({g.childID, g.locationID, g.careType, g.weekEnd}) != 0) {
        fees[parentID] += g.net;
      }
    }
  }
  return fees;
}

}  // namespace qb
