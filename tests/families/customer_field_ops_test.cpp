/*
 * Checks the calls that change single fields of a family, run through the gateway against a live
 * test server and judged by the rows left in the database. SetUp logs on and inserts one family
 * and one category with plain SQL, and each test then calls the gateway and reads the tables back
 * as text, with columns parted by "|" and rows ended by a line feed. Refused calls are compared by
 * their exact fault text, and a snapshot of the tables taken before and after shows that they
 * wrote nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ado/recordset.h"
#include "support/gateway_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Family 1 (SMITH) with a CRN and a relationship; category 2 "Staff".
class CustomerFieldOpsTest : public GatewayRowsTest {
 protected:
  // Names LiveServerTest::SetUp directly, so a SetUp declared in GatewayRowsTest would not run
  // here. The logon and the rows come after it because they need the server it starts.
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    Run("INSERT INTO Parents (ParentID, FamilyName, CustomerCRN, Gender, DateOfBirth, "
        "RelationshipToChild, InvoiceInterval) VALUES (1, 'SMITH', '123456789A', 'F', 30000, "
        "'Mother', 3)");
    Run("INSERT INTO ParentCategories (CatID, Description) VALUES (2, 'Staff')");
  }
  // Joins the contents of the three tables these calls can write into one string, so a single
  // comparison finds a stray write in any of them. A change to another table would not show.
  std::string Snapshot() {
    return Rows("SELECT * FROM Parents") + Rows("SELECT * FROM ParentRelns") +
           Rows("SELECT * FROM ParentCatHistory");
  }
};

TEST_F(CustomerFieldOpsTest, RefusalsAreClearFaultsThatWriteNothing) {
  using Call = std::function<void(TVyDataModule&)>;
  // Limits are tried just outside their range: name fields 0 and 4 around 1 to 3, 51 characters
  // against 50, and 256 against 255. Apart from the fault under test, the arguments are meant to
  // be valid, so a new case should break one rule only.
  const struct {
    Call call;
    std::string fault;
  } cases[] = {
      {[](TVyDataModule& g) { g.UpdateCustomerName(1, "Ann", 4); },
       "There is no customer name field 4; the first name is field 1, the middle name 2 and the "
       "last name 3."},
      {[](TVyDataModule& g) { g.UpdateCustomerName(1, "Ann", 0); },
       "There is no customer name field 0; the first name is field 1, the middle name 2 and the "
       "last name 3."},
      {[](TVyDataModule& g) { g.UpdateCustomerName(1, std::string(51, 'a'), 1); },
       "A customer's names have at most 50 characters."},
      {[](TVyDataModule& g) { g.UpdateCustomerName(9, "Ann", 1); }, "There is no family 9."},
      {[](TVyDataModule& g) { g.UpdateCustomerGender(1, "f"); },
       "\"f\" is not a gender; it is \"F\", \"M\" or blank."},
      {[](TVyDataModule& g) { g.UpdateCustomerGender(1, "X"); },
       "\"X\" is not a gender; it is \"F\", \"M\" or blank."},
      {[](TVyDataModule& g) { g.UpdateCustomerGender(9, "M"); }, "There is no family 9."},
      {[](TVyDataModule& g) { g.UpdateCustomerCRN(1, "123456789a"); },
       "\"123456789a\" is not a valid CRN."},
      {[](TVyDataModule& g) { g.UpdateCustomerCRN(1, "12345678"); },
       "\"12345678\" is not a valid CRN."},
      {[](TVyDataModule& g) { g.UpdateCustomerCRN(9, ""); }, "There is no family 9."},
      {[](TVyDataModule& g) { g.UpdateCustomerDOB(9, false, 40000); }, "There is no family 9."},
      {[](TVyDataModule& g) { g.GetCustomerRelation(9); }, "There is no family 9."},
      {[](TVyDataModule& g) { g.SetCustomerRelation(9, "Aunt"); }, "There is no family 9."},
      {[](TVyDataModule& g) { g.SetCustomerRelation(1, std::string(256, 'a')); },
       "A relationship to the children has at most 255 characters."},
      {[](TVyDataModule& g) { g.SetParentCategory(1, 0, 2); },
       "A family category needs a start date."},
      {[](TVyDataModule& g) { g.SetParentCategory(1, 45000, 3); },
       "There is no family category 3."},
      {[](TVyDataModule& g) { g.SetParentCategory(9, 45000, 2); }, "There is no family 9."},
  };
  const std::string before = Snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(FaultOf([&] { c.call(Gateway()); }), c.fault);
  }
  // Compared once after the whole table, so a difference here says that some refused call wrote,
  // but not which one.
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CustomerFieldOpsTest, SettersStoreTheirColumnsWithEmptyAsNull) {
  Gateway().UpdateCustomerName(1, "Ann", 1);
  // The apostrophe must reach the column unchanged, without ending an SQL string early.
  Gateway().UpdateCustomerName(1, "O'Neill", 2);
  Gateway().UpdateCustomerName(1, "Smith", 3);
  Gateway().UpdateCustomerGender(1, "M");
  Gateway().UpdateCustomerCRN(1, "987654321Z");
  Gateway().UpdateCustomerDOB(1, false, 40000);
  EXPECT_EQ(Rows("SELECT FirstName, MiddleName, LastName, Gender, CustomerCRN, DateOfBirth FROM "
                 "Parents"),
            "Ann|O'Neill|Smith|M|987654321Z|40000\n");
  Gateway().UpdateCustomerName(1, "", 2);
  Gateway().UpdateCustomerGender(1, "");
  Gateway().UpdateCustomerCRN(1, "");
  // With the flag true the date becomes null; the call above passed false and stored its 40000.
  Gateway().UpdateCustomerDOB(1, true, 0);
  EXPECT_EQ(Rows("SELECT MiddleName, Gender, CustomerCRN, DateOfBirth FROM Parents"),
            "null|null|null|null\n");
}

TEST_F(CustomerFieldOpsTest, RelationshipsAreAddedToTheListOnceLetterCaseAside) {
  EXPECT_EQ(Gateway().GetCustomerRelation(1), "Mother");
  // Read from the table, not spelled out, so the test does not depend on which relationships the
  // list starts with.
  const std::string listBefore = Rows("SELECT ParentReln FROM ParentRelns ORDER BY ParentRelnID");
  Gateway().SetCustomerRelation(1, "MOTHER");
  EXPECT_EQ(Gateway().GetCustomerRelation(1), "MOTHER");
  EXPECT_EQ(Rows("SELECT ParentReln FROM ParentRelns ORDER BY ParentRelnID"), listBefore);
  Gateway().SetCustomerRelation(1, "Step-mother");
  // Differs from the entry just added only in letter case, so the list gains one row and keeps the
  // first spelling, "Step-mother".
  Gateway().SetCustomerRelation(1, "step-MOTHER");
  EXPECT_EQ(Rows("SELECT ParentReln FROM ParentRelns ORDER BY ParentRelnID"),
            listBefore + "Step-mother\n");
  // An empty relationship is stored as null but reads back as an empty string.
  Gateway().SetCustomerRelation(1, "");
  EXPECT_EQ(Gateway().GetCustomerRelation(1), "");
  EXPECT_EQ(Rows("SELECT RelationshipToChild FROM Parents"), "null\n");
}

TEST_F(CustomerFieldOpsTest, CategoryRowsOfOneDateAreBothKept) {
  Gateway().SetParentCategory(1, 45000, 2);
  // Category 0 is accepted although SetUp adds only category 2, whereas an unknown 3 is refused
  // above. Sorting by CatID lists this later row first.
  Gateway().SetParentCategory(1, 45000, 0);
  EXPECT_EQ(Rows("SELECT ParentID, StartDate, CatID FROM ParentCatHistory ORDER BY CatID"),
            "1|45000|0\n1|45000|2\n");
}

TEST_F(CustomerFieldOpsTest, InvoiceIntervalReadsAsASmallInteger) {
  std::unique_ptr<Recordset> rs =
      Gateway().GetRecordset("SELECT InvoiceInterval, DateOfBirth FROM Parents");
  EXPECT_EQ(rs->Fields()[0].Type(), DataType::SmallInt);
  EXPECT_EQ(rs->Fields()[0].AsInteger(), 3);
  // DateOfBirth serves as the contrast: the small type belongs to the interval column, not to
  // every number in the recordset.
  EXPECT_EQ(rs->Fields()[1].Type(), DataType::Integer);
}

TEST_F(CustomerFieldOpsTest, TheCustomerTabLockOutRefusesItsWritesOnly) {
  // These calls use family 1 and acceptable values, so the lockout is what refuses them.
  const std::vector<std::function<void(TVyDataModule&)>> tabWrites = {
      [](TVyDataModule& g) { g.UpdateCustomerName(1, "Ann", 1); },
      [](TVyDataModule& g) { g.UpdateCustomerGender(1, "M"); },
      [](TVyDataModule& g) { g.UpdateCustomerCRN(1, ""); },
      [](TVyDataModule& g) { g.UpdateCustomerDOB(1, true, 0); },
      [](TVyDataModule& g) { g.SetCustomerRelation(1, "Aunt"); },
      [](TVyDataModule& g) { g.SetParentCategory(1, 45000, 2); },
  };
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('" +
      std::string(kLiveUser) + "', 'CustomerDisableTabs', 'pgParents')");
  // Taken after the lockout row is inserted; UserLockouts is not part of the snapshot.
  const std::string before = Snapshot();
  for (const auto& write : tabWrites) {
    EXPECT_EQ(FaultOf([&] { write(Gateway()); }),
              "You are locked out of the Customer tab of the Customers page.");
  }
  EXPECT_EQ(Snapshot(), before);
  // Reading the relationship and setting the default percentage still work, so the lockout covers
  // the tab's writes and not the whole family.
  EXPECT_EQ(Gateway().GetCustomerRelation(1), "Mother");
  EXPECT_EQ(FaultOf([&] { Gateway().SetDefaultPct(1, 45.0f); }), "(no fault)");
}

}  // namespace
}  // namespace qb::test
