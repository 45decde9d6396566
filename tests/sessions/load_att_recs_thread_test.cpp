#include "sessions/load_att_recs_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "dataserver/payload.h"
#include "server/contracts/vy_data_server.h"
#include "server/gateway_fixture.h"
#include "session_children_fixture.h"

namespace qb {
namespace {

using test::SessionChildrenTest;

std::unique_ptr<TSession> SessionOf(int32_t date, int32_t type) {
  auto session = std::make_unique<TSession>();
  session->SessDate = date;
  session->SessTypeID = type;
  session->BookedCount = 99;
  session->WaitingCount = 99;
  return session;
}

class LoadAttRecsThreadTest : public SessionChildrenTest {
 protected:
  std::unique_ptr<TLoadAttRecsThread> Load(int32_t date, int32_t type) {
    auto thread = std::make_unique<TLoadAttRecsThread>(Gateway(), SessionOf(date, type), children_);
    thread->start();
    thread->wait();
    return thread;
  }

  TChildList children_;
};

TEST_F(LoadAttRecsThreadTest, AnEmptySessionGivesNoRecordsAndItsWaitingCount) {
  ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (45419, 1, 10);");
  ExecuteSQL("INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (45419, 1, 11);");
  auto thread = Load(45419, kType);
  ASSERT_FALSE(thread->Error) << thread->ErrorText;
  EXPECT_FALSE(thread->Stale);
  ASSERT_NE(thread->Records, nullptr);
  EXPECT_EQ(thread->Records->Count(), 0);
  EXPECT_EQ(thread->Session->BookedCount, 0);
  EXPECT_EQ(thread->Session->WaitingCount, 2);
}

TEST_F(LoadAttRecsThreadTest, BookingsWithTheirChildrenCountsAndExtraChargeSums) {
  ExecuteSQL(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, "
      "ISCaseDBID) VALUES (45418, 1, 10, 1, 26100, 32400, 3, 0);");
  for (const char* sql : {
           "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) "
           "VALUES (45418, 1, 12, 1, 2.5);",
           "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) "
           "VALUES (45418, 1, 12, 2, 4.25);",
           // A sum for a child without a booking at the session is passed over.
           "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) "
           "VALUES (45418, 1, 11, 1, 9);",
           "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) "
           "VALUES (45419, 1, 16, 1, 3);",
       }) {
    ExecuteSQL(sql);
  }
  children_.LoadChild(Gateway(), 12);
  TChildListRec* bob = children_.FindByChildID(12);
  auto thread = Load(kDate, kType);
  ASSERT_FALSE(thread->Error) << thread->ErrorText;
  const TAttendanceRecordList& records = *thread->Records;
  ASSERT_EQ(records.Count(), 3);
  EXPECT_EQ(thread->Session->BookedCount, 2) << "child 16's booking has Status 2";
  EXPECT_EQ(thread->Session->WaitingCount, 0);
  EXPECT_EQ(children_.Count(), 1) << "the page's list is changed only by the page";

  const TAttendanceRecord* amy = records.FindByChildID(10);
  ASSERT_NE(amy, nullptr);
  EXPECT_EQ(amy->Status, 1);
  EXPECT_EQ(amy->FromTime, 26100);
  EXPECT_EQ(amy->ToTime, 32400);
  EXPECT_EQ(amy->BkgType, 3);
  EXPECT_EQ(amy->ExtraCharges, Currency());
  ASSERT_NE(amy->Child, nullptr) << "a child missing from the list is loaded by id";
  EXPECT_EQ(amy->Child->Name, "Smith, Amy (Mary)");
  EXPECT_EQ(records.FindByChildID(12)->Child, bob);
  EXPECT_EQ(records.FindByChildID(12)->ExtraCharges, Currency::FromRaw(67500));
  const TAttendanceRecord* fay = records.FindByChildID(16);
  EXPECT_EQ(fay->Status, 2);
  EXPECT_EQ(fay->ISCaseDBID, 7);
  EXPECT_EQ(fay->ExtraCharges, Currency());

  const TChildListRec* loadedAmy = amy->Child;
  thread->AdoptLoadedChildren(children_);
  EXPECT_EQ(children_.Count(), 3);
  EXPECT_EQ(children_.FindByChildID(10), loadedAmy) << "records move, they are not copied";
  EXPECT_EQ(children_.FindByChildID(12), bob);
  thread.reset();
  EXPECT_EQ(children_.FindByChildID(16)->Name, "Booked, Fay");
}

TEST_F(LoadAttRecsThreadTest, AdoptingKeepsARecordThePageMeanwhileHolds) {
  auto thread = Load(kDate, kType);
  ASSERT_FALSE(thread->Error) << thread->ErrorText;
  children_.LoadChild(Gateway(), 16);
  TChildListRec* pageFay = children_.FindByChildID(16);
  thread->AdoptLoadedChildren(children_);
  EXPECT_EQ(children_.FindByChildID(16), pageFay);
  EXPECT_EQ(thread->Records->FindByChildID(16)->Child, pageFay);
  EXPECT_EQ(children_.Count(), 2);
}

TEST(LoadAttRecsThreadStaleTest, TerminatingDuringTheBookingsQueryStopsTheLoad) {
  std::atomic<TLoadAttRecsThread*> running{nullptr};
  test::GatewayFixture fixture([&running](const test::SoapCall&, const soap::Request&) {
    if (TLoadAttRecsThread* thread = running.load()) {
      thread->Terminate();
    }
    QueryResult result;
    for (const char* name : {"ChildID", "Status", "FromTime", "ToTime", "BkgType", "ISCaseDBID"}) {
      result.columns.push_back({name, FieldType::Integer});
    }
    std::vector<ResultValue>& row = result.rows.emplace_back();
    for (int64_t value : {5, 1, 0, 0, 1, 0}) {
      row.emplace_back(value);
    }
    return contracts::IVyDataServer::Get().GetRecordset.WriteReply(RecordsetPayload(result));
  });
  fixture.LogOn();
  TChildList children;
  auto thread =
      std::make_unique<TLoadAttRecsThread>(fixture.Gateway(), SessionOf(45418, 1), children);
  running = thread.get();
  thread->start();
  thread->wait();
  EXPECT_TRUE(thread->Stale);
  EXPECT_FALSE(thread->Error) << thread->ErrorText;
  EXPECT_EQ(fixture.Calls().size(), 1u) << "no child, extra-charge or waiting query";
  EXPECT_EQ(thread->Session->BookedCount, 1);
  running = nullptr;
}

TEST(LoadAttRecsThreadStaleTest, AFailureFreesTheRecordsAndKeepsTheMessage) {
  test::GatewayFixture fixture([](const test::SoapCall&, const soap::Request&) -> std::string {
    throw std::runtime_error("Session ended: Login As again");
  });
  fixture.LogOn();
  TChildList children;
  TLoadAttRecsThread thread(fixture.Gateway(), SessionOf(45418, 1), children);
  thread.start();
  thread.wait();
  EXPECT_TRUE(thread.Error);
  EXPECT_NE(thread.ErrorText.find("Login As"), std::string::npos) << thread.ErrorText;
  EXPECT_EQ(thread.Records, nullptr);
  EXPECT_FALSE(thread.Stale);
}

}  // namespace
}  // namespace qb
