/*
 * Merges one family into another by moving rows from the old ids to the new ones inside a single
 * transaction. The request and the bookings are checked before the first write, so a refusal has
 * nothing to undo. Then the matched children are joined, payments and adjustments get free entry
 * times, and the remaining rows follow by their ParentID. This order matters, because the general
 * move deletes a row whose key is already taken, so rows that must survive a clash are adjusted
 * before it runs.
 */
#include "dataserver/account_merge.h"

#include <set>
#include <string>
#include <utility>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/billing_charges.h"
#include "dataserver/family_rows.h"
#include "dataserver/keyed_rows.h"
#include "dataserver/session_rules.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kSameFamilyText = 70970;
constexpr int kTooManyPairsText = 70971;
constexpr int kNotChildOfFamilyText = 70972;
constexpr int kMatchedTwiceText = 70973;
constexpr int kDoubleBookedText = 70974;

// The receipt allocation kind of an adjustment (billing_receipts.h).
constexpr int64_t kAdjustmentAllocation = 1;

// Per-family rows of one date each: the kept family's row of a date wins.
const std::pair<const char*, const char*> kDatedFamilyRows[] = {{"ParentCatHistory", "StartDate"},
                                                                {"ExternalChildren", "StartDate"},
                                                                {"SpecialCCB", "WeekEnd"}};

// Tests the id and its family together, so an unknown child is refused with the same message as a
// child of another family.
void RequireChildOf(SqliteDb& db, int32_t childID, int32_t parentID) {
  if (ScalarInt(db, "SELECT Count(*) FROM Child WHERE ChildID = ? AND ParentID = ?",
                {childID, parentID}) == 0) {
    throw EDataServerError(Format(LoadStr(kNotChildOfFamilyText), childID, parentID));
  }
}

void CheckRequest(SqliteDb& db, const AccountMerge& merge) {
  if (merge.keptParentID == merge.duplicateParentID) {
    throw EDataServerError(LoadStr(kSameFamilyText));
  }
  RequireFamily(db, merge.keptParentID);
  RequireFamily(db, merge.duplicateParentID);
  if (merge.matched.size() > kMaxMatchedChildren) {
    throw EDataServerError(Format(LoadStr(kTooManyPairsText), kMaxMatchedChildren));
  }
  // One set holds the ids of both sides of the pairs. With the pairs (10, 20) and (10, 21), the
  // second insert of 10 fails and the message names 10.
  std::set<int32_t> seen;
  for (const MatchedChildren& pair : merge.matched) {
    RequireChildOf(db, pair.keptChildID, merge.keptParentID);
    RequireChildOf(db, pair.duplicateChildID, merge.duplicateParentID);
    for (int32_t childID : {pair.keptChildID, pair.duplicateChildID}) {
      if (!seen.insert(childID).second) {
        throw EDataServerError(Format(LoadStr(kMatchedTwiceText), childID));
      }
    }
  }
}

void RefuseDoubleBooking(SqliteDb& db, const MatchedChildren& pair) {
  // Without this check the move would either drop one of the two bookings or leave the kept child
  // with both. A clash means the same session type on the same day; the earliest one is reported.
  // The LEFT JOIN still finds it when the session type has no row.
  SqliteStatement s = db.Prepare(
      "SELECT B.SessionDate, IFNULL(T.SessionType, '') FROM Bookings AS B LEFT JOIN SessionTypes "
      "AS T ON T.SessTypeID = B.SessTypeID WHERE B.ChildID = ?1 AND EXISTS (SELECT 1 FROM "
      "Bookings AS K WHERE K.ChildID = ?2 AND K.SessionDate = B.SessionDate AND K.SessTypeID = "
      "B.SessTypeID) ORDER BY B.SessionDate LIMIT 1");
  s.Bind(1, static_cast<int64_t>(pair.duplicateChildID))
      .Bind(2, static_cast<int64_t>(pair.keptChildID));
  if (s.Step()) {
    throw EDataServerError(
        Format(LoadStr(kDoubleBookedText), s.Text(1), DayNoToText(static_cast<int32_t>(s.Int(0)))));
  }
}

// Moves the rows keyed by one column from one id to another in every table
// but skip; a row whose key the new id already holds is dropped.
void MoveKeyedRows(SqliteDb& db, const std::string& column, int64_t from, int64_t to,
                   const std::string& skip) {
  for (const std::string& table : TablesWithColumn(db, column)) {
    if (table == skip || table == "Parents") {
      continue;
    }
    // OR IGNORE leaves a row unchanged when the new id would break a unique key, and the DELETE
    // then removes what is left, so it must come second. Moving 7 to 3 in a table unique by id and
    // day: (7, 101) becomes (3, 101), but (7, 100) is deleted if (3, 100) exists.
    db.Prepare("UPDATE OR IGNORE [" + table + "] SET " + column + " = ?1 WHERE " + column + " = ?2")
        .Bind(1, to)
        .Bind(2, from)
        .Run();
    db.Prepare("DELETE FROM [" + table + "] WHERE " + column + " = ?").Bind(1, from).Run();
  }
}

// The duplicate family's rows of a table keyed by family and entry time,
// each moved to the kept family at its own time or the next free second;
// follow runs with the old and the new time of each row moved.
template <class Follow>
void MoveEntryTimes(SqliteDb& db, const std::string& table, int64_t from, int32_t to,
                    Follow follow) {
  // The times are read to the end, and the SELECT closed, before any row changes; updating the
  // table under an open query could make it skip rows or meet them twice.
  std::vector<int32_t> times;
  {
    SqliteStatement s = db.Prepare("SELECT " + LongTimeOfSql("EntryDT") + " FROM " + table +
                                   " WHERE ParentID = ? ORDER BY EntryDT");
    s.Bind(1, from);
    while (s.Step()) {
      times.push_back(static_cast<int32_t>(s.Int(0)));
    }
  }
  SqliteStatement move =
      db.Prepare("UPDATE " + table + " SET ParentID = ?1, EntryDT = " + StoredLongTimeSql(2) +
                 " WHERE ParentID = ?3 AND EntryDT = " + StoredLongTimeSql(4));
  for (int32_t oldTime : times) {
    // Asked again for each row, so that rows moved earlier in this loop count as taken too. If the
    // kept family already uses time 1000, a row of 1000 moves to 1001.
    const int32_t newTime = NextFreeEntryTime(db, table, to, oldTime);
    // SQLite accepts new bindings only on a statement that has been reset since its last run.
    move.Reset();
    move.Bind(1, static_cast<int64_t>(to))
        .Bind(2, static_cast<int64_t>(newTime))
        .Bind(3, from)
        .Bind(4, static_cast<int64_t>(oldTime))
        .Run();
    if (newTime != oldTime) {
      follow(oldTime, newTime);
    }
  }
}

void MoveMoneyRows(SqliteDb& db, int64_t from, int32_t to) {
  // The updates of receipts and allocations look for the old ParentID, so this must run before
  // MoveFamilyRows changes it in those tables.
  MoveEntryTimes(db, "Payments", from, to, [&](int32_t oldTime, int32_t newTime) {
    db.Prepare("UPDATE Receipts SET PaymtDate = " + StoredLongTimeSql(1) +
               " WHERE ParentID = ?2 AND PaymtDate = " + StoredLongTimeSql(3))
        .Bind(1, static_cast<int64_t>(newTime))
        .Bind(2, from)
        .Bind(3, static_cast<int64_t>(oldTime))
        .Run();
  });
  MoveEntryTimes(db, "Adjustments", from, to, [&](int32_t oldTime, int32_t newTime) {
    // Kind keeps the update away from allocations of other kinds that have the same EntryDT.
    db.Prepare("UPDATE ReceiptAllocations SET EntryDT = " + StoredLongTimeSql(1) +
               " WHERE ParentID = ?2 AND Kind = ?3 AND EntryDT = " + StoredLongTimeSql(4))
        .Bind(1, static_cast<int64_t>(newTime))
        .Bind(2, from)
        .Bind(3, kAdjustmentAllocation)
        .Bind(4, static_cast<int64_t>(oldTime))
        .Run();
  });
}

void MoveFamilyRows(SqliteDb& db, int64_t from, int64_t to) {
  // Done before the general move, which would drop the duplicate's note where its key is taken. If
  // the kept family has no note row, nothing is updated here and the duplicate's row moves later
  // as it is.
  db.Prepare(
        "UPDATE InvoiceNotes SET InvoiceNote = InvoiceNote || char(13, 10) || (SELECT "
        "D.InvoiceNote "
        "FROM InvoiceNotes AS D WHERE D.ParentID = ?2) WHERE ParentID = ?1 AND EXISTS (SELECT 1 "
        "FROM InvoiceNotes AS D WHERE D.ParentID = ?2 AND D.InvoiceNote IS NOT NULL)")
      .Bind(1, to)
      .Bind(2, from)
      .Run();
  // Must run while the ParentIDs still tell the two sets of contacts apart. If the kept family's
  // highest precedence is 3, the duplicate's 1 and 2 become 4 and 5.
  db.Prepare(
        "UPDATE Contacts SET Precedence = IFNULL(Precedence, 0) + (SELECT IFNULL(Max(Precedence), "
        "0) FROM Contacts WHERE ParentID = ?1) WHERE ParentID = ?2")
      .Bind(1, to)
      .Bind(2, from)
      .Run();
  for (const auto& [table, dateColumn] : kDatedFamilyRows) {
    const std::string date = dateColumn;
    // Compares the dates themselves, so the result doesn't hang on a unique key in these tables.
    // With dates 100 and 200 kept, the duplicate's 200 is deleted and its 300 moves on.
    db.Prepare(std::string("DELETE FROM ") + table + " WHERE ParentID = ?2 AND " + date +
               " IN (SELECT " + date + " FROM " + table + " WHERE ParentID = ?1)")
        .Bind(1, to)
        .Bind(2, from)
        .Run();
  }
  // Child has a ParentID as well, so this is what brings the unmatched children into the kept
  // family.
  MoveKeyedRows(db, "ParentID", from, to, "");
}

// DuplicateName of the kept family's children and of every child named as
// one of the children deleted.
void MarkDuplicateNames(SqliteDb& db, int64_t parentID,
                        const std::vector<std::pair<std::string, std::string>>& deletedNames) {
  // The count includes the child itself, so 1 means a unique name; the comparison with 1 stores 1
  // or 0.
  const std::string mark =
      "UPDATE Child SET DuplicateName = ((SELECT Count(*) FROM Child AS O WHERE O.FirstName = "
      "Child.FirstName AND O.LastName = Child.LastName) > 1) WHERE ";
  db.Prepare(mark + "ParentID = ?").Bind(1, parentID).Run();
  // Covers other families too: if two children shared a name and one was deleted, the other's
  // count falls to 1 and its mark must go.
  SqliteStatement named = db.Prepare(mark + "FirstName = ? AND LastName = ?");
  for (const auto& [first, last] : deletedNames) {
    named.Reset();
    named.Bind(1, first).Bind(2, last).Run();
  }
}

}  // namespace

void MergeAccounts(SqliteDb& db, const AccountMerge& merge) {
  SqliteTransaction transaction(db);
  CheckRequest(db, merge);
  // A loop of its own, so that a clash in the last pair is found before the first pair is changed.
  for (const MatchedChildren& pair : merge.matched) {
    RefuseDoubleBooking(db, pair);
  }
  std::vector<std::pair<std::string, std::string>> deletedNames;
  for (const MatchedChildren& pair : merge.matched) {
    // The names are needed by MarkDuplicateNames but are gone once the row is deleted, so they are
    // read first.
    SqliteStatement names = db.Prepare(
        "SELECT IFNULL(FirstName, ''), IFNULL(LastName, '') FROM Child WHERE ChildID = ?");
    names.Bind(1, static_cast<int64_t>(pair.duplicateChildID));
    if (names.Step()) {
      deletedNames.emplace_back(names.Text(0), names.Text(1));
    }
    // Child is skipped because the match has its own row there; the duplicate's row is deleted
    // just below.
    MoveKeyedRows(db, "ChildID", pair.duplicateChildID, pair.keptChildID, "Child");
    db.Prepare("DELETE FROM Child WHERE ChildID = ?")
        .Bind(1, static_cast<int64_t>(pair.duplicateChildID))
        .Run();
  }
  // Ahead of MoveFamilyRows, whose general move would delete a payment or adjustment with an entry
  // time the kept family already uses.
  MoveMoneyRows(db, merge.duplicateParentID, merge.keptParentID);
  MoveFamilyRows(db, merge.duplicateParentID, merge.keptParentID);
  // MoveKeyedRows passes over Parents, so the family's own row has to be deleted here, after its
  // rows have moved.
  db.Prepare("DELETE FROM Parents WHERE ParentID = ?")
      .Bind(1, static_cast<int64_t>(merge.duplicateParentID))
      .Run();
  // Counts names in the Child table as it stands, so it has to follow the deletions and the change
  // of family.
  MarkDuplicateNames(db, merge.keptParentID, deletedNames);
  transaction.Commit();
}

}  // namespace qb
