/*
 * Drives the gateway's family operations against a live server: listing active parents, adding a
 * customer and deleting a family. Rows are seeded with plain SQL through the server's own service,
 * the operation runs through the gateway, and row counts read back through the gateway show what
 * was written or removed. Refusals are seen as fault texts, with "(no fault)" standing for a call
 * that went through. Tests that loop over cases empty the tables after each one, because the cases
 * reuse the same ids.
 */
#include <gtest/gtest.h>

#include "core/integer_list.h"
#include "platform/ado/recordset.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

class FamilyOpsTest : public LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
  }
  // Executes directly on the live service, not through the gateway, so seeding does not depend on
  // the operations under test.
  void Run(const std::string& sql) { Server().Services().Open(kLiveService)->Execute(sql); }
  // The argument is pasted after FROM, so it may carry a WHERE clause as well as a table name.
  // Text values in it must already be quoted for SQL.
  int Count(const std::string& from) {
    std::unique_ptr<Recordset> rs = Gateway().GetRecordset("SELECT Count(*) AS N FROM " + from);
    rs->MoveFirst();
    return rs->Fields()[0].AsInteger();
  }
  // Family id with one child (id * 10) and notes, contacts and child rows.
  void AddFamily(int id, bool active) {
    // The family's id also serves as its note and contact id, and the child's id as the child
    // note's id. Family 2 gets child 20 and child note 20, so families with different ids never
    // share a key.
    const std::string p = std::to_string(id);
    const std::string c = std::to_string(id * 10);
    Run("INSERT INTO Parents (ParentID, FamilyName) VALUES (" + p + ", 'FAMILY" + p + "')");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, Active) VALUES (" + c + ", " + p +
        ", 'Kid', " + (active ? "1" : "0") + ")");
    Run("INSERT INTO ParentNotes (NoteID, ParentID, NoteDate, Notes) VALUES (" + p + ", " + p +
        ", 45000, 'note')");
    Run("INSERT INTO Contacts (ContactID, ParentID, ContactName) VALUES (" + p + ", " + p +
        ", 'Gran')");
    Run("INSERT INTO ContactDetails (ContactID, Description, Details, SortOrder) VALUES (" + p +
        ", 'Mobile', '0400', 1)");
    Run("INSERT INTO ChildLocations (ChildID, LocationID) VALUES (" + c + ", 1)");
    Run("INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Topic) VALUES (" + c + ", " + c +
        ", 45000, 'Asthma')");
    Run("INSERT INTO ParentCatHistory (ParentID, StartDate, CatID) VALUES (" + p + ", 45000, 1)");
  }
};

TEST_F(FamilyOpsTest, ActiveParentsAsRanges) {
  for (int id : {1, 2, 3, 5, 7}) {
    AddFamily(id, id != 5);
  }
  // Family 5 now has two children, 50 and 51, both inactive, so it must stay out of the list
  // however many children it has.
  Run("INSERT INTO Child (ChildID, ParentID, Active) VALUES (51, 5, 0)");
  TIntegerList list;
  Gateway().GetActiveParents(list);
  EXPECT_EQ(list.GetCommaText(), "1, 2, 3, 7");
}

TEST_F(FamilyOpsTest, AddCustomerRefusesBlankNamesAndNumbersReferences) {
  EXPECT_NE(FaultOf([&] { Gateway().AddCustomer("   "); }), "(no fault)");
  EXPECT_NE(FaultOf([&] { Gateway().AddCustomer(std::string(26, 'A')); }), "(no fault)");
  // Both refused calls must leave no row behind: neither the name of spaces nor the one of 26
  // letters.
  EXPECT_EQ(Count("Parents"), 0);

  const int32_t first = Gateway().AddCustomer("NGUYEN");
  // Checks the defaults of a new family while automatic references have not been switched on yet,
  // hence the NULL reference.
  EXPECT_EQ(Count("Parents WHERE ParentID = " + std::to_string(first) +
                  " AND FamilyName = 'NGUYEN' AND InvoiceInterval = 1 AND BPAYCustRef IS NULL "
                  "AND EmailInvoice = False"),
            1);

  Run("UPDATE [User Details] SET AutoCustRef = 1, BPAYPrefix = 'Q', BPAYStartNbr = '0100'");
  // Takes id 50 and reference Q0102 in advance, so the next customer needs an id above 50 and has
  // to step over a used reference.
  Run("INSERT INTO Parents (ParentID, FamilyName, BPAYCustRef) VALUES (50, 'X', 'Q0102')");
  const int32_t second = Gateway().AddCustomer("O'NEIL");
  EXPECT_GT(second, 50);
  // Third family: place 2 gives Q0102, which is taken, so the next one.
  EXPECT_EQ(Count("Parents WHERE ParentID = " + std::to_string(second) +
                  " AND FamilyName = 'O''NEIL' AND BPAYCustRef = 'Q0103'"),
            1);
}

TEST_F(FamilyOpsTest, DeleteParentRemovesEverythingKeyedByTheFamily) {
  AddFamily(1, true);
  AddFamily(2, true);
  Gateway().DeleteParent(1);
  // Each table started with one row per family. A count of 2 would mean family 1's row was missed,
  // and 0 that family 2's went too.
  for (const char* from : {"Parents", "Child", "ParentNotes", "Contacts", "ContactDetails",
                           "ChildLocations", "ChildNotes", "ParentCatHistory"}) {
    EXPECT_EQ(Count(from), 1) << from;  // family 2's row stays
  }
  EXPECT_EQ(Count("Parents WHERE ParentID = 2"), 1);
  // The family is already gone, so a second delete has to fault instead of passing silently.
  EXPECT_NE(FaultOf([&] { Gateway().DeleteParent(1); }), "(no fault)");
}

TEST_F(FamilyOpsTest, DeleteParentRefusesBusyFamiliesAndWritesNothing) {
  // One row of each kind that blocks a delete. Bookings and attendance hang on child 10, the child
  // AddFamily gives family 1; the other three hang on the family itself.
  const char* const keepers[] = {
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (45000, 1, 10, 1)",
      "INSERT INTO AttendanceRecords (RecordNo, ChildID) VALUES (1, 10)",
      "INSERT INTO Payments (ParentID, EntryDT, Amount) VALUES (1, '2024-01-01 10:00:00', 5)",
      "INSERT INTO Adjustments (ParentID, EntryDT, Amount) VALUES (1, '2024-01-01 10:00:00', 5)",
      "INSERT INTO Invoices (InvoiceNo, ParentID) VALUES (1, 1)",
  };
  for (const char* keeper : keepers) {
    AddFamily(1, true);
    Run(keeper);
    const std::string fault = FaultOf([&] { Gateway().DeleteParent(1); });
    EXPECT_EQ(fault,
              "The family cannot be deleted: it or its children have bookings, attendance "
              "records or account entries")
        << keeper;
    EXPECT_EQ(Count("Parents"), 1) << keeper;
    // The notes are counted as well as the family, so a refusal that came after some dependent
    // rows were deleted would show.
    EXPECT_EQ(Count("ParentNotes"), 1) << keeper;
    for (const char* table :
         {"Bookings", "AttendanceRecords", "Payments", "Adjustments", "Invoices", "Parents",
          "Child", "ParentNotes", "Contacts", "ContactDetails", "ChildLocations", "ChildNotes",
          "ParentCatHistory"}) {
      // Without this the next round would insert family 1 twice, and the previous keeper could
      // cause the refusal instead of the one being tried.
      Run(std::string("DELETE FROM ") + table);
    }
  }
}

// A lockout on the summary tab, or on the menu button leading to customers, also bars deleting.
// The context matches in either case ("customers" refuses), but the action must match exactly
// ("PGSUMMARY" does not), and a lockout on another tab has no effect.
TEST_F(FamilyOpsTest, DeleteParentRefusesUsersLockedOutOfTheSummary) {
  struct Case {
    const char* context;
    const char* action;
    bool refused;
  } cases[] = {
      {"Customers", "pgSummary", true},   {"CustomerDisableTabs", "pgSummary", true},
      {"MainMenu", "btnCustomers", true}, {"Customers", "PGSUMMARY", false},
      {"customers", "pgSummary", true},   {"Customers", "pgChildren", false},
  };
  for (const Case& c : cases) {
    AddFamily(1, true);
    Run(std::string("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('") +
        kLiveUser + "', '" + c.context + "', '" + c.action + "')");
    const std::string fault = FaultOf([&] { Gateway().DeleteParent(1); });
    EXPECT_EQ(fault != "(no fault)", c.refused) << c.context << " " << c.action << ": " << fault;
    // The fault and the data must agree: a refused delete keeps the family, an allowed one removes
    // it.
    EXPECT_EQ(Count("Parents"), c.refused ? 1 : 0);
    // UserLockouts is emptied too, since a lockout left from a refusing case would also refuse the
    // later cases that expect the delete to go through.
    for (const char* table :
         {"UserLockouts", "Parents", "Child", "ParentNotes", "Contacts", "ContactDetails",
          "ChildLocations", "ChildNotes", "ParentCatHistory"}) {
      Run(std::string("DELETE FROM ") + table);
    }
  }
}

}  // namespace
}  // namespace qb::test
