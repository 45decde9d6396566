// The data server's operations behind a session's extra charges, waiting
// list and child notes, against the live server; every refusal writes
// nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/integer_list.h"
#include "platform/ado/recordset.h"
#include "server/contracts/booking_services.h"
#include "server/contracts/vy_data_server.h"
#include "server/enrolment_lists.h"
#include "server/vy_data_module.h"
#include "session_extras_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

using test::IdList;
using test::SessionExtrasOpsTest;

// Drives the server's writes for charge types, extra charges, bookings and notes through the
// gateway, then reads the tables back to see what changed. Expected texts build on rows that SetUp
// has inserted; child 12, for instance, starts with a charge of 12.5 on day 45418. Refusals are
// checked twice: by the fault's text and by comparing a Snapshot taken before the call with one
// taken after it. Arguments that the typed gateway methods cannot express, such as an unreadable
// amount, go straight to the booking contract as strings. Cases in a table share one database, so
// locks and attendance records are cleared between them.
TEST_F(SessionExtrasOpsTest, ChildNoteTextComesWithCrLfAndGoesWithItsNote) {
  ExecuteSQL(
      "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (1, 'Inhaler in bag.\n"
      "Ventolin before sport.\r\nCall mother');");
  // Only the lone line feed gains a carriage return; the pair already present is not doubled.
  // RawNoteText is used here because the gateway's own line fix could hide what the server sends.
  EXPECT_EQ(RawNoteText(1), "Inhaler in bag.\r\nVentolin before sport.\r\nCall mother");
  // Note 2 exists but has no row in ChildNoteTexts, which reads as an empty text. An empty row
  // gives the same answer below, and a fault comes only when the note itself is missing, as for
  // 99.
  EXPECT_EQ(RawNoteText(2), "") << "a note without text";
  ExecuteSQL("INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (2, '');");
  EXPECT_EQ(Gateway().GetChildNoteText(2), "");
  EXPECT_EQ(FaultOf([&] { RawNoteText(99); }), "There is no child note 99.");

  // The statement names only ChildNotes, so the text row must go as a consequence of the note's
  // removal.
  ExecuteSQL("DELETE FROM ChildNotes WHERE NoteID = 1;");
  auto rs = Gateway().GetRecordset("SELECT Count(*) FROM ChildNoteTexts WHERE NoteID = 1;");
  EXPECT_EQ(rs->Fields()[0].AsInteger(), 0) << "the text goes with its note";
}

TEST_F(SessionExtrasOpsTest, ChargeTypesCarryTheirLastUseAndNewTypesTakeTheNextId) {
  TExtChgsList types;
  types.Load(Gateway());
  std::string text;
  // Each type prints as id, name, last use and visibility. The last use is the latest day with a
  // charge of that type, or 0 for one never used, and hidden types are loaded too.
  for (const TExtraCharge* t : types) {
    text += std::to_string(t->ChargeTypeID) + ":" + t->ChgDesc + ":" + std::to_string(t->LastUse) +
            ":" + (t->HideInList ? "hidden" : "shown") + " ";
  }
  EXPECT_EQ(text, "1:Excursion:45418:shown 2:Lunch:0:hidden 3:Incursion:45411:shown ");

  // Blanks and a tab count as no name at all. The snapshot is compared before the successful
  // inserts, which would change it.
  const std::string before = Snapshot();
  EXPECT_EQ(FaultOf([&] { Gateway().AddNewChargeType(" \t "); }), "A charge type needs a name.");
  EXPECT_EQ(Snapshot(), before);
  // 26 characters, one of them two bytes: the first 25 characters are kept.
  EXPECT_EQ(Gateway().AddNewChargeType("Caf\xC3\xA9 excursion and lunchXY"), 4);
  // Numbering goes on from the highest id: 3 is taken by the fixture, so the two new types become
  // 4 and 5.
  EXPECT_EQ(Gateway().AddNewChargeType("Swimming"), 5);
  // The cut counts characters, not bytes: the kept name has 25 characters in 26 bytes. Sorting is
  // by name, and new types start out shown.
  EXPECT_EQ(Rows("SELECT ChgDesc, HideInList FROM ChargeTypes WHERE ChargeID >= 4 ORDER BY 1;"),
            "Caf\xC3\xA9 excursion and lunchX:False Swimming:False ");
}

TEST_F(SessionExtrasOpsTest, ChargeTypesInUseCannotBeDeletedThroughSql) {
  const std::string before = Snapshot();
  // Type 3 was charged only on 45411, not at the session, so a charge on another day is enough to
  // block the delete.
  for (const char* used : {"1", "3"}) {
    EXPECT_EQ(FaultOf([&] {
                ExecuteSQL(std::string("DELETE FROM ChargeTypes WHERE ((ChargeTypes.ChargeID)=") +
                           used + ");");
              }),
              "This charge type has been used, so it cannot be deleted.");
  }
  EXPECT_EQ(Snapshot(), before);
  // The result is the number of rows deleted. Type 2 can go because no charge refers to it.
  EXPECT_EQ(ExecuteSQL("DELETE FROM ChargeTypes WHERE ((ChargeTypes.ChargeID)=2);"), 1);
}

TEST_F(SessionExtrasOpsTest, SessionChargesAreAddedOncePerChildAndDeletedByPair) {
  // The text reads child, charge type and raw amount. Raw amounts count ten-thousandths, so 12.5
  // appears as 125000.
  EXPECT_EQ(SessionCharges(), "12:1:125000 ");
  // Child 12 already has an Excursion: its row stays as it is.
  Gateway().AddSessionExtraCharges(kDate, kType, 1, Currency::FromRaw(30000), *IdList({16, 12}));
  // What may occur once is the pair of child and type: child 12 can take an Incursion beside the
  // Excursion. A negative amount is accepted as well; -25000 raw is -2.5.
  Gateway().AddSessionExtraCharges(kDate, kType, 3, Currency::FromRaw(-25000), *IdList({12}));
  EXPECT_EQ(SessionCharges(), "12:1:125000 12:3:-25000 16:1:30000 ");

  // The entries are locals added by their address, so this list must not delete them. A list that
  // is to own its entries is handed a unique_ptr instead, as in the refusal cases.
  TSessExtChgsList gone(false);
  // The amounts stay at their default, yet 12:1 is deleted although its row holds 12.5, so amounts
  // play no part in the match. Pair 16:3 has no row and causes no fault, and 12:3 survives
  // although child 12 and type 3 both occur in the list, in different pairs.
  TSessionExtraCharge a{12, 1, {}}, b{16, 1, {}}, other{16, 3, {}};
  gone.Add(&a);
  gone.Add(&b);
  gone.Add(&other);
  Gateway().DeleteSessionExtraCharges(kDate, kType, gone);
  EXPECT_EQ(SessionCharges(), "12:3:-25000 ");
  // The same child's charge of a week earlier lies outside the session and stays.
  EXPECT_EQ(Rows("SELECT Count(*) FROM ExtraCharges WHERE SessionDate = 45411;"), "1 ");
}

TEST_F(SessionExtrasOpsTest, SessionWritesRefuseAndWriteNothing) {
  // An empty lockContext means the case runs without a lockout; what labels the case when an
  // expectation fails.
  const struct {
    const char* what;
    const char* lockContext;
    const char* lockAction;
    std::function<void(TVyDataModule&)> call;
    const char* fault;
  } cases[] = {
      {"unknown charge type", "", "",
       [](TVyDataModule& g) {
         // On the contract the amount and the child list travel as text. Both are valid here, so
         // the unknown type 9 is the only reason to refuse.
         g.GetIBookingServices().Call(contracts::IBookingServices::Get().AddSessionExtraCharges,
                                      kDate, kType, 9, std::string("5"), std::string("12"));
       },
       "There is no charge type 9."},
      {"not money", "", "",
       [](TVyDataModule& g) {
         // A fifth decimal is finer than the ten-thousandths a Currency holds, and the amount is
         // refused rather than rounded.
         g.GetIBookingServices().Call(contracts::IBookingServices::Get().AddSessionExtraCharges,
                                      kDate, kType, 2, std::string("5.00001"), std::string("12"));
       },
       "\"5.00001\" is not an amount of money."},
      {"unreadable list", "", "",
       [](TVyDataModule& g) {
         // The first entry is a valid child, but one unreadable entry refuses the whole list, so
         // child 12 gets no charge either.
         g.GetIBookingServices().Call(contracts::IBookingServices::Get().AddSessionExtraCharges,
                                      kDate, kType, 2, std::string("5"), std::string("12, x"));
       },
       "The list sent cannot be read."},
      {"child booked elsewhere", "", "",
       [](TVyDataModule& g) {
         // Child 12 is booked here and comes first; child 10 is booked that day under session type
         // 2. The snapshot shows that child 12 was not charged before the refusal.
         g.AddSessionExtraCharges(kDate, kType, 2, Currency::FromInt(5), *IdList({12, 10}));
       },
       "Child 10 is not booked at this session."},
      {"add, page locked", "MainMenu", "btnAttendanceList",
       [](TVyDataModule& g) {
         // Locking the page's button in the main menu also blocks the write behind that page, so
         // the server does not rely on the button being unreachable.
         g.AddSessionExtraCharges(kDate, kType, 2, Currency::FromInt(5), *IdList({12}));
       },
       "You are locked out of the Attendance List page."},
      {"add, edits locked", "AttendanceList", "BookingEdits",
       [](TVyDataModule& g) {
         g.AddSessionExtraCharges(kDate, kType, 2, Currency::FromInt(5), *IdList({12}));
       },
       "You are locked out of editing bookings on the Attendance List page."},
      {"delete charges, edits locked", "AttendanceList", "BookingEdits",
       [](TVyDataModule& g) {
         TSessExtChgsList list;
         // The pair names a charge that exists, so without the lock this call would delete it and
         // the snapshots would differ.
         list.Add(std::make_unique<TSessionExtraCharge>(TSessionExtraCharge{12, 1, {}}));
         g.DeleteSessionExtraCharges(kDate, kType, list);
       },
       "You are locked out of editing bookings on the Attendance List page."},
      {"delete bookings, page locked", "MainMenu", "btnAttendanceList",
       [](TVyDataModule& g) { g.DeleteSessionBookings(kDate, kType, *IdList({12})); },
       "You are locked out of the Attendance List page."},
  };
  for (const auto& c : cases) {
    // A lock left over from the case before would answer first and give the wrong fault.
    ExecuteSQL("DELETE FROM UserLockouts;");
    if (*c.lockContext) {
      LockOut(c.lockContext, c.lockAction);
    }
    const std::string before = Snapshot();
    // The lambda lets FaultOf run the call itself and hand back the fault's text for the
    // comparison.
    EXPECT_EQ(FaultOf([&] { c.call(Gateway()); }), c.fault) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
}

// Child 16 of type 1: booked on 45418 to 45420, waiting on 45421.
class ChildExtraChargesOpsTest : public SessionExtrasOpsTest {
 protected:
  void SetUp() override {
    SessionExtrasOpsTest::SetUp();
    ExecuteSQL(
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (45419, "
        "1, 16, 1, 1), (45420, 1, 16, 1, 2);");
    // This day has a waiting list entry and no booking, which lets the tests tell the two apart.
    ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (45421, 1, 16);");
  }
  std::string ChildCharges() {
    return Rows(
        "SELECT SessionDate, ChargeID, Amount FROM ExtraCharges WHERE ChildID = 16 ORDER BY 1, "
        "2;");
  }
  // A session without a stamp row counts as 0, so a first stamp still compares as greater.
  int64_t Stamp(int32_t day) {
    auto rs = Gateway().GetRecordset("SELECT Stamp FROM SessionStamps WHERE SessionDate = " +
                                     std::to_string(day) + " AND SessTypeID = 1;");
    return rs->Eof() ? 0 : rs->Fields()[0].AsInteger();
  }
};

TEST_F(ChildExtraChargesOpsTest, ChargesAreAddedOncePerDayAndDeletedByType) {
  // The days are sent out of order on purpose; the expected text is sorted by its query.
  Gateway().AddChildExtraCharges(16, 1, 1, *IdList({45420, 45418}), Currency::FromRaw(-125000));
  // Taken after the first call, which leaves 45419 out, so a higher stamp later must come from the
  // calls that follow.
  const int64_t before = Stamp(45419);
  // 45418 and 45420 keep their charge; a waiting day counts as booked.
  Gateway().AddChildExtraCharges(16, 1, 1, *IdList({45418, 45419, 45420, 45421}),
                                 Currency::FromInt(5));
  Gateway().AddChildExtraCharges(16, 1, 3, *IdList({45419}), Currency::FromInt(2));
  EXPECT_EQ(ChildCharges(), "45418:1:-12.5 45419:1:5 45419:3:2 45420:1:-12.5 45421:1:5 ");
  EXPECT_GT(Stamp(45419), before) << "the session's stamp moves";

  // Day 45422 has no charge and is passed over without a fault. On 45419 only type 1 goes and the
  // charge of type 3 stays; 45421 is not in the list and keeps its charge.
  Gateway().DeleteChildExtraCharges(16, 1, 1, *IdList({45419, 45420, 45422}));
  EXPECT_EQ(ChildCharges(), "45418:1:-12.5 45419:3:2 45421:1:5 ");
  EXPECT_EQ(Rows("SELECT ChildID, ChargeID FROM ExtraCharges WHERE SessionDate = 45418 ORDER BY "
                 "1, 2;"),
            "12:1 16:1 ")
      << "other children keep theirs";
}

TEST_F(ChildExtraChargesOpsTest, ChildChargeWritesRefuseAndWriteNothing) {
  const auto& ops = contracts::IBookingServices::Get();
  // Builds a call to be run later with a gateway. Numbers and text pointers are copied into it,
  // which is sound because the texts are literals; sending dates and amount as text allows
  // unreadable ones.
  const auto add = [&ops](int32_t type, int32_t charge, const char* amount, const char* dates) {
    return [=, &ops](TVyDataModule& g) {
      g.GetIBookingServices().Call(ops.AddChildExtraCharges, 16, type, charge, std::string(amount),
                                   std::string(dates));
    };
  };
  // Session type 1 is fixed, as the delete cases vary only the charge type and the days.
  const auto remove = [&ops](int32_t charge, const char* dates) {
    return [=, &ops](TVyDataModule& g) {
      g.GetIBookingServices().Call(ops.DeleteChildExtraCharges, 16, 1, charge, std::string(dates));
    };
  };
  // Attendance submitted for site 1's care type 2 up to Sunday 12 May.
  const char* submitted =
      "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
      "Cancelled) VALUES (16, 1, 2, 45424, 1, 0);";
  // Each week ends after day 45419 and would close it if its record counted. The first record has
  // status 0, the second is cancelled and the third belongs to site 2.
  const char* unsubmitted =
      "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
      "Cancelled) VALUES (16, 1, 2, 45431, 0, 0), (16, 1, 2, 45438, 3, -1), (16, 2, 2, 45438, 3, "
      "0);";
  // The setup statement runs just before its case, and an empty one is skipped. In "a day without
  // booking" the text 45419..45422 is a range: two booked days, the waiting day 45421, and then
  // 45422, which has neither and is the 10 May named in the fault.
  const struct {
    const char* what;
    const char* setup;
    std::function<void(TVyDataModule&)> call;
    const char* fault;
  } cases[] = {
      {"no charge type", "", add(1, 0, "5", "45419"), "There is no charge type 0."},
      {"unknown charge type", "", add(1, 9, "5", "45419"), "There is no charge type 9."},
      {"unknown session type", "", add(9, 1, "5", "45419"), "There is no session type 9."},
      {"not money", "", add(1, 1, "abc", "45419"), "\"abc\" is not an amount of money."},
      {"unreadable dates", "", add(1, 1, "5", "45419, x"), "The list sent cannot be read."},
      {"a day without booking", "", add(1, 1, "5", "45419..45422"),
       "Child 16 has no booking of this session type on 10-May-24."},
      {"another type's booking", "", add(2, 1, "5", "45418"),
       "Child 16 has no booking of this session type on 6-May-24."},
      {"add in a submitted week", submitted, add(1, 1, "5", "45419"),
       "The attendance records of child 16 are submitted up to 12-May-24: extra charges up to "
       "that date are changed on the Attendance List."},
      {"delete in a submitted week", submitted, remove(1, "45418"),
       "The attendance records of child 16 are submitted up to 12-May-24: extra charges up to "
       "that date are changed on the Attendance List."},
      {"delete, no charge type", "", remove(0, "45418"), "There is no charge type 0."},
      {"add, page locked",
       "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
       "'btnExtraCharges');",
       add(1, 1, "5", "45419"), "You are locked out of the Extra Charges page."},
      {"delete, page locked",
       "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
       "'btnExtraCharges');",
       remove(1, "45418"), "You are locked out of the Extra Charges page."},
  };
  for (const auto& c : cases) {
    // Setups write to either of these tables, so both are emptied; a submitted week left behind
    // would refuse later cases for the wrong reason.
    ExecuteSQL("DELETE FROM UserLockouts;");
    ExecuteSQL("DELETE FROM AttendanceRecords;");
    if (*c.setup) {
      ExecuteSQL(c.setup);
    }
    const std::string before = Snapshot();
    EXPECT_EQ(FaultOf([&] { c.call(Gateway()); }), c.fault) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
  // Unsubmitted, cancelled and other sites' records leave the days open.
  ExecuteSQL("DELETE FROM UserLockouts;");
  ExecuteSQL("DELETE FROM AttendanceRecords;");
  ExecuteSQL(unsubmitted);
  // The first pair of brackets builds the call and the second runs it. The single charge found
  // afterwards also confirms that the refused cases left none for child 16.
  add(1, 1, "-1.5", "45419")(Gateway());
  EXPECT_EQ(ChildCharges(), "45419:1:-1.5 ");
}

TEST_F(SessionExtrasOpsTest, SessionNameAndDeletingBookingsWithTheirExtras) {
  EXPECT_EQ(Gateway().GetSessionName(3), "Late Start");
  EXPECT_EQ(FaultOf([&] { Gateway().GetSessionName(99); }), "There is no session type 99.");

  // Removing the booking takes the child's charge and activity of that session along. The charge
  // of 45411 and the activity of 45419 stay, as do the other children's bookings.
  Gateway().DeleteSessionBookings(kDate, kType, *IdList({12}));
  EXPECT_EQ(Rows("SELECT SessionDate, SessTypeID, ChildID FROM Bookings ORDER BY 1, 2, 3;"),
            "45418:1:16 45418:2:10 ");
  EXPECT_EQ(Rows("SELECT SessionDate, ChargeID FROM ExtraCharges;"), "45411:3 ");
  EXPECT_EQ(Rows("SELECT SessionDate FROM SessionActivityBookings;"), "45419 ");
}

// The statements the session's dialogs send, with the session's values.
TEST_F(SessionExtrasOpsTest, TheDialogsStatementsRunOnTheServer) {
  // Note 3 meets both conditions of the notes queries, which must still list it once; note 4
  // belongs to the other child of the session.
  ExecuteSQL(
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) "
      "VALUES (3, 12, 45100, True, True, 'Both'), (4, 16, 45100, False, True, 'Priority');");
  // The order matters, since later statements read what earlier ones wrote: hiding type 3 makes
  // the next query return 2 and 3, and the waiting entry is added, read, deleted and counted as 0.
  // Its literal #5/6/2024# has the month first, while the text read back has the day first and
  // drops the seconds. Note 4 is missing from the second notes query because that one also asks
  // for booking status 1.
  const struct {
    const char* sql;
    const char* rows;
  } cases[] = {
      {"UPDATE ChargeTypes SET HideInList = True\r\nWHERE ((ChargeTypes.ChargeID)=3);", ""},
      {"SELECT ChargeID FROM ChargeTypes WHERE HideInList;", "2 3 "},
      {"SELECT ExtraCharges.SessionDate, ExtraCharges.SessTypeID, ExtraCharges.ChildID, "
       "Sum(ExtraCharges.Amount) AS SumOfAmount\r\nFROM ExtraCharges\r\nGROUP BY "
       "ExtraCharges.SessionDate, ExtraCharges.SessTypeID, ExtraCharges.ChildID\r\nHAVING "
       "(((ExtraCharges.SessionDate)=45418) AND ((ExtraCharges.SessTypeID)=1));",
       "45418:1:12:12.5 "},
      {"SELECT ChildNotes.NoteID, ChildNotes.ChildID, ChildNotes.NoteDate, "
       "ChildNotes.PriorityNote, ChildNotes.Medical, ChildNotes.Topic\r\nFROM Bookings INNER JOIN "
       "ChildNotes ON Bookings.ChildID = ChildNotes.ChildID\r\nWHERE "
       "(((Bookings.SessionDate)=45418) "
       "AND ((Bookings.SessTypeID)=1) AND ((ChildNotes.PriorityNote)=True)) OR "
       "(((Bookings.SessionDate)=45418) AND ((Bookings.SessTypeID)=1) AND "
       "((ChildNotes.Medical)=True));",
       "1:12:45000:False:True:Asthma 3:12:45100:True:True:Both 4:16:45100:True:False:Priority "},
      {"SELECT ChildNotes.NoteID, ChildNotes.ChildID, ChildNotes.NoteDate, "
       "ChildNotes.Topic\r\nFROM Bookings INNER JOIN ChildNotes ON Bookings.ChildID = "
       "ChildNotes.ChildID\r\nWHERE (((Bookings.SessionDate)=45418) AND ((Bookings.SessTypeID)=1) "
       "AND ((Bookings.Status)=1) AND ((ChildNotes.PriorityNote)=True)) OR "
       "(((Bookings.SessionDate)=45418) AND ((Bookings.SessTypeID)=1) AND ((Bookings.Status)=1) "
       "AND "
       "((ChildNotes.Medical)=True));",
       "1:12:45000:Asthma 3:12:45100:Both "},
      {"SELECT Child.ChildID, Child.FirstName, Child.LastName, Child.DuplicateName\r\nFROM "
       "Child\r\nWHERE ((Child.ChildID) In (12, 16));",
       "12:Bob:Jones:False 16:Fay:Booked:False "},
      {"SELECT SessionType, StartTime, EndTime, LocationID FROM (SELECT * FROM "
       "SessionTypes\r\nWHERE SessionTypes.SessTypeID = 1);",
       "Before School:25200:32400:1 "},
      {"SELECT Bookings.ChildID FROM Bookings\r\nWHERE (((Bookings.SessionDate)=45418) AND "
       "((Bookings.SessTypeID)=1));",
       "12 16 "},
      {"INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID, BookingDT)\r\nVALUES (45418, "
       "1, 11, #5/6/2024 9:5:7#);",
       ""},
      {"SELECT WaitingList.BookingDT, WaitingList.ChildID\r\nFROM WaitingList\r\nWHERE "
       "(((WaitingList.SessionDate)=45418) AND ((WaitingList.SessTypeID)=1));",
       "6/05/2024 9:05 AM:11 "},
      {"DELETE FROM WaitingList\r\nWHERE (((WaitingList.SessionDate)=45418) AND "
       "((WaitingList.SessTypeID)=1) AND ((WaitingList.ChildID)=11));",
       ""},
      {"SELECT Count(*) FROM WaitingList;", "0 "},
  };
  for (const auto& c : cases) {
    // Queries are compared by their rows. Any other statement must affect exactly one row, and its
    // rows text is not looked at.
    if (std::string(c.sql).starts_with("SELECT")) {
      EXPECT_EQ(Rows(c.sql), c.rows) << c.sql;
    } else {
      EXPECT_EQ(ExecuteSQL(c.sql), 1) << c.sql;
    }
  }
}

}  // namespace
}  // namespace qb
