// The session types list, the calendar loads and the SQL texts of the
// sessions page against the stand-in data server.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <memory>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/sess_type_list.h"
#include "sessions/session_dates_thread.h"
#include "sessions/term_dates_thread.h"
#include "sessions/ui/year_calendar_frame.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

// Loads session types, term dates and session dates through the gateway and runs the page's stored
// SQL texts against rows inserted beforehand. A calendar load works in two steps: RunLoad starts
// the thread and waits for its end in a local event loop, then Apply puts the result on the day
// boxes. The boxes belong to the test and the thread gets plain pointers, so they must outlive it.
// Day numbers in rows and expectations come from the same 2025 helper, which keeps the two in
// step.
int32_t D(int month, int day) {
  return EncodeDayNo(2025, month, day);
}

class SessionLoadsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'Day', 'DAY', 2);");
    // The types differ on purpose: 9 has care type 0 with an approval, while 4 has no name and a
    // care type without an approval.
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "PromptShortStay, StartTime, EndTime, AllowPubHolSessions) VALUES "
        "(7, 'ASC North', 1, 1, 20, 0, 54000, 64800, 0), "
        "(3, 'Long Day', 2, 4, 30, -1, 27000, 64800, -1), "
        "(9, 'Registered', 1, 0, 0, 0, 0, 0, 0), "
        "(4, Null, 2, 5, 0, 0, 0, 0, 0);");
    ExecuteSQL(
        "INSERT INTO Funding (LocationID, CareType, ApprovalDate, Places, EndDate) VALUES "
        "(1, 1, " +
        std::to_string(D(1, 6)) + ", 15, 0), (2, 4, " + std::to_string(D(1, 1)) + ", 25, " +
        std::to_string(D(12, 31)) + "), (1, 0, 44000, 3, 45000);");
    // For site 1 and care type 1 the weeks ending 9, 16 and 23 March have status 3, status 2, and
    // status 3 but cancelled. Only the first counts, though it is the earliest.
    ExecuteSQL(
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
        "Cancelled) VALUES (1, 1, 1, " +
        std::to_string(D(3, 9)) + ", 3, 0), (1, 1, 1, " + std::to_string(D(3, 16)) +
        ", 2, 0), (1, 1, 1, " + std::to_string(D(3, 23)) + ", 3, -1), (2, 2, 5, " +
        std::to_string(D(4, 6)) + ", 3, 0);");
  }
};

TEST_F(SessionLoadsTest, SessionTypesJoinTheirApprovals) {
  TSessTypeList list;
  // With true the load also fills in the latest marked week; the plain load at the end leaves it
  // at 0 for the same type.
  list.Load(Gateway(), true);
  ASSERT_EQ(list.Count(), 4);
  const TSessType* asc = list.FindByID(7);
  ASSERT_NE(asc, nullptr);
  EXPECT_EQ(asc->SessionType, "ASC North");
  EXPECT_EQ(asc->MaxAttend, 20);
  EXPECT_EQ(asc->StartTime, 54000);
  EXPECT_TRUE(asc->Funded);
  EXPECT_EQ(asc->ApprovalDate, D(1, 6));
  EXPECT_EQ(asc->Places, 15);
  EXPECT_EQ(asc->ApprovalEndDate, 0);
  // Status 2 and cancelled records are not marked weeks.
  EXPECT_EQ(asc->MaxMarkedWeek, D(3, 9));

  const TSessType* ldc = list.FindByID(3);
  EXPECT_TRUE(ldc->PromptShortStay);
  EXPECT_TRUE(ldc->AllowPubHolSessions);
  EXPECT_EQ(ldc->ApprovalEndDate, D(12, 31));
  EXPECT_EQ(ldc->MaxMarkedWeek, 0);  // no marked record for its site and care type

  // Care type 0: not funded, but the approval's fields are copied.
  const TSessType* reg = list.FindByID(9);
  EXPECT_FALSE(reg->Funded);
  EXPECT_EQ(reg->ApprovalDate, 44000);
  EXPECT_EQ(reg->Places, 3);
  EXPECT_EQ(reg->ApprovalEndDate, 45000);

  const TSessType* occ = list.FindByID(4);
  // A Null name is read as an empty text.
  EXPECT_EQ(occ->SessionType, "");
  EXPECT_FALSE(occ->Funded);  // no Funding row
  EXPECT_EQ(occ->ApprovalDate, 0);
  EXPECT_EQ(occ->Places, 0);
  EXPECT_EQ(occ->MaxMarkedWeek, D(4, 6));  // marked weeks need no approval

  TSessTypeList plain;
  plain.Load(Gateway(), false);
  EXPECT_EQ(plain.FindByID(7)->MaxMarkedWeek, 0);
  // An unknown id gives a null pointer, which callers have to check.
  EXPECT_EQ(plain.FindByID(12), nullptr);
}

TEST_F(SessionLoadsTest, FindByIDKeepsTheSiteOrder) {
  TSessTypeList list;
  list.Load(Gateway(), false);
  // Site 1's types 7 and 9 come before site 2's 3 and 4. A lookup that left the list sorted by id
  // would give 3, 4, 7, 9 instead.
  list.SetCompare(TSessTypeList::CompareBySite);
  EXPECT_EQ(list.FindByID(3)->SessTypeID, 3);
  EXPECT_EQ(list.FindByID(9)->SessTypeID, 9);
  std::vector<int32_t> order;
  for (const TSessType* type : list) {
    order.push_back(type->SessTypeID);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{7, 9, 3, 4}));
}

TEST_F(SessionLoadsTest, LongNamesAreCut) {
  ExecuteSQL("UPDATE SessionTypes SET SessionType = '" + std::string(40, 'x') +
             "' WHERE SessTypeID = 9;");
  TSessTypeList list;
  list.Load(Gateway(), false);
  EXPECT_EQ(list.FindByID(9)->SessionType, std::string(31, 'x'));
  // "Café " is five characters in six bytes; 26 of the y's bring it to 31 characters and 32 bytes,
  // so the cut never splits a character.
  EXPECT_EQ(SessTypeName("Caf\xC3\xA9 " + std::string(40, 'y')).size(), 32u);  // 31 + one 2-byte
}

// Runs a load to its end in this thread.
void RunLoad(TLoadThread& thread) {
  QEventLoop loop;
  // Connected before the start, so that a load that ends at once still ends the loop.
  QObject::connect(&thread, &TLoadThread::finished, &loop, &QEventLoop::quit);
  thread.start();
  loop.exec();
  // The signal may arrive just before the thread has ended. After this wait the caller can read
  // its results and destroy it.
  thread.wait();
}

// 260 days from the first Monday of 2025, as a calendar page holds them.
std::vector<std::unique_ptr<TSessionBox>> YearOfBoxes() {
  std::vector<std::unique_ptr<TSessionBox>> boxes;
  const int32_t monday = TYearCalendarFrame::FirstMondayOf(2025);
  for (int i = 0; i < TYearCalendarFrame::kBoxCount; ++i) {
    auto box = std::make_unique<TSessionBox>();
    // Five boxes make a week and the weekend is skipped: box 7 is in the second week, column 2, so
    // its date is the first Monday plus 9, a Wednesday.
    box->Date = monday + 7 * (i / 5) + i % 5;
    box->Column = i % 5;
    boxes.push_back(std::move(box));
  }
  return boxes;
}

// T is the box type itself or a base of it, as each load asks for its own pointer type. The boxes
// stay owned by the vector passed in.
template <class T>
std::vector<T*> Pointers(const std::vector<std::unique_ptr<TSessionBox>>& boxes) {
  std::vector<T*> result;
  for (const auto& box : boxes) {
    result.push_back(box.get());
  }
  return result;
}

TSessionBox& Box(const std::vector<std::unique_ptr<TSessionBox>>& boxes, int32_t date) {
  for (const auto& box : boxes) {
    if (box->Date == date) {
      return *box;
    }
  }
  // Weekend days have no box, so a wrong date ends the test here instead of returning a reference
  // to nothing.
  throw std::runtime_error("no box for that date");
}

TEST_F(SessionLoadsTest, TermsBreaksAndPeriodsMarkTheirDays) {
  // Type X covers the whole year and must not mark terms: 31 January lies within it but before the
  // first term, and is expected unmarked.
  ExecuteSQL(
      "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES "
      "('T', 2025, 1, " +
      std::to_string(D(2, 3)) + ", " + std::to_string(D(4, 4)) + "), ('B', 2025, 1, " +
      std::to_string(D(4, 7)) + ", " + std::to_string(D(4, 18)) + "), ('P', 2025, 1, " +
      std::to_string(D(1, 1)) + ", " + std::to_string(D(3, 31)) + "), ('X', 2025, 1, " +
      std::to_string(D(1, 1)) + ", " + std::to_string(D(12, 31)) + "), ('T', 2024, 4, " +
      std::to_string(EncodeDayNo(2024, 10, 7)) + ", " + std::to_string(EncodeDayNo(2024, 12, 20)) +
      ");");
  auto boxes = YearOfBoxes();
  Box(boxes, D(6, 2)).InTerm = true;  // stale marks go
  TTermDatesThread thread(Gateway(), 2025, Pointers<TSessionBox>(boxes));
  RunLoad(thread);
  ASSERT_FALSE(thread.Error) << thread.ErrorText;
  thread.Apply();
  EXPECT_TRUE(Box(boxes, D(2, 3)).InTerm);
  // Last days are included: the term still holds 4 April, and the period holds 31 March but not 1
  // April.
  EXPECT_TRUE(Box(boxes, D(4, 4)).InTerm);
  EXPECT_FALSE(Box(boxes, D(4, 7)).InTerm);
  EXPECT_TRUE(Box(boxes, D(4, 7)).InBreak);
  EXPECT_FALSE(Box(boxes, D(6, 2)).InTerm);
  EXPECT_TRUE(Box(boxes, D(3, 31)).InPeriod);
  EXPECT_FALSE(Box(boxes, D(4, 1)).InPeriod);
  EXPECT_FALSE(Box(boxes, D(1, 31)).InTerm);
}

TEST_F(SessionLoadsTest, NoSessionTypeClearsTheDaysWithoutAsking) {
  auto boxes = YearOfBoxes();
  // The reference stays valid through the load, since each box is allocated on its own and the
  // vector is not changed.
  TSessionBox& day = Box(boxes, D(3, 3));
  day.HasSession = true;
  day.BookedCount = 4;
  day.HasWaiting = true;
  day.FundingReached = true;
  // Logged off: any call would fail the load.
  ExecuteSQL("DELETE FROM SessionTypes WHERE SessTypeID = 4;");
  // This must come after the delete above, which still needs the session.
  Gateway().SetSessionID(0);
  TSessionDatesThread thread(Gateway(), 0, 2025, nullptr, Pointers<TBookingBox>(boxes));
  RunLoad(thread);
  EXPECT_FALSE(thread.Error) << thread.ErrorText;
  thread.Apply();
  EXPECT_FALSE(day.HasSession);
  EXPECT_EQ(day.BookedCount, 0);
  EXPECT_FALSE(day.HasWaiting);
  EXPECT_TRUE(day.FundingReached);  // left as it was without a type
}

TEST_F(SessionLoadsTest, SqlTextsRunWithTheColumnsRead) {
  ExecuteSQL(
      "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES "
      "('T', 2025, 1, 100, 200), ('T', 2025, 2, 300, 400), ('B', 2025, 1, 201, 299);");
  // Day 150 has three bookings, one of them with status 0, and is expected to count 2. Day 999
  // lies outside the range asked for.
  ExecuteSQL(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES "
      "(150, 7, 1, 1), (150, 7, 2, 1), (150, 7, 3, 0), (151, 7, 1, 1), (999, 7, 1, 1);");
  ExecuteSQL(
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (150, 7, 5), "
      "(150, 7, 6), (152, 3, 5);");

  // One row per period type, spanning its first start to its last end: the two terms 100 to 200
  // and 300 to 400 become 100 to 400.
  auto ranges = Gateway().GetRecordset(LoadStr(64964));
  std::map<std::string, std::pair<int, int>> byType;
  for (; !ranges->Eof(); ranges->MoveNext()) {
    byType[ranges->Fields()[0].AsString()] = {ranges->Fields()[1].AsInteger(),
                                              ranges->Fields()[2].AsInteger()};
  }
  EXPECT_EQ(byType["T"], std::make_pair(100, 400));
  EXPECT_EQ(byType["B"], std::make_pair(201, 299));

  // The end of the range goes in first. A span belongs when it starts by 250 and ends at 150 or
  // later, which holds for 100 to 200 and 201 to 299 but not for 300 to 400.
  auto spans = Gateway().GetRecordset(Format(LoadStr(64965), 250, 150));
  int spanCount = 0;
  for (; !spans->Eof(); spans->MoveNext(), ++spanCount) {
    EXPECT_GE(250, spans->Fields()[1].AsInteger());
    EXPECT_LE(150, spans->Fields()[2].AsInteger());
  }
  EXPECT_EQ(spanCount, 2);

  auto counts = Gateway().GetRecordset(Format(LoadStr(64978), 7, 100, 200));
  std::map<int, int> booked;
  for (; !counts->Eof(); counts->MoveNext()) {
    booked[counts->Fields()[0].AsInteger()] = counts->Fields()[1].AsInteger();
  }
  EXPECT_EQ(booked, (std::map<int, int>{{150, 2}, {151, 1}}));

  // The session type comes last here but first in the bookings count above. Two children waiting
  // on day 150 give a single row.
  auto waiting = Gateway().GetRecordset(Format(LoadStr(64979), 100, 200, 7));
  ASSERT_FALSE(waiting->Eof());
  EXPECT_EQ(waiting->Fields()[0].AsInteger(), 150);
  waiting->MoveNext();
  EXPECT_TRUE(waiting->Eof());

  auto funding = Gateway().GetRecordset(LoadStr(64970));
  EXPECT_EQ(funding->Fields().Count(), 5);

  // With no matching record the query still returns one row, whose value is Null, so a reader must
  // test for that and not for the end.
  auto marked = Gateway().GetRecordset(Format(LoadStr(64981), 2, 4));
  EXPECT_TRUE(marked->Fields()[0].IsNull());

  // The type gets a session first, so the delete is tried on a type that has one.
  ExecuteSQL("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (150, 4);");
  Gateway().ExecuteSQL(Format(LoadStr(64696), 4));
  auto left = Gateway().GetRecordset("SELECT SessTypeID FROM SessionTypes WHERE SessTypeID = 4;");
  EXPECT_TRUE(left->Eof());
}

}  // namespace
}  // namespace qb
