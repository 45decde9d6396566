// Messages stage: what the account tools of the Tools menu meet. One
// customer entered twice (the duplicate account has the same child as the
// first account and a younger one of its own, no bookings and no money
// rows, so that Merge Accounts combines them), last year's annual fee
// policy, and individual invoice notes of a few families.

#include <algorithm>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"
#include "dataserver/session_rules.h"

namespace qb {

namespace {

const char* const kInvoiceNotes[] = {
    "Thank you for paying by direct debit.",
    "Your fees for the vacation care program are included below.",
    ("Please remember that the centre closes at 6pm sharp.\r\nLate pick-ups are charged per "
     "quarter hour."),
    "Your account is paid a fortnight in advance - thank you!",
};

// A second account for the first family with a child that has a birth date
// (and no namesake): the same names, home address and phone, that child
// again, a younger brother only the duplicate has, and the first contact of
// the family with the home phone. The duplicate is the same customer, so
// the demo's family count leaves it out.
void AddDuplicateAccount(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  SqliteStatement original = db.Prepare(
      "SELECT P.ParentID, P.FamilyName, P.AccountName, P.FirstName, P.LastName, P.HomePhone, "
      "P.HAddress1, P.HAddress2, C.FirstName, C.LastName, C.Sex, C.Birthdate FROM Parents AS P "
      "INNER JOIN Child AS C ON C.ParentID = P.ParentID WHERE C.Birthdate IS NOT NULL AND "
      "C.DuplicateName = 0 AND "
      "IFNULL(C.ChildCRN, '') = '' ORDER BY P.ParentID, C.ChildID LIMIT 1");
  if (!original.Step()) {
    return;
  }
  const int64_t parentID = ScalarInt(db, "SELECT Max(ParentID) + 1 FROM Parents");
  SqliteStatement addParent = db.Prepare(
      "INSERT INTO Parents (ParentID, FamilyName, AccountName, FirstName, LastName, HomePhone, "
      "HAddress1, HAddress2, EmailInvoice, InvoiceInterval) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, "
      "1)");
  addParent.Bind(1, parentID);
  for (int column = 1; column <= 7; ++column) {
    if (original.IsNull(column)) {
      addParent.BindNull(column + 1);
    } else {
      addParent.Bind(column + 1, original.Text(column));
    }
  }
  addParent.Run();
  const std::string lastName = original.Text(9);
  const int32_t birthdate = static_cast<int32_t>(original.Int(11));
  const int64_t childID = ScalarInt(db, "SELECT Max(ChildID) + 1 FROM Child");
  SqliteStatement addChild = db.Prepare(
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Sex, Birthdate, Active, "
      "DuplicateName, IndigenousStatus, Disability, DisabilityDate, SpecialNeeds, "
      "SpecialNeedsDate) VALUES (?, ?, ?, ?, ?, ?, 1, ?, 0, 0, 0, 0, 0)");
  addChild.Bind(1, childID)
      .Bind(2, parentID)
      .Bind(3, original.Text(8))
      .Bind(4, lastName)
      .Bind(5, original.Text(10))
      .Bind(6, static_cast<int64_t>(birthdate))
      .Bind(7, int64_t{1})
      .Run();
  db.Prepare("UPDATE Child SET DuplicateName = 1 WHERE FirstName = ? AND LastName = ?")
      .Bind(1, original.Text(8))
      .Bind(2, lastName)
      .Run();
  addChild.Reset();
  addChild.Bind(1, childID + 1)
      .Bind(2, parentID)
      .Bind(3, std::string("Noah"))
      .Bind(4, lastName)
      .Bind(5, std::string("M"))
      .Bind(6, static_cast<int64_t>(std::min(demo.today - 400, birthdate + 900)))
      .Bind(7, int64_t{0})
      .Run();
  const int64_t contactID = ScalarInt(db, "SELECT IFNULL(Max(ContactID), 0) + 1 FROM Contacts");
  db.Prepare(
        "INSERT INTO Contacts (ContactID, ParentID, ContactName, Relationship, Precedence) SELECT "
        "?1, ?2, ContactName, Relationship, 1 FROM Contacts WHERE ParentID = ?3 ORDER BY "
        "Precedence LIMIT 1")
      .Bind(1, contactID)
      .Bind(2, parentID)
      .Bind(3, original.Int(0))
      .Run();
  db.Prepare(
        "INSERT INTO ContactDetails (ContactID, Description, Details, SortOrder) SELECT ?1, 'Home "
        "Phone', IFNULL(HomePhone, '9555 0101'), 1 FROM Parents WHERE ParentID = ?2 AND EXISTS "
        "(SELECT 1 FROM Contacts WHERE ContactID = ?1)")
      .Bind(1, contactID)
      .Bind(2, parentID)
      .Run();
}

// The money stage charges this year's and next year's policies; last year's
// is added beside them.
void AddAnnualFeePolicies(DemoStageContext& demo) {
  demo.db
      .Prepare(
          "INSERT OR IGNORE INTO AnnualFeePolicy (FeeYear, Amount, Description) VALUES (?, 70, "
          "'Annual enrolment fee')")
      .Bind(1, static_cast<int64_t>(demo.year - 1))
      .Run();
}

void AddInvoiceNotes(DemoStageContext& demo) {
  const std::vector<int64_t> families =
      IntColumn(demo.db,
                "SELECT ParentID FROM Parents WHERE ParentID NOT IN (SELECT ParentID FROM "
                "InvoiceNotes) ORDER BY ParentID",
                {});
  SqliteStatement add =
      demo.db.Prepare("INSERT OR IGNORE INTO InvoiceNotes (ParentID, InvoiceNote) VALUES (?, ?)");
  for (const char* note : kInvoiceNotes) {
    if (families.empty()) {
      return;
    }
    add.Reset();
    add.Bind(1, families[static_cast<size_t>(demo.rng.Below(static_cast<int>(families.size())))])
        .Bind(2, std::string(note));
    add.Run();
  }
}

}  // namespace

void DemoAccountToolsStage(DemoStageContext& demo) {
  AddAnnualFeePolicies(demo);
  AddInvoiceNotes(demo);
  AddDuplicateAccount(demo);
}

}  // namespace qb
