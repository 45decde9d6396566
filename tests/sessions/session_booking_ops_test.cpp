/*
 * Runs the session booking operations against a live server and checks what they return and which
 * rows they leave behind. SessionChildrenTest fills the tables before each test; a test then adds
 * the rows its case needs, calls the gateway and, where the call writes, reads Bookings or
 * WaitingList back through two query helpers. The refusal test goes a level lower and hands SOAP
 * requests to the server, because its malformed id texts could not be held in a TIntegerList.
 */
#include <gtest/gtest.h>

#include "core/integer_list.h"
#include "dataserver/data_server.h"
#include "platform/ado/recordset.h"
#include "platform/soap/soap_header.h"
#include "server/contracts/booking_services.h"
#include "server/vy_data_module.h"
#include "session_children_fixture.h"

namespace qb {
namespace {

using test::SessionChildrenTest;

// Written as *IdList({...}) in a call, the list is a temporary that lasts until the full
// expression ends, so it must not be referred to afterwards.
std::unique_ptr<TIntegerList> IdList(std::initializer_list<int32_t> values) {
  auto list = std::make_unique<TIntegerList>();
  for (int32_t v : values) {
    list->Add(v);
  }
  return list;
}

class SessionBookingOpsTest : public SessionChildrenTest {
 protected:
  // "child:status:from:to:type:iscase" of the session's bookings, by child.
  std::string Bookings(int32_t date, int32_t type) {
    auto rs = Gateway().GetRecordset(
        "SELECT ChildID, Status, FromTime, ToTime, BkgType, ISCaseDBID FROM Bookings WHERE "
        "SessionDate = " +
        std::to_string(date) + " AND SessTypeID = " + std::to_string(type) + " ORDER BY ChildID;");
    std::string text;
    for (; !rs->Eof(); rs->MoveNext()) {
      for (int i = 0; i < 6; ++i) {
        // A space follows each booking, the last one included, so expected texts end in a space;
        // without bookings the text is empty.
        text += std::to_string(rs->Fields()[i].AsInteger()) + (i < 5 ? ":" : " ");
      }
    }
    return text;
  }

  int32_t Waiting(int32_t date, int32_t type) {
    auto rs = Gateway().GetRecordset(
        "SELECT Count(*) FROM WaitingList WHERE SessionDate = " + std::to_string(date) +
        " AND SessTypeID = " + std::to_string(type) + ";");
    // Count(*) gives one row even when nothing matches, so no Eof check is needed.
    return rs->Fields()[0].AsInteger();
  }
};

// Type 3 starts at 32400, just where type 1 ends, and a shared end point is no overlap; that
// leaves type 2, from 28800 to 36000. A type is not reported as clashing with itself.
TEST_F(SessionBookingOpsTest, ClashingSessionsOverlapOnTheDayAndTouchingIsNoClash) {
  EXPECT_EQ(Gateway().GetClashingSessions(kDate, kType, 25200, 32400)->GetCommaText(), "2");
  // From type 2's view, types 1 and 3 overlap 8:00 to 10:00.
  EXPECT_EQ(Gateway().GetClashingSessions(kDate, 2, 28800, 36000)->GetCommaText(), "1, 3");
  // Type 4 has its only session on this next day, 30600 to 34200, so the date matters as well as
  // the times.
  EXPECT_EQ(Gateway().GetClashingSessions(kDate + 1, kType, 25200, 32400)->GetCommaText(), "4");
  EXPECT_EQ(Gateway().GetClashingSessions(kDate, kType, 0, 25200)->GetCommaText(), "");
}

TEST_F(SessionBookingOpsTest, OtherBookingsNameTheListedTypesTheChildIsBookedIn) {
  // With the fixture's type 2 booking this puts child 10 in both listed types, so the two names
  // come back joined by "and".
  ExecuteSQL(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, "
      "ISCaseDBID) VALUES (45418, 3, 10, 1, 32400, 39600, 1, 0);");
  EXPECT_EQ(Gateway().HasOtherBookings(10, kDate, *IdList({2, 3})), "Early Care and Late Start");
  EXPECT_EQ(Gateway().HasOtherBookings(10, kDate, *IdList({3})), "Late Start");
  EXPECT_EQ(Gateway().HasOtherBookings(11, kDate, *IdList({2, 3})), "");
  EXPECT_EQ(Gateway().HasOtherBookings(10, kDate + 1, *IdList({2, 3})), "");
}

TEST_F(SessionBookingOpsTest, RollsMarkedInTheRange) {
  // The days run one past the queried end: 45424 is marked but must stay out, while 45423, the end
  // itself, counts. 45422 is unmarked and splits the range; the fixture's session on 45418 is
  // unmarked too.
  for (int32_t day = kDate + 1; day <= kDate + 6; ++day) {
    ExecuteSQL("INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES (" +
               std::to_string(day) + ", 1, " + (day == kDate + 4 ? "False" : "True") + ", 1);");
  }
  EXPECT_EQ(Gateway().GetRollsMarked(kType, kDate, kDate + 5)->RangeText(), "45419..45421, 45423");
  EXPECT_EQ(Gateway().GetRollsMarked(2, kDate, kDate + 5)->Count(), 0);
}

TEST_F(SessionBookingOpsTest, MaxAttendExceededNamesTheLimitsPassed) {
  // Type 1 has one Status-1 booking (child 12; child 16's is Status 2).
  EXPECT_EQ(Gateway().MaxAttendExceeded(kDate, kType, 5), "") << "no maximum, no places";
  // A limit is broken only when bookings plus newcomers exceed it: 1 + 2 = 3 fits a maximum of 3,
  // 1 + 3 = 4 does not.
  ExecuteSQL("UPDATE SessionTypes SET MaxAttend = 3 WHERE SessTypeID = 1;");
  EXPECT_EQ(Gateway().MaxAttendExceeded(kDate, kType, 2), "");
  EXPECT_EQ(Gateway().MaxAttendExceeded(kDate, kType, 3),
            "This session already has 1 bookings and allows at most 3 attendees;\r\nadding 3 more "
            "will exceed that maximum.");
  // Places count every session type of site 1 and care type 2 (type 3 too).
  ExecuteSQL("INSERT INTO Funding (LocationID, CareType, Places) VALUES (1, 2, 3);");
  ExecuteSQL(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, "
      "ISCaseDBID) VALUES (45418, 3, 11, 1, 32400, 39600, 1, 0);");
  // Types 1 and 3 now hold 2 Status-1 bookings between them: adding 1 just fills the 3 places,
  // adding 3 makes 5. Those 3 also break the type's own maximum, so both messages come back in one
  // text.
  EXPECT_EQ(Gateway().MaxAttendExceeded(kDate, kType, 1), "");
  const std::string both = Gateway().MaxAttendExceeded(kDate, kType, 3);
  EXPECT_NE(both.find("at most 3 attendees"), std::string::npos) << both;
  EXPECT_NE(both.find("already have 2 bookings on this\r\nday and the funding approval has 3 "
                      "places; adding 3 more"),
            std::string::npos)
      << both;
  EXPECT_THROW(Gateway().MaxAttendExceeded(kDate, 99, 1), std::exception);
}

TEST_F(SessionBookingOpsTest, AddSessionBookingsBooksMovesWaitingChildrenAndKeepsExistingOnes) {
  ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (45418, 1, 11);");
  ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (45418, 2, 11);");
  // Child 16 is booked already and keeps its Status 2 and ISCaseDBID 7. Children 11 and 13 get
  // Status 1, the session type's times, BkgType 2 and ISCaseDBID 0.
  Gateway().AddSessionBookings(kDate, kType, *IdList({16, 11, 13}));
  EXPECT_EQ(Bookings(kDate, kType),
            "11:1:25200:32400:2:0 12:1:25200:32400:1:0 13:1:25200:32400:2:0 "
            "16:2:25200:32400:2:7 ");
  EXPECT_EQ(Waiting(kDate, kType), 0);
  EXPECT_EQ(Waiting(kDate, 2), 1) << "only the session's own waiting entry goes";
}

TEST_F(SessionBookingOpsTest, AddSessionBookingsRefusesAndWritesNothing) {
  const std::string before = Bookings(kDate, kType);
  const struct {
    const char* what;
    int32_t date, type;
    std::string ids;
    const char* fault;
  } cases[] = {
      {"no session that day", kDate + 1, kType, "11", "There is no Before School session on"},
      {"unknown session type", kDate, 99, "11", "There is no session type 99."},
      {"unknown child", kDate, kType, "11, 999", "There is no child 999."},
      {"not a list of ids", kDate, kType, "11; DELETE FROM Child", "cannot be read"},
      {"a range", kDate, kType, "11..13", "cannot be read"},
  };
  const auto& op = contracts::IBookingServices::Get().AddSessionBookings;
  // In "11, 999" the first child is valid, so the unchanged bookings checked after the loop show
  // that one bad id stops the whole call.
  for (const auto& c : cases) {
    const std::string request =
        op.WriteRequest(soap::HeaderFor(op.Info(), {test::kLiveService, Gateway().SessionID()}),
                        c.date, c.type, c.ids);
    const SoapAnswer answer = Server().Handle("IBookingServices", request);
    EXPECT_EQ(answer.status, 500) << c.what;
    EXPECT_NE(answer.body.find(c.fault), std::string::npos) << c.what << ": " << answer.body;
  }
  EXPECT_EQ(Bookings(kDate, kType), before);
  // The fixture inserts seven children; the count shows that the DELETE in the id text did not
  // run.
  EXPECT_EQ(Gateway().GetRecordset("SELECT Count(*) FROM Child;")->Fields()[0].AsInteger(), 7);
}

TEST_F(SessionBookingOpsTest, AddSessionBookingsRefusesALockedOutUser) {
  for (const char* lockout : {"('anna', 'MainMenu', 'btnAttendanceList')",
                              "('anna', 'AttendanceList', 'BookingEdits')"}) {
    // The table is emptied each time, so either lockout must be enough by itself to refuse the
    // call.
    ExecuteSQL("DELETE FROM UserLockouts;");
    ExecuteSQL(std::string("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ") +
               lockout + ";");
    EXPECT_THROW(Gateway().AddSessionBookings(kDate, kType, *IdList({11})), std::exception)
        << lockout;
  }
  ExecuteSQL("DELETE FROM UserLockouts;");
  // A lockout of another action in the same context does not stop bookings.
  ExecuteSQL(
      "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', "
      "'AttendanceList', 'AttListDeletions');");
  Gateway().AddSessionBookings(kDate, kType, *IdList({11}));
  EXPECT_NE(Bookings(kDate, kType).find("11:1:"), std::string::npos);
}

}  // namespace
}  // namespace qb
