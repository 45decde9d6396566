// The contact operations of the customer page on the real data server: the
// dialog's suggestions, contacts and their order, detail lines matched
// letter case aside, and the refusals that write nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_calls.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

// Checks contact and detail operations on two families whose relationships and descriptions differ
// mainly in letter case. Changes go through the gateway, or through CallVyData for some overlong
// values, and the stored rows are then flattened to text and compared whole. Summary and Details
// read through the gateway and keep the server's own order, while Rows and Contacts query the
// database directly. The refusal test takes one picture of the tables and compares it again after
// each refused call.
class ContactDataServerTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // Family 1 has contacts 5 and 6, family 2 has 7, 8 and 9. The seeds pair 'uncle' with 'Uncle'
    // and 'Gate code' with 'GATE CODE', and Sam's relationship is empty text. Contact 9 has the
    // highest ID, which the deletion test frees and uses again.
    Script(
        "INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'LEE'), (2, 'NG');"
        "INSERT INTO Contacts VALUES (5, 1, 'Gran Lee', 'Grandmother', 1), (6, 1, 'Uncle Jo', "
        "'uncle', 2), (7, 2, 'Pat', 'Friend', 1), (8, 2, 'Sam', '', 2), (9, 2, 'Al', 'Uncle', 3);"
        "INSERT INTO ContactDetails VALUES (5, 'Mobile Phone', '0400 111 222', 1), (5, 'Gate "
        "code', '1234', 2), (7, 'home phone', '5550 1000', 1), (7, 'GATE CODE', '99', 2);");
  }

  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }
  // Writes Null as "null", so that it can be told from empty text: a contact with no relationship
  // must be stored as Null, not ''.
  std::string Rows(const std::string& sql) {
    auto service = Server().Services().Open(test::kLiveService);
    SqliteStatement s = service->Db().Prepare(sql);
    std::string all;
    while (s.Step()) {
      for (int i = 0; i < s.ColumnCount(); ++i) {
        all += (i ? "/" : "") + (s.IsNull(i) ? std::string("null") : s.Text(i));
      }
      all += ";";
    }
    return all;
  }
  // Covers the three tables the operations may change, including the family's Parent2ContactID.
  // Each query has a fixed order, so equal data gives equal text.
  std::string Contacts() {
    return Rows("SELECT * FROM Contacts ORDER BY ContactID") +
           Rows("SELECT * FROM ContactDetails ORDER BY ContactID, SortOrder") +
           Rows("SELECT ParentID, Parent2ContactID FROM Parents ORDER BY ParentID");
  }
  // Doesn't sort, so the text also shows whether the server returns contacts by their precedence.
  std::string Summary(int32_t parentID) {
    auto rs = Gateway().GetContactSummary(parentID);
    std::string all;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      const Field& relationship = rs->Fields()[2];
      all += rs->Fields()[0].AsString() + "/" + rs->Fields()[1].AsString() + "/" +
             (relationship.IsNull() ? "null" : relationship.AsString()) + ";";
    }
    return all;
  }
  // A contactID of 0 asks for the details of all the family's contacts, and a parentID of 0 leaves
  // the family unchecked. With both at 0 the result is empty.
  std::string Details(int32_t parentID, int32_t contactID) {
    auto rs = Gateway().GetContactDetails(parentID, contactID);
    std::string all;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      all += rs->Fields()["ContactID"].AsString() + "/" + rs->Fields()["Description"].AsString() +
             "/" + rs->Fields()["Details"].AsString() + "/" +
             rs->Fields()["DetailOrderNo"].AsString() + ";";
    }
    return all;
  }
};

TEST_F(ContactDataServerTest, SuggestionsAreSortedOnceEachLetterCaseAside) {
  // The two spellings of uncle give one entry, and Sam's empty relationship gives none.
  EXPECT_EQ(Gateway().GetContactRelations()->GetCommaText(), "Friend, Grandmother, Uncle");
  const std::vector<std::string> descriptions =
      CallVyData(Gateway(), VyDataOps().GetContactDescriptions);
  // Work Phone, Note and Can Collect are offered although no seeded contact has them. The stored
  // 'home phone' merges into Home Phone, and of the two gate code spellings the capitals are
  // listed.
  EXPECT_EQ(descriptions, (std::vector<std::string>{"Can Collect", "GATE CODE", "Home Phone",
                                                    "Mobile Phone", "Note", "Work Phone"}));
}

TEST_F(ContactDataServerTest, ContactsAreAddedAfterTheFamilysOthersAndRenamed) {
  // An ID of 0 adds a contact and returns its new ID. It takes precedence 3, after the family's 1
  // and 2.
  const int32_t added = Gateway().AddOrUpdateContact(1, 0, "Mia Lee", "Aunt");
  EXPECT_EQ(Summary(1),
            "5/Gran Lee/Grandmother;6/Uncle Jo/uncle;" + std::to_string(added) + "/Mia Lee/Aunt;");
  // An existing ID updates that contact and comes back unchanged. The blank relationship replaces
  // Aunt with Null, and the precedence stays 3.
  EXPECT_EQ(Gateway().AddOrUpdateContact(1, added, "Mia Lee-Tan", ""), added);
  EXPECT_EQ(Rows("SELECT ContactName, Relationship, Precedence FROM Contacts WHERE ContactID = " +
                 std::to_string(added)),
            "Mia Lee-Tan/null/3;");
  // The first contact of a family without any.
  Script("INSERT INTO Parents (ParentID, FamilyName) VALUES (3, 'OH')");
  const int32_t first = Gateway().AddOrUpdateContact(3, 0, "Jo Oh", "");
  EXPECT_EQ(Rows("SELECT Precedence FROM Contacts WHERE ContactID = " + std::to_string(first)),
            "1;");

  Gateway().SwapContactPrecedence(added, 5);
  // Only the two named contacts trade places, 3 for 1; Uncle Jo keeps 2 between them.
  EXPECT_EQ(Summary(1),
            std::to_string(added) + "/Mia Lee-Tan/null;6/Uncle Jo/uncle;5/Gran Lee/Grandmother;");
}

TEST_F(ContactDataServerTest, DetailsMatchTheirDescriptionLetterCaseAside) {
  // A description the contact has takes the new details in its place.
  EXPECT_EQ(Gateway().AddOrUpdateContactDetail(5, "MOBILE phone", "0411 000 000"), 1);
  // Another is added after the contact's others.
  EXPECT_EQ(Gateway().AddOrUpdateContactDetail(5, "Can Collect", "Yes"), 3);
  // The first detail has the new number but keeps its stored spelling, Mobile Phone, not the one
  // passed in. The values returned above are the order numbers, 1 for the replaced line and 3 for
  // the added one.
  EXPECT_EQ(Details(0, 5), "5/Mobile Phone/0411 000 000/1;5/Gate code/1234/2;5/Can Collect/Yes/3;");
  Gateway().SwapContactDescripOrder(5, "can collect", "MOBILE PHONE");
  EXPECT_EQ(Details(1, 5), "5/Can Collect/Yes/1;5/Gate code/1234/2;5/Mobile Phone/0411 000 000/3;");
  Gateway().DeleteContactDetail(5, "GATE CODE");
  // Deleting the second line leaves the others at 1 and 3: the numbers aren't closed up.
  EXPECT_EQ(Details(1, 0), "5/Can Collect/Yes/1;5/Mobile Phone/0411 000 000/3;");
  // Another family's contact keeps its own.
  EXPECT_EQ(Details(0, 7), "7/home phone/5550 1000/1;7/GATE CODE/99/2;");
  // Contact 7 belongs to family 2, so asking for it under family 1 finds nothing.
  EXPECT_EQ(Details(1, 7), "");
  EXPECT_EQ(Details(0, 0), "");
}

TEST_F(ContactDataServerTest, DeletedContactTakesItsDetailsAndItsParentGuardianPlace) {
  Script("UPDATE Parents SET Parent2ContactID = 7 WHERE ParentID = 2");
  // DELETE * is Access syntax that SQLite doesn't accept as it stands, so this also runs the
  // server's handling of such statements.
  ExecuteSQL("DELETE * FROM Contacts\r\nWHERE ((Contacts.ContactID)=7);");
  EXPECT_EQ(Rows("SELECT * FROM ContactDetails WHERE ContactID = 7"), "");
  // The family's reference to the deleted contact becomes 0, not Null.
  EXPECT_EQ(Rows("SELECT Parent2ContactID FROM Parents WHERE ParentID = 2"), "0;");
  // The highest ContactID freed and given again starts bare.
  ExecuteSQL("DELETE * FROM Contacts\r\nWHERE ((Contacts.ContactID)=9);");
  const int32_t again = Gateway().AddOrUpdateContact(2, 0, "Bea", "");
  EXPECT_EQ(Details(0, again), "");
  EXPECT_EQ(Gateway().AddOrUpdateContactDetail(again, "Note", "New"), 1);
}

TEST_F(ContactDataServerTest, RefusalsWriteNothing) {
  // Taken once for all cases, so the tables must still match the seeds after the last refusal.
  const std::string before = Contacts();
  using Call = std::function<void()>;
  TVyDataModule& g = Gateway();
  // One character over the limit of 35. The other long values also overshoot by one: 21 against
  // 20, 16 against 15 and 51 against 50.
  const std::string name36(36, 'a');
  // Each message names both limits, so a long name and a long relationship expect the same text,
  // as do a long description and long details.
  const std::string tooLongContact = Format(LoadStr(70523), 35, 20);
  const std::string tooLongDetail = Format(LoadStr(70526), 15, 50);
  const std::string blankDetail = LoadStr(70525);
  // Contact 7 is real but belongs to family 2, which tests ownership apart from existence. In the
  // same way "home phone" exists only on contact 7, so a swap on contact 5 must report it as
  // missing there.
  const struct {
    const char* what;
    Call call;
    std::string fault;
  } cases[] = {
      {"blank name", [&] { g.AddOrUpdateContact(1, 0, "  ", "Aunt"); }, LoadStr(70522)},
      {"blank name of a contact", [&] { g.AddOrUpdateContact(1, 5, "", ""); }, LoadStr(70522)},
      {"long name",
       [&] { CallVyData(g, VyDataOps().AddOrUpdateContact, 1, 0, name36, std::string()); },
       tooLongContact},
      {"long relationship",
       [&] {
         CallVyData(g, VyDataOps().AddOrUpdateContact, 1, 0, std::string("Al"),
                    std::string(21, 'r'));
       },
       tooLongContact},
      {"unknown family", [&] { g.AddOrUpdateContact(4, 0, "Al", ""); }, Format(LoadStr(70341), 4)},
      {"unknown contact", [&] { g.AddOrUpdateContact(1, 99, "Al", ""); },
       Format(LoadStr(70520), 99)},
      {"other family's contact", [&] { g.AddOrUpdateContact(1, 7, "Al", ""); },
       Format(LoadStr(70521), 7, 1)},
      {"swap across families", [&] { g.SwapContactPrecedence(5, 7); },
       Format(LoadStr(70524), 5, 7)},
      {"swap unknown", [&] { g.SwapContactPrecedence(5, 99); }, Format(LoadStr(70520), 99)},
      {"blank description", [&] { g.AddOrUpdateContactDetail(5, " ", "x"); }, blankDetail},
      {"blank details", [&] { g.AddOrUpdateContactDetail(5, "Mobile Phone", ""); }, blankDetail},
      {"long description",
       [&] {
         CallVyData(g, VyDataOps().AddOrUpdateContactDetail, 5, std::string(16, 'd'),
                    std::string("x"));
       },
       tooLongDetail},
      {"long details",
       [&] {
         CallVyData(g, VyDataOps().AddOrUpdateContactDetail, 5, std::string("Note"),
                    std::string(51, 'x'));
       },
       tooLongDetail},
      {"detail of unknown contact", [&] { g.AddOrUpdateContactDetail(99, "Note", "x"); },
       Format(LoadStr(70520), 99)},
      {"swap a missing detail", [&] { g.SwapContactDescripOrder(5, "Mobile Phone", "Note"); },
       Format(LoadStr(70527), 5, "Note")},
      {"swap another contact's detail",
       [&] { g.SwapContactDescripOrder(5, "Mobile Phone", "home phone"); },
       Format(LoadStr(70527), 5, "home phone")},
      {"delete a missing detail", [&] { g.DeleteContactDetail(5, "Note"); },
       Format(LoadStr(70527), 5, "Note")},
      {"delete of unknown contact", [&] { g.DeleteContactDetail(99, "Note"); },
       Format(LoadStr(70520), 99)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FaultOf(c.call), c.fault) << c.what;
    EXPECT_EQ(Contacts(), before) << c.what;
  }
}

}  // namespace
}  // namespace qb
