// The block bookings page's operations on the real data server: a child's
// booking dates, clashes with its other bookings, short-stay durations,
// adding and deleting a child's bookings, and their refusals, each of which
// writes nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "server/service_records.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

// Runs the booking operations through the gateway against one site with three session types, two
// children and four weeks of sessions. Script seeds rows directly in the database, the gateway
// call under test follows, and BookingDates or Snapshot reads the outcome back. Days are written
// as offsets from this Monday, so kMon + 14 is the Monday two weeks later and kMon + 19 a Saturday
// without sessions. The first week is closed to child 10's ASC bookings by a seeded attendance
// record, which the refusal tests rely on.
const int32_t kMon = EncodeDayNo(2024, 3, 4);  // a Monday
const int32_t kMarkedWeek = kMon + 6;          // its Sunday: CCMS processed that week

// Sorting and uniqueness are switched on after the days are in, so callers may name them in any
// order, as in {kMon + 14, kMon + 4}. The caller owns the list; a dereferenced temporary lives
// until the end of the full expression, long enough for the call it is passed to.
std::unique_ptr<TIntegerList> Days(std::initializer_list<int32_t> days) {
  auto list = std::make_unique<TIntegerList>();
  for (int32_t d : days) {
    list->Add(d);
  }
  list->SetSorted(true);
  list->SetUnique(true);
  return list;
}

class ChildBookingsDataServerTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // ASC 15:00-18:00 (1), Late ASC 17:00-19:00 (2), BSC 7:00-9:00 (3), all
    // with sessions on the weekdays of four weeks from kMon.
    std::string sessions;
    // Makes 4 x 5 x 3 = 60 session rows. The last one falls on kMon + 25, a Friday, so weekends
    // and kMon + 40 have no session to book.
    for (int week = 0; week < 4; ++week) {
      for (int day = 0; day < 5; ++day) {
        for (int type = 1; type <= 3; ++type) {
          sessions +=
              (sessions.empty() ? "" : ", ") + Format("(%d, %d, 0)", kMon + 7 * week + day, type);
        }
      }
    }
    // Times are seconds from midnight: 54000 / 3600 = 15:00. The attendance record carries care
    // type 1, which ASC and Late ASC share; BSC has care type 2 and so stays open in the marked
    // week.
    Script(
        "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "StartTime, EndTime) VALUES (1, 'ASC', 1, 1, 10, 54000, 64800), (2, 'Late ASC', 1, 1, "
        "10, 61200, 68400), (3, 'BSC', 1, 2, 10, 25200, 32400);"
        "INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'Lee');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (10, 1, "
        "'Ann', 'Lee', -1), (11, 1, 'Bo', 'Lee', -1);"
        "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked) VALUES " +
        sessions +
        ";"
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
        "Cancelled) VALUES (10, 1, 1, " +
        std::to_string(kMarkedWeek) + ", 3, 0);");
  }

  // Works on the service's database without going through the gateway, so a test can set up rows
  // the operations themselves would refuse, such as a booking on a day without a session.
  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }
  // The rows the operations may write, as one text.
  std::string Snapshot() {
    auto service = Server().Services().Open(test::kLiveService);
    std::string all;
    // Joining text with Null gives Null in SQLite, which would lose the whole row, hence IFNULL
    // around the columns that may be unset. A booking without its own times shows as "-" between
    // the slashes. Sorting on the joined text keeps the result independent of insertion order.
    for (const char* sql :
         {"SELECT SessionDate || '/' || SessTypeID || '/' || ChildID || '/' || Status || '/' || "
          "IFNULL(FromTime, '') || '-' || IFNULL(ToTime, '') || '/' || BkgType || '/' || "
          "IFNULL(ISCaseDBID, '') FROM Bookings ORDER BY 1",
          "SELECT SessionDate || '/' || SessTypeID || '/' || ChildID FROM WaitingList ORDER BY 1",
          "SELECT SessionDate || '/' || ChildID || '/' || ChargeID FROM ExtraCharges ORDER BY 1",
          "SELECT SessionDate || '/' || ChildID || '/' || ActivityID FROM "
          "SessionActivityBookings ORDER BY 1"}) {
      SqliteStatement s = service->Db().Prepare(sql);
      while (s.Step()) {
        all += s.Text(0) + ";";
      }
      // The bar is added even after an empty table, so a row's place in the text tells which table
      // it came from.
      all += "|";
    }
    return all;
  }
  // Looks for the text anywhere in the fault, so a case may give only the fixed start of a message
  // that goes on with a date. The snapshots compare the four tables read above and no others.
  void ExpectRefused(const std::function<void()>& call, const std::string& text) {
    const std::string before = Snapshot();
    EXPECT_NE(FaultOf(call).find(text), std::string::npos) << text;
    EXPECT_EQ(Snapshot(), before) << "a refusal writes nothing";
  }
  struct Dates {
    std::string waiting, permnt, casual;
  };
  // The gateway fills the three lists in the order waiting, permanent, casual, which the braces
  // must keep. Sorting them afterwards makes the texts independent of the order in which days
  // arrive: 7, 8 and 9 read as "7..9", a lone day as its number and an empty list as "".
  Dates BookingDates(int32_t child, int32_t type, int32_t from, int32_t to) {
    TIntegerList waiting, permnt, casual;
    Gateway().GetChildBookingDates(child, type, from, to, {waiting, permnt, casual});
    for (TIntegerList* list : {&waiting, &permnt, &casual}) {
      list->SetSorted(true);
      list->SetUnique(true);
    }
    return {waiting.RangeText(), permnt.RangeText(), casual.RangeText()};
  }
  // The times default to ASC's 15:00-18:00 and go to whatever session type is named, so a call for
  // another type books those hours unless it passes its own.
  void Add(int32_t child, int32_t type, int32_t bkgType, const TIntegerList& add,
           const TIntegerList& update, const TIntegerList& addWaiting,
           const TIntegerList& delWaiting, int32_t from = 54000, int32_t to = 64800) {
    Gateway().AddChildBookings(child, type, from, to, bkgType,
                               {&add, &update, &addWaiting, &delWaiting});
  }
};

TEST_F(ChildBookingsDataServerTest, BookingDatesByKindWithinTheRange) {
  // Days 7 and 8 are permanent, 9 casual with status 2, and 10 a make-up booking. Day 11 belongs
  // to child 11, day 14 to Late ASC, and day 40 lies past the range asked for, so none of these
  // three may appear.
  Script(Format(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES "
      "(%d, 1, 10, 1, 1), (%d, 1, 10, 1, 1), (%d, 1, 10, 2, 2), (%d, 1, 10, 1, 3), (%d, 1, 11, "
      "1, 1), (%d, 2, 10, 1, 1), (%d, 1, 10, 1, 1);"
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%d, 1, 10), (%d, 1, "
      "11);",
      kMon + 7, kMon + 8, kMon + 9, kMon + 10, kMon + 11, kMon + 14, kMon + 40, kMon + 14,
      kMon + 15));
  const Dates d = BookingDates(10, 1, kMon, kMon + 27);
  EXPECT_EQ(d.permnt, Format("%d..%d", kMon + 7, kMon + 8)) << "other children, types and the "
                                                               "days out of range left out";
  EXPECT_EQ(d.casual, Format("%d..%d", kMon + 9, kMon + 10)) << "make-up counts as casual";
  EXPECT_EQ(d.waiting, std::to_string(kMon + 14));
  // An unknown child gives three empty lists here, not a fault.
  const Dates none = BookingDates(99, 1, kMon, kMon + 27);
  EXPECT_EQ(none.permnt + none.casual + none.waiting, "");
}

TEST_F(ChildBookingsDataServerTest, ClashesWithTheChildsOtherBookings) {
  // Child 10: Late ASC on Tuesday at its type's 17:00-19:00; BSC on
  // Wednesday booked 15:30-16:00 by its own times; Late ASC on Thursday at
  // 18:00-19:00, which only touches ASC's end.
  Script(Format(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType) "
      "VALUES (%d, 2, 10, 1, Null, Null, 1), (%d, 3, 10, 1, 55800, 57600, 1), (%d, 2, 10, 1, "
      "64800, 68400, 1), (%d, 2, 11, 1, Null, Null, 1), (%d, 1, 10, 1, Null, Null, 1);",
      kMon + 8, kMon + 9, kMon + 10, kMon + 7, kMon + 11));
  // The last two members are the expected answer, with 0 and 0 meaning no clash.
  struct Case {
    int32_t child, type, start, end;
    std::initializer_list<int32_t> days;
    int32_t date, clashType;
  };
  // Two periods clash only when each starts before the other ends. In the first case day 7 holds
  // just the other child's booking, while days 8 and 9 both clash, and the earlier is reported. In
  // the second, BSC's usual 7:00-9:00 would miss 15:00-18:00, but the booking's own 15:30-16:00
  // lies inside it. In the fifth, an ASC booking without times is taken at 15:00-18:00 and
  // overlaps Late ASC from 17:00.
  const Case cases[] = {
      {10, 1, 54000, 64800, {kMon + 7, kMon + 8, kMon + 9}, kMon + 8, 2},
      {10, 1, 54000, 64800, {kMon + 9, kMon + 10}, kMon + 9, 3},  // the booking's own times
      {10, 1, 54000, 64800, {kMon + 10}, 0, 0},                   // touching is no clash
      {10, 1, 54000, 61200, {kMon + 8}, 0, 0},                    // ends as Late ASC starts
      {10, 2, 61200, 68400, {kMon + 11}, kMon + 11, 1},
      {10, 1, 54000, 64800, {kMon + 11}, 0, 0},  // the same type is no clash
      {11, 1, 54000, 64800, {kMon + 8, kMon + 9}, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the call itself sets both members to 0 when nothing clashes, and
    // doesn't just leave the key alone.
    TSessionKey key{-1, -1};
    Gateway().GetClashingSessionsForChild(c.child, c.type, c.start, c.end, *Days(c.days), key);
    EXPECT_EQ(key.SessionDate, c.date) << c.child << "/" << c.type;
    EXPECT_EQ(key.SessTypeID, c.clashType) << c.child << "/" << c.type;
  }
}

TEST_F(ChildBookingsDataServerTest, ShortStayDurationsOfTheSchedulesInForce) {
  // Schedules of ASC from kMon (5 h, 6.5 h) and from kMon + 14 (6.5 h for
  // both kinds, 2.25 h); BSC's own short stay stays out.
  Script(
      Format("INSERT INTO FeeScales (SessTypeID, EffectiveDate) VALUES (1, %d), (1, %d), (3, %d);"
             "INSERT INTO ShortStays (SessTypeID, EffectiveDate, Duration, BkgType) VALUES "
             "(1, %d, 5, 1), (1, %d, 6.5, 1), (1, %d, 6.5, 1), (1, %d, 6.5, 2), (1, %d, 2.25, 1), "
             "(3, %d, 1, 1);",
             kMon, kMon + 14, kMon, kMon, kMon, kMon + 14, kMon + 14, kMon + 14, kMon));
  struct Case {
    int32_t from, to;
    const char* minutes;
  };
  // Hours come back as whole minutes, ascending and once each: 2.25 x 60 = 135, 5 x 60 = 300, 6.5
  // x 60 = 390. From day 15 the second schedule has replaced the first, so 300 is gone. From day 3
  // to 20 both apply, and the 390 they share is listed once.
  const Case cases[] = {
      {kMon + 3, kMon + 10, "300, 390"},       // the schedule in force on the first day
      {kMon + 3, kMon + 20, "135, 300, 390"},  // and the one starting within
      {kMon + 15, kMon + 20, "135, 390"},     {kMon - 20, kMon - 1, ""},
      {kMon - 20, kMon + 2, "300, 390"},  // no schedule on the first day yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Gateway().GetShortStayDurations(1, c.from, c.to)->GetCommaText(), c.minutes)
        << c.from - kMon << ".." << c.to - kMon;
  }
}

TEST_F(ChildBookingsDataServerTest, AddChildBookingsWritesTheFourListsAtOnce) {
  // Day 14 starts with status 2 and day 15 with status 1, both permanent at 15:00-18:00. Day 16 is
  // only on the waiting list.
  Script(Format(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, "
      "ISCaseDBID) VALUES (%d, 1, 10, 2, 54000, 64800, 1, 0), (%d, 1, 10, 1, 54000, 64800, 1, 0);"
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%d, 1, 10);",
      kMon + 14, kMon + 15, kMon + 16));
  // Casual from 15:30 to 17:00: two new days, one already booked (kept as
  // it is), one moved off the waiting list; one permanent day made casual;
  // one day waiting.
  Add(10, 1, 2, *Days({kMon + 14, kMon + 16, kMon + 17}), *Days({kMon + 15}), *Days({kMon + 21}),
      *Days({kMon + 16}), 55800, 61200);
  // Day 14 was in the casual add list and is still permanent, while day 15 changed kind through
  // the update list. With the new days 16 and 17 the casual days form one run, 15..17. On the
  // waiting list 16 has given way to 21.
  const Dates d = BookingDates(10, 1, kMon, kMon + 27);
  EXPECT_EQ(d.permnt, std::to_string(kMon + 14));
  EXPECT_EQ(d.casual, Format("%d..%d", kMon + 15, kMon + 17));
  EXPECT_EQ(d.waiting, std::to_string(kMon + 21));
  const std::string rows = Snapshot();
  // The kept row still has status 2 and its old hours, so neither the new times nor the new kind
  // reached it. The row for day 17 shows what a fresh booking gets: status 1, the hours asked for
  // and booking type 2.
  EXPECT_NE(rows.find(Format("%d/1/10/2/54000-64800/1/0;", kMon + 14)), std::string::npos)
      << "a booked day keeps its booking: " << rows;
  EXPECT_NE(rows.find(Format("%d/1/10/1/55800-61200/2/0;", kMon + 17)), std::string::npos) << rows;

  // A user locked out of the page still adds: other pages write through
  // this operation too.
  Script(std::string("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('") +
         test::kLiveUser + "', 'BlockBookings', 'x'), ('" + test::kLiveUser +
         "', 'MainMenu', 'btnBookings');");
  // The same MainMenu lockout makes DeleteChildBookings refuse, so the two operations differ on
  // purpose in this check.
  Add(10, 1, 1, *Days({kMon + 18}), *Days({}), *Days({}), *Days({}));
  EXPECT_EQ(BookingDates(10, 1, kMon + 18, kMon + 18).permnt, std::to_string(kMon + 18));
}

TEST_F(ChildBookingsDataServerTest, AddChildBookingsRefusals) {
  // The message names the Sunday that ends the marked week, 10 March, whichever day of that week
  // was asked for. Both kMon and kMon + 4 therefore expect the same text.
  const std::string pastBooking = Format(LoadStr(64594), "10-Mar-24");
  const std::unique_ptr<TIntegerList> none = Days({});
  struct Refusal {
    int32_t child, type, bkgType;
    std::initializer_list<int32_t> add, update, addWaiting, delWaiting;
    std::string text;
  };
  // Where a good day stands beside a bad one, as with kMon + 14 and kMon + 4, the good day must
  // not be written either. Taking a day off the waiting list in the marked week is refused just
  // like adding a booking there.
  const Refusal refusals[] = {
      {10, 1, 1, {kMon + 14, kMon + 4}, {}, {}, {}, pastBooking},
      {10, 1, 1, {}, {}, {}, {kMon}, pastBooking},
      {10, 1, 1, {kMon + 14, kMon + 19}, {}, {}, {}, "There is no session of session type 1 on"},
      {10, 1, 1, {}, {}, {kMon + 40}, {}, "There is no session of session type 1 on"},
      {99, 1, 1, {kMon + 14}, {}, {}, {}, "There is no child 99."},
      {10, 99, 1, {kMon + 14}, {}, {}, {}, "There is no session type 99."},
      {10, 1, 0, {kMon + 14}, {}, {}, {}, "There is no booking type 0."},
  };
  for (const Refusal& r : refusals) {
    ExpectRefused(
        [&] {
          Add(r.child, r.type, r.bkgType, *Days(r.add), *Days(r.update), *Days(r.addWaiting),
              *Days(r.delWaiting));
        },
        r.text);
  }
  // A backdate date opens the days on or after it; BSC has no marked week.
  Gateway().SetBackdatePass(kMon + 3);
  Add(10, 1, 1, *Days({kMon + 3, kMon + 4}), *none, *none, *none);
  // Monday is before the backdate date, yet BSC accepts it because the attendance record is for
  // the other care type.
  Add(10, 3, 1, *Days({kMon}), *none, *none, *none);
  // One day before the backdate date is still refused, so the date itself is the first open day.
  ExpectRefused([&] { Add(10, 1, 1, *Days({kMon + 2}), *none, *none, *none); }, pastBooking);
  // Only ASC is read back, which leaves out the BSC booking made on Monday.
  EXPECT_EQ(BookingDates(10, 1, kMon, kMon + 6).permnt, Format("%d..%d", kMon + 3, kMon + 4));
}

TEST_F(ChildBookingsDataServerTest, DeleteChildBookingsTakesWhatHangsOnThem) {
  // Child 10 has both ASC and Late ASC on day 14, each with an extra charge, and child 11 has ASC
  // rows on the same day. Deleting by day alone, by child alone or without the session type would
  // each take too much.
  Script(Format(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES "
      "(%d, 1, 10, 1, 1), (%d, 1, 10, 1, 1), (%d, 1, 11, 1, 1), (%d, 2, 10, 1, 1);"
      "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES "
      "(%d, 1, 10, 1, 5), (%d, 1, 11, 1, 5), (%d, 2, 10, 1, 5);"
      "INSERT INTO SessionActivityBookings (SessionDate, SessTypeID, ChildID, ActivityID) VALUES "
      "(%d, 1, 10, 1), (%d, 1, 11, 1);"
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%d, 1, 10), (%d, 1, "
      "11);",
      kMon + 14, kMon + 15, kMon + 14, kMon + 14, kMon + 14, kMon + 14, kMon + 14, kMon + 14,
      kMon + 14, kMon + 16, kMon + 16));
  Gateway().DeleteChildBookings(10, 1, *Days({kMon + 14}), *Days({kMon + 16}));
  // The sections are bookings, waiting list, extra charges and activities. Charge rows don't show
  // their session type: the one left for child 10 is Late ASC's, as the ASC one went with its
  // booking.
  EXPECT_EQ(Snapshot(),
            Format("%d/1/11/1/-/1/;%d/2/10/1/-/1/;%d/1/10/1/-/1/;|%d/1/11;|"
                   "%d/10/1;%d/11/1;|%d/11/1;|",
                   kMon + 14, kMon + 14, kMon + 15, kMon + 16, kMon + 14, kMon + 14, kMon + 14));

  const std::unique_ptr<TIntegerList> none = Days({});
  // There is no booking on day 4, yet the call is refused: the marked week is checked for the day
  // asked, not for a booking found.
  ExpectRefused([&] { Gateway().DeleteChildBookings(10, 1, *Days({kMon + 4}), *none); },
                Format(LoadStr(64594), "10-Mar-24"));
  ExpectRefused([&] { Gateway().DeleteChildBookings(99, 1, *Days({kMon + 15}), *none); },
                "There is no child 99.");
  Script(std::string("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('") +
         test::kLiveUser + "', 'BlockBookings', 'Delete');");
  // Day 15 does hold a booking and lies outside the marked week, so the lockout is the only ground
  // for refusal. It was written after log on and must still take effect.
  ExpectRefused([&] { Gateway().DeleteChildBookings(10, 1, *Days({kMon + 15}), *none); },
                LoadStr(70062));
  // Turns the lockout of one action into one of the page's menu button, which refuses the same
  // deletion with a different message.
  Script("UPDATE UserLockouts SET Context = 'MainMenu', BlockedAction = 'btnBookings';");
  ExpectRefused([&] { Gateway().DeleteChildBookings(10, 1, *Days({kMon + 15}), *none); },
                "You are locked out of the Block Bookings page.");
}

}  // namespace
}  // namespace qb
