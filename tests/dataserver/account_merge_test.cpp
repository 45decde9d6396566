// Merging a duplicate family's account into the family kept, through the
// gateway on a live server: what moves where, the entry times that give
// way, and the refusals that write nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"
#include "server/domain_lists.h"
#include "server/vy_data_calls.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;
using test::StoredLongTime;

constexpr int32_t kT = 800000000;  // an entry time both families use
// Day number of 19/03/2026, the date named in the double booking refusal.
constexpr int32_t kDay = 46100;

// Family 1 JONES (Mia 10, Sam 11) kept; family 2 JONES the duplicate (Mia
// 20, the same child as 10, and Tom 21); family 3 with Ava 30.
class AccountMergeTest : public test::ServiceRowsTest {
 protected:
  // Logs on before any test calls the gateway, then fills the tables. Both families have a payment
  // and an adjustment at kT, so these must clash in a merge, while the payment at kT + 5 is free
  // to move as it is. The two Mias are booked on different days, which keeps the plain merge
  // allowed.
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    // The arguments at the end fill the placeholders strictly in order, so a row added in the
    // middle needs its values at the matching place there.
    Run(Format(
        "INSERT INTO Parents (ParentID, FamilyName, AccountName) VALUES (1, 'JONES', 'Kate'), "
        "(2, 'JONES', 'Kate J'), (3, 'BROWN', NULL);"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active, DuplicateName) VALUES "
        "(10, 1, 'Mia', 'Jones', 1, 1), (11, 1, 'Sam', 'Jones', 1, 0), (20, 2, 'Mia', 'Jones', 1, "
        "1), (21, 2, 'Tom', 'Jones', 1, 0), (30, 3, 'Ava', 'Brown', 1, 0);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, "
        "'Long Day', 1, 4);"
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, BkgType) VALUES (%d, 1, 10, 1), "
        "(%d, 1, 20, 1);"
        "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (10, 1), (20, 1), (20, 2);"
        "INSERT INTO ChildBooleanOptions (ChildID, OptionID, OptionValue) VALUES (10, 1, 1), "
        "(20, 1, 2), (20, 2, 1);"
        "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) VALUES "
        "(7, 20, %d, 0, 0, 'Allergy');"
        "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit, Released) "
        "VALUES (1, %s, 10, %d, 1, 0, 0), (2, %s, 20, %d, 1, 0, 0), (2, %s, 30, %d, 1, 0, 0);"
        "INSERT INTO Receipts (ReceiptNo, ParentID, Amount, Cancelled, PaymtDate) VALUES (5, 2, "
        "20, 0, %s);"
        "INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (1, %s, 'Fee', "
        "5), (2, %s, 'Late fee', 7);"
        "INSERT INTO ReceiptAllocations (ReceiptNo, ParentID, Kind, EntryDT, RefNo, Amount) "
        "VALUES (5, 2, 1, %s, 0, 7);"
        "INSERT INTO Contacts (ContactID, ParentID, ContactName, Precedence) VALUES (40, 1, "
        "'Gran', 1), (41, 2, 'Uncle', 1);"
        "INSERT INTO InvoiceNotes (ParentID, InvoiceNote) VALUES (1, 'Pays fortnightly'), (2, "
        "'Ask for Kate');"
        "INSERT INTO ParentCatHistory (ParentID, StartDate, CatID) VALUES (1, 46000, 1), (2, "
        "46000, 2), (2, 46050, 3);"
        "INSERT INTO Invoices (InvoiceNo, ParentID, CloseDate, Cancelled) VALUES (90, 2, %d, 0);",
        kDay, kDay + 1, kDay, StoredLongTime(kT), kDay, StoredLongTime(kT), kDay,
        StoredLongTime(kT + 5), kDay, StoredLongTime(kT), StoredLongTime(kT), StoredLongTime(kT),
        StoredLongTime(kT), kDay));
  }

  // Fills the request message directly, so pairs of any number and order reach the server as
  // given. The first family, and the first child of each pair, is the one kept.
  void Transfer(int32_t parentID1, int32_t parentID2,
                const std::vector<std::pair<int32_t, int32_t>>& pairs) {
    contracts::MatchedFamilies request{parentID1, parentID2, {}};
    for (const auto& [child1, child2] : pairs) {
      request.Matched.push_back({child1, child2});
    }
    CallVyData(Gateway(), VyDataOps().TransferAccount, request);
  }

  // Turns whole tables into one text, to be compared before and after a refused call. A table
  // missing from the list would hide a partial write to it, so extend it when a merge starts to
  // touch another.
  std::string Snapshot() {
    std::string all;
    for (const char* table :
         {"Parents", "Child", "Bookings", "ChildLocations", "ChildBooleanOptions", "ChildNotes",
          "Payments", "Receipts", "Adjustments", "ReceiptAllocations", "Contacts", "InvoiceNotes",
          "ParentCatHistory", "Invoices"}) {
      all += std::string(table) + ":" + Rows(std::string("SELECT * FROM ") + table) + "\n";
    }
    return all;
  }
};

TEST_F(AccountMergeTest, TheDuplicateAccountMovesIntoTheFamilyKept) {
  TMatchedFamilies families;
  families.ParentID1 = 1;
  families.ParentID2 = 2;
  // Child 20 is folded into 10. Tom has no match and moves across as himself.
  families.AddPair(10, 20);
  Gateway().TransferAccount(families);

  EXPECT_EQ(Rows("SELECT ParentID FROM Parents ORDER BY ParentID"), "1;3");
  // Child 20 is gone. With one Mia left in the family, the duplicate mark of 10 is cleared.
  EXPECT_EQ(Rows("SELECT ChildID, ParentID, DuplicateName FROM Child ORDER BY ChildID"),
            "10|1|0;11|1|0;21|1|0;30|3|0");
  // The booking of the next day now belongs to child 10.
  EXPECT_EQ(Rows("SELECT SessionDate, ChildID FROM Bookings ORDER BY SessionDate"),
            Format("%d|10;%d|10", kDay, kDay + 1));
  // The match keeps its own value where both had one.
  EXPECT_EQ(Rows("SELECT ChildID, LocationID FROM ChildLocations ORDER BY LocationID"),
            "10|1;10|2");
  // Both had option 1, so 10 keeps its 1 over the other's 2. Only child 20 had option 2, so that
  // one comes across.
  EXPECT_EQ(Rows("SELECT ChildID, OptionID, OptionValue FROM ChildBooleanOptions ORDER BY "
                 "OptionID"),
            "10|1|1;10|2|1");
  EXPECT_EQ(Rows("SELECT ChildID FROM ChildNotes WHERE NoteID = 7"), "10");
  // The clashing payment moves on one second and its receipt follows; the
  // adjustment likewise with its allocation.
  EXPECT_EQ(Rows(Format("SELECT Amount, EntryDT = %s FROM Payments WHERE ParentID = 1 ORDER BY "
                        "EntryDT",
                        StoredLongTime(kT + 1))),
            "10|0;20|1;30|0");
  // The receipt refers to its payment by time. Left at kT it would point to the kept family's
  // payment of 10 instead of the one of 20.
  EXPECT_EQ(Rows(Format("SELECT ParentID, PaymtDate = %s FROM Receipts", StoredLongTime(kT + 1))),
            "1|1");
  EXPECT_EQ(Rows(Format("SELECT Description, EntryDT = %s FROM Adjustments ORDER BY EntryDT",
                        StoredLongTime(kT + 1))),
            "Fee|0;Late fee|1");
  EXPECT_EQ(
      Rows(Format("SELECT ParentID, EntryDT = %s FROM ReceiptAllocations", StoredLongTime(kT + 1))),
      "1|1");
  // Both contacts were first in their own family; the one that moves is placed after those already
  // there.
  EXPECT_EQ(Rows("SELECT ContactID, ParentID, Precedence FROM Contacts ORDER BY ContactID"),
            "40|1|1;41|1|2");
  // Where both families have a note, the texts are joined by a line break, the kept family's
  // first.
  EXPECT_EQ(Rows("SELECT ParentID, InvoiceNote FROM InvoiceNotes"),
            "1|Pays fortnightly\r\nAsk for Kate");
  // Both have an entry for day 46000, and the kept family's stands. The one for 46050 has no rival
  // and moves.
  EXPECT_EQ(Rows("SELECT ParentID, StartDate, CatID FROM ParentCatHistory ORDER BY StartDate"),
            "1|46000|1;1|46050|3");
  EXPECT_EQ(Rows("SELECT ParentID FROM Invoices"), "1");
}

TEST_F(AccountMergeTest, NoMatchedChildMovesEveryChildAcross) {
  // An empty list of pairs is a valid request, here with family 3 as the one kept.
  Transfer(3, 2, {});
  EXPECT_EQ(Rows("SELECT ChildID FROM Child WHERE ParentID = 3 ORDER BY ChildID"), "20;21;30");
  // Both Mias remain, so both keep their mark.
  EXPECT_EQ(Rows("SELECT DuplicateName FROM Child WHERE ChildID IN (10, 20)"), "1;1");
  // Family 3 had no invoice note, so the one from family 2 simply changes owner.
  EXPECT_EQ(Rows("SELECT ParentID FROM InvoiceNotes ORDER BY ParentID"), "1;3");
}

TEST_F(AccountMergeTest, RefusalsWriteNothing) {
  // The cases run in order on one database, and rows added by a prepare step stay for those after
  // it. The two that add rows therefore come last.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> call;
    std::string fault;
  } cases[] = {
      {"same family",
       {},
       [this] { Transfer(1, 1, {}); },
       "A family's account cannot be merged into itself."},
      {"unknown family", {}, [this] { Transfer(1, 9, {}); }, "There is no family 9."},
      {"pair the wrong way round",
       {},
       [this] {
         // Both children exist and both families are right; only the order within the pair is
         // wrong.
         Transfer(1, 2, {{20, 10}});
       },
       "Child 20 is not a child of family 1."},
      {"child of another family",
       {},
       [this] {
         Transfer(1, 2, {{10, 30}});
       },
       "Child 30 is not a child of family 2."},
      {"child twice",
       {},
       [this] {
         // Child 21 is a proper member of family 2, so the repeated 10 is the sole reason to
         // refuse.
         Transfer(1, 2, {{10, 20}, {10, 21}});
       },
       "Child 10 is matched more than once."},
      {"nine pairs",
       {},
       [this] {
         // Nine equal pairs also repeat child 10, so this message shows that the number is checked
         // before the repeats.
         Transfer(1, 2, std::vector<std::pair<int32_t, int32_t>>(9, {10, 20}));
       },
       "At most 8 pairs of children can be matched in one merge."},
      {"double booking",
       [this] {
         // Gives child 20 the same day and session type that child 10 already has, which one child
         // could not hold twice.
         Run(
             Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, BkgType) VALUES "
                    "(%d, 1, 20, 1)",
                    kDay));
       },
       [this] {
         Transfer(1, 2, {{10, 20}});
       },
       "Both children are booked for \"Long Day\" on 19/03/2026. Delete one of the bookings "
       "before merging the accounts."},
      {"tools menu locked",
       [this] {
         // The double booking from the case before is still there, so the lockout has to be tested
         // ahead of the bookings.
         Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', "
             "'MenuBar', 'ToolsMenu')");
       },
       [this] {
         Transfer(1, 2, {{10, 20}});
       },
       "You are locked out of the Tools menu."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty std::function throws when called, and most cases have nothing to prepare.
    if (c.prepare) {
      c.prepare();
    }
    // Taken after the preparation, so that any difference comes from the refused call alone.
    const std::string before = Snapshot();
    EXPECT_EQ(FaultOf([&] { c.call(); }), c.fault);
    EXPECT_EQ(Snapshot(), before);
  }
}

}  // namespace
}  // namespace qb
