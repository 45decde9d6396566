// The data server's operations behind the CCMS tasks list: a week's
// unmarked rolls, whether an approval operates in a week (asked of the
// simulated CCMS, with its refusals and timeout), the outbox of messages
// CCMS has for the service, and the IS case claim statuses the list names.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "support/live_server.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

constexpr int32_t kMonday = 45999;  // 8 December 2025, week 0
constexpr int32_t kSunday = kMonday + 6;

std::string N(int64_t value) {
  return std::to_string(value);
}
int32_t WeekEnd(int week) {
  return kSunday + 7 * week;
}

// Approvals at site 1: before/after school care (1) runs weekdays in weeks
// 0, 2 and 3 (week 1 is a holiday), with an accepted closure from week 2's
// Monday, a submitted reopening from its Tuesday and an accepted one from
// week 3's Wednesday; vacation care (3) runs weekdays in week 1 only; long
// day care (4) runs Thursdays and ends on week 3's Wednesday. Site 2's long
// day care has no CCMS login. Every roll of weeks 0 and 1 is marked except
// week 0's Tuesday of before/after school care.
void Seed(ServiceDatabase& db) {
  db.Execute(
      "INSERT INTO Funding (LocationID, CareType, CCMSLoginName, CCMSPassword, EndDate) VALUES "
      "(1, 1, 'svc', 'pw', 0), (1, 3, 'svc', 'pw', NULL), (1, 4, 'svc', 'pw', " +
      N(kMonday + 23) + "), (2, 4, NULL, NULL, 0)");
  db.Execute(
      "INSERT INTO SessionTypes (SessTypeID, LocationID, CareType) VALUES (1, 1, 1), (2, 1, 3), "
      "(3, 1, 4), (4, 2, 4)");
  auto weekdays = [&db](int sessType, int week) {
    for (int day = 0; day < 5; ++day) {
      db.Execute("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" +
                 N(kMonday + 7 * week + day) + ", " + N(sessType) + ")");
    }
  };
  for (int week : {0, 2, 3}) {
    weekdays(1, week);
  }
  weekdays(2, 1);
  for (int week = 0; week < 4; ++week) {
    db.Execute("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" +
               N(kMonday + 7 * week + 3) + ", 3)");
  }
  db.Execute("UPDATE Sessions SET RollMarked = -1 WHERE SessionDate <= " + N(WeekEnd(1)) +
             " AND NOT (SessTypeID = 1 AND SessionDate = " + N(kMonday + 1) + ")");
  db.Execute(
      "INSERT INTO OperationalProfiles (LocationID, CareType, DateOfEffect, OperationalStatusID, "
      "StatusID) VALUES (1, 1, " +
      N(kMonday + 14) + ", 2, 3), (1, 1, " + N(kMonday + 15) + ", 3, 2), (1, 1, " +
      N(kMonday + 23) + ", 3, 3)");
}

class TaskListOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ = std::make_unique<LiveServer>();
    live_->LogOn();
    Seed(*Db());
  }

  TVyDataModule& Gateway() { return live_->Gateway(); }
  std::unique_ptr<ServiceDatabase> Db() { return live_->Server().Services().Open(kLiveService); }
  void SetMode(TCCMSMode mode) {
    std::unique_ptr<ServiceDatabase> db = Db();
    SetCCMSMode(db->Db(), mode);
    SetCCMSDelayMs(db->Db(), 20);
  }

  std::unique_ptr<LiveServer> live_;
};

TEST_F(TaskListOpsTest, UnmarkedRollsCountsTheWeeksUnmarkedSessions) {
  struct Case {
    int32_t weekEnd;
    std::string answer;
  } const cases[] = {
      {WeekEnd(0), "1"}, {WeekEnd(1), "0"},       {WeekEnd(2), "6"},
      {WeekEnd(4), "0"}, {kMonday, "(no fault)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weekEnd);
    if (c.answer == "(no fault)") {
      EXPECT_EQ(FaultOf([&] { Gateway().UnmarkedRolls(c.weekEnd); }),
                "8/12/2025 is not a Sunday: a week is named by the Sunday that ends it.");
    } else {
      EXPECT_EQ(N(Gateway().UnmarkedRolls(c.weekEnd)), c.answer);
    }
  }
}

TEST_F(TaskListOpsTest, IsOperationalFollowsSessionsEndDateAndAcceptedProfiles) {
  struct Case {
    const char* name;
    int32_t careType;
    int week;
    bool operational;
  } const cases[] = {
      {"school care in term", 1, 0, true},
      {"school care in the holidays", 1, 1, false},
      {"school care under an accepted closure", 1, 2, false},
      {"school care reopened", 1, 3, true},
      {"vacation care in term", 3, 0, false},
      {"vacation care in the holidays", 3, 1, true},
      {"long day care before its end", 4, 2, true},
      {"long day care after its end", 4, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Gateway().IsOperational(1, c.careType, WeekEnd(c.week)), c.operational);
  }
}

TEST_F(TaskListOpsTest, IsOperationalFaultsOnBadInputAndWhenCCMSDoesNotAnswer) {
  struct Case {
    const char* name;
    TCCMSMode mode;
    int32_t locationID, careType, weekEnd;
    const char* fault;
  } const cases[] = {
      {"not a Sunday", TCCMSMode::Answer, 1, 1, kSunday - 1,
       "13/12/2025 is not a Sunday: a week is named by the Sunday that ends it."},
      {"unknown approval", TCCMSMode::Answer, 9, 4, kSunday,
       "The service has no funding approval for site 9 and care type 4."},
      {"no CCMS login", TCCMSMode::Answer, 2, 4, kSunday,
       "The CCMS login name or password is missing"},
      {"refused", TCCMSMode::Refuse, 1, 1, kSunday, "CCMS refused the request"},
      {"timeout", TCCMSMode::Timeout, 1, 1, kSunday, "CCMS did not answer in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    EXPECT_EQ(FaultOf([&] { Gateway().IsOperational(c.locationID, c.careType, c.weekEnd); }),
              c.fault);
  }
}

TEST_F(TaskListOpsTest, AnnouncementsQueueInTheOutboxAndClaimStatusesAreReseeded) {
  SetServerClock(DayNoToLongTime(kMonday) + 3600);
  {
    std::unique_ptr<ServiceDatabase> db = Db();
    TCCMSSim sim(db->Db(), "RetrieveMessages");
    sim.Announce({1, 4, 2, "EN000000007", 3, kMonday + 7, "Enrolment ceased"});
    sim.Announce({1, 1, 5, "", 1, 0, "Service closed"});
  }
  SetServerClock(std::nullopt);
  const QueryResult outbox = Db()->Select(
      "SELECT LocationID, CareType, CCMSLT, SourceType, SourceId, MessageType, DateOfEffect, "
      "MessageText FROM CCMSOutbox ORDER BY OutboxID");
  ASSERT_EQ(outbox.rows.size(), 2u);
  EXPECT_EQ(std::get<int64_t>(outbox.rows[0][2]), DayNoToLongTime(kMonday) + 3600);
  EXPECT_EQ(std::get<std::string>(outbox.rows[0][4]), "EN000000007");
  EXPECT_EQ(std::get<int64_t>(outbox.rows[0][6]), kMonday + 7);
  EXPECT_EQ(std::get<std::string>(outbox.rows[1][7]), "Service closed");

  const std::unique_ptr<TIDNameList> statuses = LoadISCaseClaimStatuses(Gateway());
  std::string names;
  for (int i = 0; i < statuses->Count(); ++i) {
    names += N(statuses->ID(i)) + " " + statuses->Name(i) + ";";
  }
  EXPECT_EQ(names,
            "1 Submitted;2 Pending;3 Approved;4 Paid;5 Cancelled;6 Adjustment Pending;7 "
            "Rejected;");
}

}  // namespace
}  // namespace qb::test
