// Families: the list of families with an active child, a new family, and
// deleting a family with its children.

#include <algorithm>
#include <vector>

#include "core/integer_list.h"
#include "core/text_helpers.h"
#include "dataserver/call_context.h"
#include "dataserver/customer_refs.h"
#include "dataserver/keyed_rows.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/session_rules.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kFamilyNameMax = 25;

// The next customer reference when the service numbers them itself: the one
// the family's place in ParentID order gives, or the first free one after it.
std::string NextCustomerRef(SqliteDb& db) {
  SqliteStatement details = db.Prepare(
      "SELECT AutoCustRef, IFNULL(BPAYPrefix, ''), IFNULL(BPAYStartNbr, '') FROM [User Details]");
  if (!details.Step() || details.Int(0) == 0) {
    return {};
  }
  const std::string prefix = details.Text(1);
  const std::string start = details.Text(2);
  CheckCustomerRefStart(start);
  SqliteStatement count = db.Prepare("SELECT Count(*) FROM Parents");
  int64_t place = count.Step() ? count.Int(0) : 0;
  SqliteStatement taken = db.Prepare("SELECT Count(*) FROM Parents WHERE BPAYCustRef = ?");
  for (;; ++place) {
    const std::string ref = CustomerRefText(prefix, start, place);
    taken.Bind(1, ref);
    const bool used = taken.Step() && taken.Int(0) > 0;
    taken.Reset();
    if (!used) {
      return ref;
    }
  }
}

// What keeps a family: bookings, attendance records and money rows of the
// family or of its children.
void RefuseDeletingBusyFamily(SqliteDb& db, int64_t parentID) {
  const char* const checks[] = {
      "SELECT Count(*) FROM Bookings WHERE ChildID IN (SELECT ChildID FROM Child WHERE ParentID = "
      "?)",
      "SELECT Count(*) FROM SessionActivityBookings WHERE ChildID IN (SELECT ChildID FROM Child "
      "WHERE ParentID = ?)",
      "SELECT Count(*) FROM AttendanceRecords WHERE ChildID IN (SELECT ChildID FROM Child WHERE "
      "ParentID = ?)",
      "SELECT Count(*) FROM Invoices WHERE ParentID = ?",
      "SELECT Count(*) FROM Payments WHERE ParentID = ?",
      "SELECT Count(*) FROM Receipts WHERE ParentID = ?",
      "SELECT Count(*) FROM Adjustments WHERE ParentID = ?",
      "SELECT Count(*) FROM Ezidebit WHERE ParentID = ?",
      "SELECT Count(*) FROM WeeklyCharges WHERE ParentID = ? OR ChildID IN (SELECT ChildID FROM "
      "Child WHERE ParentID = ?1)",
      "SELECT Count(*) FROM BookingCharges WHERE ChildID IN (SELECT ChildID FROM Child WHERE "
      "ParentID = ?)",
      "SELECT Count(*) FROM Charges WHERE ChildID IN (SELECT ChildID FROM Child WHERE ParentID = "
      "?)",
      "SELECT Count(*) FROM ExtraCharges WHERE ChildID IN (SELECT ChildID FROM Child WHERE "
      "ParentID = ?)",
  };
  for (const char* check : checks) {
    if (ScalarInt(db, check, {parentID}) > 0) {
      throw EDataServerError(
          "The family cannot be deleted: it or its children have bookings, attendance records "
          "or account entries");
    }
  }
}

// Removes the family, its children and every row keyed by either (the
// contacts' details through the family's contacts).
void DeleteFamilyRows(SqliteDb& db, int64_t parentID) {
  db.Prepare(
        "DELETE FROM ContactDetails WHERE ContactID IN (SELECT ContactID FROM Contacts WHERE "
        "ParentID = ?)")
      .Bind(1, parentID)
      .Run();
  for (const std::string& table : TablesWithColumn(db, "ChildID")) {
    if (table == "Child") {
      continue;
    }
    db.Prepare("DELETE FROM [" + table +
               "] WHERE ChildID IN (SELECT ChildID FROM Child WHERE ParentID = ?)")
        .Bind(1, parentID)
        .Run();
  }
  for (const std::string& table : TablesWithColumn(db, "ParentID")) {
    if (table == "Parents") {
      continue;
    }
    db.Prepare("DELETE FROM [" + table + "] WHERE ParentID = ?").Bind(1, parentID).Run();
  }
  db.Prepare("DELETE FROM Parents WHERE ParentID = ?").Bind(1, parentID).Run();
}

}  // namespace

void RegisterFamilyOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // The ParentIDs of the families with at least one child whose Active is
  // True, ascending, as range text ("1..3, 7").
  table.Add(c.GetActiveParents, [](CallContext& ctx) {
    TIntegerList list;
    list.SetSorted(true);
    list.SetUnique(true);
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT DISTINCT ParentID FROM Child WHERE Active <> 0 AND ParentID IS NOT NULL");
    while (s.Step()) {
      list.Add(static_cast<int32_t>(s.Int(0)));
    }
    return list.RangeText();
  });

  // A new family with that family name (blank names and names over 25
  // characters are refused), invoice interval 1, every flag False and, when
  // the service numbers customer references itself ([User Details]
  // AutoCustRef), the next reference. Answers the new ParentID. Several
  // pages create families, so no page's lock-out applies.
  table.Add(c.AddCustomer, [](CallContext& ctx, std::string& familyName) -> int32_t {
    std::string name = familyName;
    TrimPChar(name);
    if (name.empty()) {
      throw EDataServerError("A family needs a family name");
    }
    if (CutToChars(familyName, kFamilyNameMax) != familyName) {
      throw EDataServerError("A family name has at most 25 characters");
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const std::string ref = NextCustomerRef(db);
    SqliteStatement insert = db.Prepare(
        "INSERT INTO Parents (FamilyName, InvoiceInterval, BPAYCustRef) VALUES (?, 1, ?)");
    insert.Bind(1, familyName);
    if (ref.empty()) {
      insert.BindNull(2);
    } else {
      insert.Bind(2, ref);
    }
    insert.Run();
    const auto parentID = static_cast<int32_t>(db.LastInsertRowId());
    transaction.Commit();
    return parentID;
  });

  // Deletes a family with its children and every row keyed by either, in
  // one transaction. Refused (nothing written) for an unknown family, for a
  // family that it or its children keep bookings, attendance records or
  // account entries for, and for a user locked out of the customer page's
  // Summary tab.
  table.Add(c.DeleteParent, [](CallContext& ctx, int32_t& parentID) {
    RequireCustomerSheetNotLockedOut(ctx, "pgSummary", "Summary");
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    if (ScalarInt(db, "SELECT Count(*) FROM Parents WHERE ParentID = ?", {parentID}) == 0) {
      throw EDataServerError("No family with that ParentID");
    }
    RefuseDeletingBusyFamily(db, parentID);
    DeleteFamilyRows(db, parentID);
    transaction.Commit();
  });
}

}  // namespace qb
