// The attendance list's operations on the real data server: finding the
// session to show, a session's modification stamp, editing and deleting
// bookings, and the refusals of an edit, each of which changes no row.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/format.h"
#include "server/service_records.h"
#include "service_ops_fixture.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;
using test::ListOf;

// Expected results are given as days after this Monday: 2 is Wednesday, 4 Friday and 7 the next
// Monday.
const int32_t kListMonday = EncodeDayNo(2024, 3, 4);  // a Monday

class AttendanceDataServerTest : public test::LiveServerTest {
 protected:
  // The three bookings of Monday's type 2 differ on purpose: child 10 has status 5 with reason 4,
  // child 11 kind 2, and child 12 IS case 7. An edit that reaches a column or child it was not
  // given therefore shows. Child 10 is also booked in type 5 that day, which tells a deletion by
  // session from one by child and date.
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // Types 2 and 5 at site 1, type 3 at site 2. Sessions: Monday 2 and 5,
    // Wednesday 3, Friday 2 (roll marked), the next Monday 3 and 5.
    Script(Format(
        "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1), (2, "
        "'South', 2);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, StartTime, "
        "EndTime) VALUES (2, 'ASC', 1, 1, 54000, 64800), (3, 'LDC', 2, 4, 25200, 64800), (5, "
        "'BSC', 1, 2, 25200, 32400);"
        "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked) VALUES (%d, 2, 0), (%d, 5, 0), "
        "(%d, 3, 0), (%d, 2, 1), (%d, 3, 0), (%d, 5, 0);"
        "INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'Lee');"
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (10, 1, 'Ann', "
        "'Lee', -1), (11, 1, 'Bo', 'Lee', -1), (12, 1, 'Cy', 'Lee', -1);"
        "INSERT INTO ISCases (ISCaseDBID, ISCaseId) VALUES (7, 'IS-7');"
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
        "BkgType, ISCaseDBID, AdditAbsCode) VALUES (%d, 2, 10, 5, 54000, 64800, 1, 0, 4), (%d, 2, "
        "11, 1, 54000, 64800, 2, 0, 0), (%d, 2, 12, 1, 54000, 64800, 1, 7, 0), (%d, 5, 10, 1, "
        "25200, 32400, 1, 0, 0);"
        "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES "
        "(%d, 2, 10, 1, 5), (%d, 2, 11, 1, 5), (%d, 5, 10, 1, 5);"
        "INSERT INTO SessionActivityBookings (SessionDate, SessTypeID, ChildID, ActivityID) "
        "VALUES (%d, 2, 10, 1), (%d, 2, 11, 1);",
        kListMonday, kListMonday, kListMonday + 2, kListMonday + 4, kListMonday + 7,
        kListMonday + 7, kListMonday, kListMonday, kListMonday, kListMonday, kListMonday,
        kListMonday, kListMonday, kListMonday, kListMonday));
  }

  // Writes directly to the database. Tests also use it between cases to put rows back to a known
  // state.
  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }
  // The rows an edit or a deletion may change, as one text.
  std::string Snapshot() {
    // Bookings, extra charges and activity bookings follow one another, each table closed by "|".
    // Rows are sorted by their own text, so equal snapshots mean equal rows whatever order they
    // were written in. Joining with || gives null as soon as one part is null, so seeded bookings
    // need a value in every column listed here.
    auto service = Server().Services().Open(test::kLiveService);
    std::string all;
    for (const char* sql :
         {"SELECT SessionDate || '/' || SessTypeID || '/' || ChildID || '/' || Status || '/' || "
          "FromTime || '-' || ToTime || '/' || BkgType || '/' || ISCaseDBID || '/' || "
          "AdditAbsCode FROM Bookings ORDER BY 1",
          "SELECT SessionDate || '/' || SessTypeID || '/' || ChildID FROM ExtraCharges ORDER BY 1",
          "SELECT SessionDate || '/' || SessTypeID || '/' || ChildID FROM "
          "SessionActivityBookings ORDER BY 1"}) {
      SqliteStatement s = service->Db().Prepare(sql);
      while (s.Step()) {
        all += s.Text(0) + ";";
      }
      all += "|";
    }
    return all;
  }
  // The child's booking of Monday's type 2 as "Status/From-To/BkgType/
  // ISCaseDBID/AdditAbsCode".
  std::string Booking(int32_t childId) {
    // Child 10 starts as "5/54000-64800/1/0/4", that is status 5, 15:00 to 18:00 in seconds, kind
    // 1, no IS case and reason 4. A child without a booking gives "(none)", which no booking's
    // text can equal.
    auto service = Server().Services().Open(test::kLiveService);
    SqliteStatement s = service->Db().Prepare(
        "SELECT Status || '/' || FromTime || '-' || ToTime || '/' || BkgType || '/' || "
        "ISCaseDBID || '/' || AdditAbsCode FROM Bookings WHERE SessionDate = ? AND SessTypeID = "
        "2 AND ChildID = ?");
    s.Bind(1, static_cast<int64_t>(kListMonday)).Bind(2, static_cast<int64_t>(childId));
    return s.Step() ? s.Text(0) : "(none)";
  }
  // Edits Monday's type 2, the same session Booking() reads. The false keeps the children in the
  // order given, which matters where a refusal depends on a child in the middle.
  void Update(const std::string& settings, std::initializer_list<int32_t> children) {
    Gateway().UpdateBookingDetails(kListMonday, 2, settings, *ListOf(children, false));
  }
  // Turns a result into text relative to kListMonday, with "none" for a null pointer, so the
  // tables below can expect "no session" like any other answer.
  static std::string KeyOf(const std::unique_ptr<TSession>& session) {
    return session ? Format("%d/%d/%d/%d", session->SessDate - kListMonday, session->SessTypeID,
                            session->LocationID, session->RollMarked ? 1 : 0)
                   : "none";
  }
};

TEST_F(AttendanceDataServerTest, NavigationBetweenSessionDays) {
  struct Case {
    const char* op;
    int32_t date, type;
    const char* expected;  // day after kListMonday / type / site / roll marked
  };
  // Next and prev first pick the nearest day with any session and then the type on it: the same
  // type if it runs there, otherwise the lowest. From Friday with type 2 the next day is Monday
  // with 3 and 5, so 3 is chosen; with type 5 it stays 5. Find does not move: it answers with the
  // key asked for even where no session exists.
  const Case cases[] = {
      {"next", kListMonday, 5, "2/3/2/0"},      // the next day holding any session
      {"next", kListMonday + 2, 3, "4/2/1/1"},  // its type does not run there: the lowest
      {"next", kListMonday + 4, 5, "7/5/1/0"},  // the same type where it runs
      {"next", kListMonday + 4, 2, "7/3/2/0"},
      {"next", kListMonday + 7, 3, "none"},
      {"next", kListMonday - 30, 9, "0/2/1/0"},  // from a day without sessions
      {"prev", kListMonday + 7, 5, "4/2/1/1"},
      {"prev", kListMonday + 4, 5, "2/3/2/0"},
      {"prev", kListMonday + 2, 5, "0/5/1/0"},
      {"prev", kListMonday, 2, "none"},
      {"find", kListMonday + 4, 2, "4/2/1/1"},
      {"find", kListMonday + 1, 3, "1/3/2/0"},  // no session: the key, its type's site, not marked
      {"find", kListMonday + 1, 99, "1/99/0/0"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TSession> found;
    if (std::string(c.op) == "next") {
      found = Gateway().FindNextSession(c.date, c.type);
    } else if (std::string(c.op) == "prev") {
      found = Gateway().FindPrevSession(c.date, c.type);
    } else {
      found = Gateway().FindSession(c.date, c.type);
    }
    EXPECT_EQ(KeyOf(found), c.expected) << c.op << " " << c.date - kListMonday << "/" << c.type;
  }
  // A session that does not exist has stamp 0, the same answer SessLastModified gives for it.
  EXPECT_EQ(Gateway().FindSession(kListMonday + 1, 3)->SessLastModified, 0);
  // The types of a day come in ascending order, and a day without sessions gives an empty list.
  EXPECT_EQ(Gateway().GetSessTypesForDate(kListMonday)->GetCommaText(), "2, 5");
  EXPECT_EQ(Gateway().GetSessTypesForDate(kListMonday + 7)->GetCommaText(), "3, 5");
  EXPECT_EQ(Gateway().GetSessTypesForDate(kListMonday + 1)->Count(), 0);
}

TEST_F(AttendanceDataServerTest, FirstOfDateFromTheServersToday) {
  // Taken from the server's clock, because FirstOfDate measures against that. The cases below are
  // offsets from it and so hold on whatever day the test runs.
  const int32_t today = ServerDayNo();
  // The seeded sessions would be found as earlier days, so they have to go before the null result
  // can be tested.
  Script("DELETE FROM Sessions;");
  EXPECT_EQ(Gateway().FirstOfDate(), nullptr) << "no session at all";
  struct Case {
    // Today is preferred, then the earliest later day, and earlier days come last. With sessions
    // at -1, 2 and 6 the answer is day 2, although yesterday is nearer. On the chosen day the
    // lowest type wins, here 3 over 5.
    std::vector<std::pair<int, int>> sessions;  // day after today, type
    const char* expected;
  };
  const Case cases[] = {
      {{{-9, 3}, {-5, 5}, {-5, 3}}, "-5/3"},       // only earlier days: the latest, lowest type
      {{{-5, 3}, {0, 5}, {0, 2}, {3, 2}}, "0/2"},  // today
      {{{-1, 2}, {2, 5}, {2, 3}, {6, 2}}, "2/3"},  // the earliest later day
      {{{30, 2}}, "30/2"},
  };
  for (const Case& c : cases) {
    // Each case needs the table to itself; a session left over from the case before could be the
    // better match.
    Script("DELETE FROM Sessions;");
    for (const auto& [day, type] : c.sessions) {
      Script(Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, %d);", today + day,
                    type));
    }
    const std::unique_ptr<TSession> first = Gateway().FirstOfDate();
    // Ends the test on a null result, since the next line reads through the pointer.
    ASSERT_NE(first, nullptr) << c.expected;
    EXPECT_EQ(Format("%d/%d", first->SessDate - today, first->SessTypeID), c.expected);
  }
}

TEST_F(AttendanceDataServerTest, UpdateBookingDetailsAppliesTheSettings) {
  // ADDT with a reason and new times for two children; the third keeps its
  // booking.
  Update("Status = 5, AdditAbsCode = 2, FromTime = 55800, ToTime = 63000", {11, 12});
  // Child 11 keeps kind 2 and child 12 its IS case 7, because the settings named neither column.
  // Child 10 was not in the list and stays as seeded.
  EXPECT_EQ(Booking(11), "5/55800-63000/2/0/2");
  EXPECT_EQ(Booking(12), "5/55800-63000/1/7/2");
  EXPECT_EQ(Booking(10), "5/54000-64800/1/0/4");
  // Another status clears the reason; the IS case and kind change alone.
  Update("Status = 2", {10, 11});
  // Child 10 had reason 4, and the settings said nothing about it; moving to status 2 set it to 0.
  // Child 11 also loses its reason but keeps the times from the first edit.
  EXPECT_EQ(Booking(10), "2/54000-64800/1/0/0");
  EXPECT_EQ(Booking(11), "2/55800-63000/2/0/0");
  Update("BkgType = 3, ISCaseDBID = 7", {10});
  Update("ISCaseDBID = 0", {12});
  // Kind and IS case can change without touching the status. Child 12 shows the other half of the
  // rule: it is still at status 5, so its reason 2 survives an edit that leaves the status alone.
  EXPECT_EQ(Booking(10), "2/54000-64800/3/7/0");
  EXPECT_EQ(Booking(12), "5/55800-63000/1/0/2");
}

TEST_F(AttendanceDataServerTest, UpdateBookingDetailsRefusalsChangeNoRow) {
  struct Case {
    const char* settings;
    std::initializer_list<int32_t> children;
    // Looked for inside the fault text, not compared with all of it. For a setting that cannot be
    // read, it is the offending part in quotes.
    std::string fault;
  };
  // Settings are split at commas, so "Status = 1, Colour = 2" is refused for its second part
  // alone, and a column named twice for its second mention. A number too big for 32 bits is
  // refused as unreadable, while a readable one outside its range gets message 70301. In the last
  // case child 13 has no booking, and child 10, listed before it, must stay unchanged as well.
  const Case cases[] = {
      {"Status = 1; DELETE FROM Bookings", {10}, "\"Status = 1; DELETE FROM Bookings\""},
      {"Status = 1, Colour = 2", {10}, "\"Colour = 2\""},
      {"Status = 1, Status = 2", {10}, "\"Status = 2\""},
      {"Status = two", {10}, "\"Status = two\""},
      {"Status = 1 OR 1=1", {10}, "\"Status = 1 OR 1=1\""},
      {"Status", {10}, "\"Status\""},
      {"", {10}, "\"\""},
      {"Status = 99999999999", {10}, "\"Status = 99999999999\""},
      {"Status = 7", {10}, Format(LoadStr(70301), "Status", 7)},
      {"BkgType = 0", {10}, Format(LoadStr(70301), "BkgType", 0)},
      {"FromTime = 172801", {10}, Format(LoadStr(70301), "FromTime", 172801)},
      {"ToTime = -1", {10}, Format(LoadStr(70301), "ToTime", -1)},
      {"Status = 5, AdditAbsCode = 9", {10}, Format(LoadStr(70302), 9)},
      {"ISCaseDBID = 8", {10}, Format(LoadStr(70303), 8)},
      {"Status = 3", {10, 13, 11}, Format(LoadStr(70255), 13)},  // no booking there
  };
  for (const Case& c : cases) {
    const std::string before = Snapshot();
    const std::string fault = FaultOf([&] { Update(c.settings, c.children); });
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.settings << ": " << fault;
    EXPECT_EQ(Snapshot(), before) << c.settings;
  }
  // Child 11 is booked that Monday in type 2 but not in type 5, so the booking has to be looked up
  // by session and not by day.
  EXPECT_NE(FaultOf([&] {
              Gateway().UpdateBookingDetails(kListMonday, 5, "Status = 2", *ListOf({11}));
            }).find(Format(LoadStr(70255), 11)),
            std::string::npos)
      << "booked in another session of the day";
}

TEST_F(AttendanceDataServerTest, UpdateBookingDetailsRefusesBothLockOuts) {
  for (const char* lockout :
       {"'AttendanceList', 'BookingEdits'", "'MainMenu', 'btnAttendanceList'"}) {
    // The row of the previous round is removed first, so each lock-out is shown to be enough
    // alone. The lockout text supplies two quoted values, for Context and BlockedAction.
    Script(std::string("DELETE FROM UserLockouts; INSERT INTO UserLockouts (AppUser, Context, "
                       "BlockedAction) VALUES ('") +
           test::kLiveUser + "', " + lockout + ");");
    const std::string before = Snapshot();
    // Any fault will do here, since "(no fault)" is what FaultOf gives when the call went through.
    EXPECT_NE(FaultOf([&] { Update("Status = 2", {10}); }), "(no fault)") << lockout;
    EXPECT_EQ(Snapshot(), before) << lockout;
    Gateway().DeleteBooking(kListMonday, 5, 10);  // shared by several pages: no lock-out
    // Puts back the booking just deleted. Without it the second round's DeleteBooking would find
    // no booking for child 10 and fault.
    Script(
        Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, "
               "ToTime, BkgType, ISCaseDBID, AdditAbsCode) VALUES (%d, 5, 10, 1, 25200, 32400, "
               "1, 0, 0);",
               kListMonday));
  }
}

TEST_F(AttendanceDataServerTest, DeleteBookingTakesTheChildsRowsOfTheSession) {
  Gateway().DeleteBooking(kListMonday, 2, 10);
  // Child 10's rows of type 2 are gone from all three tables, while its booking and extra charge
  // in type 5 remain, as do the rows of children 11 and 12.
  EXPECT_EQ(Snapshot(),
            Format("%d/2/11/1/54000-64800/2/0/0;%d/2/12/1/54000-64800/1/7/0;%d/5/10/1/"
                   "25200-32400/1/0/0;|%d/2/11;%d/5/10;|%d/2/11;|",
                   kListMonday, kListMonday, kListMonday, kListMonday, kListMonday, kListMonday));
  const std::string before = Snapshot();
  // Deleting the same booking again is refused with message 70255 and the child's number; a
  // missing booking is not passed over in silence.
  EXPECT_NE(FaultOf([&] {
              Gateway().DeleteBooking(kListMonday, 2, 10);
            }).find(Format(LoadStr(70255), 10)),
            std::string::npos);
  // Child 11 is booked in type 2 on Monday but not on Wednesday, so the date has to match too.
  EXPECT_NE(FaultOf([&] { Gateway().DeleteBooking(kListMonday + 2, 2, 11); }), "(no fault)");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AttendanceDataServerTest, TheStampGrowsOnEveryWriteToTheSession) {
  // SessLastModified takes the type before the date, unlike the booking operations beside it. Both
  // are integers, so a swapped call would still compile.
  const auto stamp = [&] { return Gateway().SessLastModified(2, kListMonday); };
  const auto otherStamp = [&] { return Gateway().SessLastModified(3, kListMonday + 2); };
  EXPECT_EQ(Gateway().SessLastModified(2, kListMonday + 1), 0) << "no session there";
  struct Write {
    const char* what;
    std::function<void()> run;
  };
  const std::string day = std::to_string(kListMonday);
  // The list mixes gateway operations with plain SQL, because both routes must move the stamp. The
  // writes run in this order and lean on each other: child 12 is put on the waiting list before
  // being removed, and child 11's booking is edited before it is deleted.
  const Write writes[] = {
      {"roll marked by SQL",
       [&] {
         ExecuteSQL(
             "UPDATE Sessions SET Sessions.RollMarked = True\r\nWHERE "
             "(((Sessions.SessionDate)=" +
             day + ") AND ((Sessions.SessTypeID)=2));");
       }},
      {"booking edited", [&] { Update("Status = 2", {10}); }},
      {"booking by SQL",
       [&] {
         ExecuteSQL("UPDATE Bookings SET FromTime = 55000 WHERE SessionDate = " + day +
                    " AND SessTypeID = 2 AND ChildID = 11");
       }},
      {"booking added", [&] { Gateway().AddSessionBookings(kListMonday, 2, *ListOf({13})); }},
      {"waiting child",
       [&] {
         ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (" + day +
                    ", 2, 12)");
       }},
      {"waiting child removed",
       [&] { ExecuteSQL("DELETE FROM WaitingList WHERE SessionDate = " + day); }},
      {"extra charge",
       [&] {
         ExecuteSQL(
             "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, "
             "Amount) VALUES (" +
             day + ", 2, 12, 1, 3)");
       }},
      {"booking deleted", [&] { Gateway().DeleteBooking(kListMonday, 2, 11); }},
  };
  // Child 13 is needed by the "booking added" write. It is inserted before the first stamp is
  // read, so it has no part in the comparison.
  Script("INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (13, 1, 'Di', 'Lee');");
  int32_t last = stamp();
  const int32_t other = otherStamp();
  EXPECT_GT(last, 0);
  for (const Write& w : writes) {
    w.run();
    const int32_t now = stamp();
    // Compared with the stamp after the previous write, not with the starting one, so a single
    // write that leaves it unchanged is caught and named.
    EXPECT_GT(now, last) << w.what;
    last = now;
  }
  // Wednesday's session was in none of the writes, so its stamp must be exactly what it was.
  EXPECT_EQ(otherStamp(), other) << "another session's writes only";
  // The session records carry the same stamp as the separate call, whether the session is found
  // directly or by moving on from the day before.
  EXPECT_EQ(Gateway().FindSession(kListMonday, 2)->SessLastModified, last);
  EXPECT_EQ(Gateway().FindNextSession(kListMonday - 1, 2)->SessLastModified, last);
  // Wednesday's stamp has stood still while Monday's grew, yet one write takes it past Monday's
  // latest. A counter kept per session would have moved on from its own old value and could still
  // be behind.
  ExecuteSQL("UPDATE Sessions SET RollMarked = False WHERE SessTypeID = 3");
  EXPECT_GT(otherStamp(), last) << "one counter for the whole service";
}

}  // namespace
}  // namespace qb
