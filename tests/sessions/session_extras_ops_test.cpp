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

TEST_F(SessionExtrasOpsTest, ChildNoteTextComesWithCrLfAndGoesWithItsNote) {
  ExecuteSQL(
      "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (1, 'Inhaler in bag.\n"
      "Ventolin before sport.\r\nCall mother');");
  EXPECT_EQ(RawNoteText(1), "Inhaler in bag.\r\nVentolin before sport.\r\nCall mother");
  EXPECT_EQ(RawNoteText(2), "") << "a note without text";
  ExecuteSQL("INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (2, '');");
  EXPECT_EQ(Gateway().GetChildNoteText(2), "");
  EXPECT_EQ(FaultOf([&] { RawNoteText(99); }), "There is no child note 99.");

  ExecuteSQL("DELETE FROM ChildNotes WHERE NoteID = 1;");
  auto rs = Gateway().GetRecordset("SELECT Count(*) FROM ChildNoteTexts WHERE NoteID = 1;");
  EXPECT_EQ(rs->Fields()[0].AsInteger(), 0) << "the text goes with its note";
}

TEST_F(SessionExtrasOpsTest, ChargeTypesCarryTheirLastUseAndNewTypesTakeTheNextId) {
  TExtChgsList types;
  types.Load(Gateway());
  std::string text;
  for (const TExtraCharge* t : types) {
    text += std::to_string(t->ChargeTypeID) + ":" + t->ChgDesc + ":" + std::to_string(t->LastUse) +
            ":" + (t->HideInList ? "hidden" : "shown") + " ";
  }
  EXPECT_EQ(text, "1:Excursion:45418:shown 2:Lunch:0:hidden 3:Incursion:45411:shown ");

  const std::string before = Snapshot();
  EXPECT_EQ(FaultOf([&] { Gateway().AddNewChargeType(" \t "); }), "A charge type needs a name.");
  EXPECT_EQ(Snapshot(), before);
  // 26 characters, one of them two bytes: the first 25 characters are kept.
  EXPECT_EQ(Gateway().AddNewChargeType("Caf\xC3\xA9 excursion and lunchXY"), 4);
  EXPECT_EQ(Gateway().AddNewChargeType("Swimming"), 5);
  EXPECT_EQ(Rows("SELECT ChgDesc, HideInList FROM ChargeTypes WHERE ChargeID >= 4 ORDER BY 1;"),
            "Caf\xC3\xA9 excursion and lunchX:False Swimming:False ");
}

TEST_F(SessionExtrasOpsTest, ChargeTypesInUseCannotBeDeletedThroughSql) {
  const std::string before = Snapshot();
  for (const char* used : {"1", "3"}) {
    EXPECT_EQ(FaultOf([&] {
                ExecuteSQL(std::string("DELETE FROM ChargeTypes WHERE ((ChargeTypes.ChargeID)=") +
                           used + ");");
              }),
              "This charge type has been used, so it cannot be deleted.");
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(ExecuteSQL("DELETE FROM ChargeTypes WHERE ((ChargeTypes.ChargeID)=2);"), 1);
}

TEST_F(SessionExtrasOpsTest, SessionChargesAreAddedOncePerChildAndDeletedByPair) {
  EXPECT_EQ(SessionCharges(), "12:1:125000 ");
  // Child 12 already has an Excursion: its row stays as it is.
  Gateway().AddSessionExtraCharges(kDate, kType, 1, Currency::FromRaw(30000), *IdList({16, 12}));
  Gateway().AddSessionExtraCharges(kDate, kType, 3, Currency::FromRaw(-25000), *IdList({12}));
  EXPECT_EQ(SessionCharges(), "12:1:125000 12:3:-25000 16:1:30000 ");

  TSessExtChgsList gone(false);
  TSessionExtraCharge a{12, 1, {}}, b{16, 1, {}}, other{16, 3, {}};
  gone.Add(&a);
  gone.Add(&b);
  gone.Add(&other);
  Gateway().DeleteSessionExtraCharges(kDate, kType, gone);
  EXPECT_EQ(SessionCharges(), "12:3:-25000 ");
  EXPECT_EQ(Rows("SELECT Count(*) FROM ExtraCharges WHERE SessionDate = 45411;"), "1 ");
}

TEST_F(SessionExtrasOpsTest, SessionWritesRefuseAndWriteNothing) {
  const struct {
    const char* what;
    const char* lockContext;
    const char* lockAction;
    std::function<void(TVyDataModule&)> call;
    const char* fault;
  } cases[] = {
      {"unknown charge type", "", "",
       [](TVyDataModule& g) {
         g.GetIBookingServices().Call(contracts::IBookingServices::Get().AddSessionExtraCharges,
                                      kDate, kType, 9, std::string("5"), std::string("12"));
       },
       "There is no charge type 9."},
      {"not money", "", "",
       [](TVyDataModule& g) {
         g.GetIBookingServices().Call(contracts::IBookingServices::Get().AddSessionExtraCharges,
                                      kDate, kType, 2, std::string("5.00001"), std::string("12"));
       },
       "\"5.00001\" is not an amount of money."},
      {"unreadable list", "", "",
       [](TVyDataModule& g) {
         g.GetIBookingServices().Call(contracts::IBookingServices::Get().AddSessionExtraCharges,
                                      kDate, kType, 2, std::string("5"), std::string("12, x"));
       },
       "The list sent cannot be read."},
      {"child booked elsewhere", "", "",
       [](TVyDataModule& g) {
         g.AddSessionExtraCharges(kDate, kType, 2, Currency::FromInt(5), *IdList({12, 10}));
       },
       "Child 10 is not booked at this session."},
      {"add, page locked", "MainMenu", "btnAttendanceList",
       [](TVyDataModule& g) {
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
         list.Add(std::make_unique<TSessionExtraCharge>(TSessionExtraCharge{12, 1, {}}));
         g.DeleteSessionExtraCharges(kDate, kType, list);
       },
       "You are locked out of editing bookings on the Attendance List page."},
      {"delete bookings, page locked", "MainMenu", "btnAttendanceList",
       [](TVyDataModule& g) { g.DeleteSessionBookings(kDate, kType, *IdList({12})); },
       "You are locked out of the Attendance List page."},
  };
  for (const auto& c : cases) {
    ExecuteSQL("DELETE FROM UserLockouts;");
    if (*c.lockContext) {
      LockOut(c.lockContext, c.lockAction);
    }
    const std::string before = Snapshot();
    EXPECT_EQ(FaultOf([&] { c.call(Gateway()); }), c.fault) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
}

TEST_F(SessionExtrasOpsTest, SessionNameAndDeletingBookingsWithTheirExtras) {
  EXPECT_EQ(Gateway().GetSessionName(3), "Late Start");
  EXPECT_EQ(FaultOf([&] { Gateway().GetSessionName(99); }), "There is no session type 99.");

  Gateway().DeleteSessionBookings(kDate, kType, *IdList({12}));
  EXPECT_EQ(Rows("SELECT SessionDate, SessTypeID, ChildID FROM Bookings ORDER BY 1, 2, 3;"),
            "45418:1:16 45418:2:10 ");
  EXPECT_EQ(Rows("SELECT SessionDate, ChargeID FROM ExtraCharges;"), "45411:3 ");
  EXPECT_EQ(Rows("SELECT SessionDate FROM SessionActivityBookings;"), "45419 ");
}

// The statements the session's dialogs send, with the session's values.
TEST_F(SessionExtrasOpsTest, TheDialogsStatementsRunOnTheServer) {
  ExecuteSQL(
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) "
      "VALUES (3, 12, 45100, True, True, 'Both'), (4, 16, 45100, False, True, 'Priority');");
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
    if (std::string(c.sql).starts_with("SELECT")) {
      EXPECT_EQ(Rows(c.sql), c.rows) << c.sql;
    } else {
      EXPECT_EQ(ExecuteSQL(c.sql), 1) << c.sql;
    }
  }
}

}  // namespace
}  // namespace qb
