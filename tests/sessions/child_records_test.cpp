// Child records, their loaders and the bookings page's two child loads
// against the stand-in data server.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/child_loads.h"
#include "sessions/child_records.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

class ChildRecordsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // Children 1 and 2 share a name in different families (parent 2 has no
    // first name); 3 has no surname and a long first name; 4 has a long
    // surname and is inactive; 5 is at site 2 only.
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'South', 'STH', 2);");
    ExecuteSQL(
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia'), (2, "
        "'Lee', Null), (3, 'Ng', 'Tom');");
    ExecuteSQL(
        "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active, DuplicateName) VALUES "
        "(1, 1, 'Ann', 'Lee', True, True), (2, 2, 'Ann', 'Lee', True, True), (3, 3, "
        "'Bartholomew-Alexander', Null, True, 0), (4, 3, 'Al', '" +
        std::string(60, 's') + "', 0, 0), (5, 3, 'Cy', 'Ng', True, 0);");
    // Only children 1 and 5 get a site row. 2, 3 and 4 have none, which keeps them out of a
    // one-site load yet opens every site to child 3's parameters.
    ExecuteSQL("INSERT INTO ChildLocations (ChildID, LocationID) VALUES (5, 2), (1, 1);");
  }

  // Names in list order, with " *" behind those still flagged as duplicates.
  static std::vector<std::string> Names(const TChildRecordList& list) {
    std::vector<std::string> names;
    for (const TChildRecord* rec : list) {
      names.push_back(rec->Name + (rec->DuplicateName ? " *" : ""));
    }
    return names;
  }

  // Runs a load to its end in this thread.
  static void RunToEnd(TLoadThread& thread) {
    QEventLoop loop;
    // Connected before the start, so that even a load that finishes at once ends the loop. The
    // results stay in the thread object until the caller runs Apply.
    QObject::connect(&thread, &TLoadThread::finished, &loop, &QEventLoop::quit);
    thread.start();
    loop.exec();
  }
};

TEST_F(ChildRecordsTest, TheLoadersNamesAndDuplicates) {
  const std::string s50(50, 's');
  TChildRecordList all;
  LoadAllChildRecords(Gateway(), all);
  // This loader cuts the first name to 15 characters ("Bartholomew-Ale") and leaves the 60-letter
  // surname whole. A missing surname gives an empty part before the comma, not a placeholder.
  EXPECT_EQ(Names(all),
            (std::vector<std::string>{"Lee, Ann (Mia)", "Lee, Ann *", ", Bartholomew-Ale",
                                      std::string(60, 's') + ", Al", "Ng, Cy"}));
  EXPECT_FALSE(all[3]->Active);

  TChildRecordList active;
  LoadActiveChildRecords(Gateway(), active, 0);
  EXPECT_EQ(Names(active), (std::vector<std::string>{"Lee, Ann (Mia)", "Lee, Ann *",
                                                     ", Bartholomew-Alexander", "Ng, Cy"}));
  TChildRecordList site;
  LoadActiveChildRecords(Gateway(), site, 2);
  EXPECT_EQ(Names(site), (std::vector<std::string>{"Ng, Cy"}));
  EXPECT_TRUE(site[0]->Active);

  TChildRecordList one;
  // The single-child loader names differently again: a placeholder for the missing surname, and a
  // surname cut to 50 letters.
  EXPECT_EQ(LoadChildRecord(Gateway(), one, 3)->Name, "<no last name>, Bartholomew-Alexander");
  EXPECT_EQ(LoadChildRecord(Gateway(), one, 4)->Name, s50 + ", Al");
  EXPECT_EQ(LoadChildRecord(Gateway(), one, 2)->Name, "Lee, Ann");
  EXPECT_TRUE(FindChildRecord(one, 2)->DuplicateName) << "the parent has no first name";
  EXPECT_EQ(LoadChildRecord(Gateway(), one, 1)->Name, "Lee, Ann (Mia)");
  EXPECT_EQ(LoadChildRecord(Gateway(), one, 42), nullptr);
  EXPECT_EQ(one.Count(), 4);
  // Child 4 was loaded second but sits last of four, so positions do not follow the order of
  // loading.
  EXPECT_EQ(IndexOfChildRecord(one, 4), 3);
  EXPECT_EQ(IndexOfChildRecord(one, 42), -1);

  one.SetUnique(true);
  TChildRecord* listed = FindChildRecord(one, 3);
  EXPECT_EQ(LoadChildRecord(Gateway(), one, 3), listed) << "the record already listed";
  EXPECT_EQ(one.Count(), 4);
}

TEST_F(ChildRecordsTest, ParametersOfAChild) {
  ExecuteSQL(
      "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (7, 'ASC', "
      "1, 1), (3, 'LDC', 2, 4), (9, 'VAC', 1, 3);");
  ExecuteSQL(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (45000, 7, "
      "3, 1, 1), (45001, 7, 3, 1, 1), (45000, 3, 3, 1, 2), (45000, 9, 5, 1, 1);");
  // For child 3 at site 1 in care type 1 the weeks are 45004, 45011, 45018 (cancelled) and 45025
  // (status 0). The last two do not count, so the latest is 45011.
  ExecuteSQL(
      "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
      "Cancelled) VALUES (3, 1, 1, 45004, 3, 0), (3, 1, 1, 45011, 1, 0), (3, 1, 1, 45018, 3, -1), "
      "(3, 1, 1, 45025, 0, 0), (3, 2, 4, 44997, 3, 0), (5, 1, 1, 45100, 3, 0);");
  TChildRecordList list;
  LoadActiveChildRecords(Gateway(), list, 0);
  TChildRecord& rec = *FindChildRecord(list, 3);
  TChildParametersThread load(Gateway(), 3);
  RunToEnd(load);
  ASSERT_FALSE(load.Error) << load.ErrorText;
  load.Apply(rec);
  EXPECT_TRUE(rec.ParamsLoaded);
  EXPECT_EQ(rec.Locations.GetCommaText(), "1, 2") << "no ChildLocations row: every site";
  // Type 7 was booked on two days and is listed once.
  EXPECT_EQ(rec.BookedSessTypes.GetCommaText(), "3, 7");
  EXPECT_EQ(GetMaxAttWeek(rec, 1, 1), 45011) << "any status but 0, not cancelled";
  EXPECT_EQ(GetMaxAttWeek(rec, 2, 4), 44997);
  // No attendance at that site and care type gives 0.
  EXPECT_EQ(GetMaxAttWeek(rec, 1, 3), 0);

  // A second load adds to what the record holds.
  TChildRecord& cy = *FindChildRecord(list, 5);
  // Site 1 is put in by hand and the load finds site 2; "1, 2" shows Apply merging rather than
  // replacing.
  cy.Locations.Add(1);
  TChildParametersThread again(Gateway(), 5);
  RunToEnd(again);
  again.Apply(cy);
  EXPECT_EQ(cy.Locations.GetCommaText(), "1, 2");
  EXPECT_EQ(cy.BookedSessTypes.GetCommaText(), "9");

  // Both children have an enrolment, so the flag hangs on CCRMethodID and not on a row being
  // there.
  ExecuteSQL("INSERT INTO Enrolments (ChildID, CCRMethodID) VALUES (3, 1), (5, 2);");
  LoadHasCCR(Gateway(), rec);
  LoadHasCCR(Gateway(), cy);
  EXPECT_TRUE(rec.HasCCR);
  EXPECT_FALSE(cy.HasCCR);
}

TEST(BookingKinds, LaterListsWinAndDaysWithoutABoxMarkNothing) {
  const int32_t mon = EncodeDayNo(2025, 3, 3);
  const std::vector<int32_t> boxes = {mon, mon + 1, mon + 2, mon + 3, mon + 4, mon + 7};
  TIntegerList waiting, permanent, casual;
  waiting.AddRangeText(Format("%d, %d", mon, mon + 5));  // a Saturday
  permanent.AddRangeText(Format("%d..%d", mon + 1, mon + 3));
  casual.AddRangeText(Format("%d, %d..%d", mon - 3, mon + 3, mon + 7));
  // One kind per box: 0 waiting, 1 permanent, 2 casual. mon + 3 is in both the permanent and the
  // casual list and comes out 2; mon - 3 and mon + 5 have no box and so no effect.
  EXPECT_EQ(BookingKinds(boxes, waiting, permanent, casual), (std::vector<int>{0, 1, 1, 2, 2, 2}));
}

TEST_F(ChildRecordsTest, ChildBookingsMarkTheBoxes) {
  const int32_t mon = EncodeDayNo(2025, 3, 3);
  ExecuteSQL(Format(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (%d, 7, 1, "
      "1, 1), (%d, 7, 1, 1, 3), (%d, 8, 1, 1, 1);",
      mon + 1, mon + 2, mon + 3));
  ExecuteSQL(Format("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%d, 7, 1);",
                    mon + 4));
  std::vector<TBookingBox> boxes(5);
  std::vector<TBookingBox*> refs;
  for (int i = 0; i < 5; ++i) {
    boxes[i].Date = mon + i;
    boxes[i].Booked = true;  // a mark of an earlier child
    // The thread works on pointers into boxes, which must therefore keep its size until Apply has
    // run.
    refs.push_back(&boxes[i]);
  }
  TChildBookingsThread load(Gateway(), 1, 7, 2025, refs);
  RunToEnd(load);
  ASSERT_FALSE(load.Error) << load.ErrorText;
  load.Apply();
  std::vector<std::string> marks;
  for (const TBookingBox& box : boxes) {
    marks.push_back(box.Booked ? std::to_string(box.BkgType) : "-");
  }
  // In order: no booking, so the old mark is cleared; BkgType 1 gives 1; BkgType 3 gives 2; the
  // booking of session type 8 is not this load's; a waiting day counts as booked with kind 0.
  EXPECT_EQ(marks, (std::vector<std::string>{"-", "1", "2", "-", "0"}));
}

}  // namespace
}  // namespace qb
