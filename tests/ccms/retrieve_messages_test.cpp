// The data server's delivery of CCMS messages: what the simulated CCMS
// announced for an approval reaches CCMSMessages once, a date-range query
// refreshes what it delivered before, and refusals write nothing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/live_server.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Day numbers and hours are built from this one date. The expected texts derive from it too, so
// the announcements, deliveries and ranges stay in step when it is moved.
constexpr int32_t kMonday = 45999;  // 8 December 2025

// The day is turned into a time in seconds and the hours are added as seconds, so At(kMonday, 9)
// is 9:00 on that Monday.
int32_t At(int32_t day, int hour) {
  return DayNoToLongTime(day) + hour * 3600;
}

// Each test gets a new live server, already logged on, and three announcements in CCMSOutbox that
// are not yet delivered. The rows are written and read over the test's own database connections,
// while retrieval goes through the gateway as a client's would.
class RetrieveMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ = std::make_unique<LiveServer>();
    live_->LogOn();
    // The approval at site 2 has no login name and serves the refusal for missing credentials. The
    // row with care type 0 does exist, so its refusal below is due to the care type and not to a
    // missing row.
    Run("INSERT INTO Funding (LocationID, CareType, CCMSLoginName, CCMSPassword) VALUES (1, 4, "
        "'svc', 'pw'), (1, 1, 'svc', 'pw'), (2, 4, NULL, 'pw'), (1, 0, 'svc', 'pw')");
    // Two announcements for long day care at site 1 (the second without
    // text) on Monday and Wednesday, one for school care on Tuesday.
    Announce(At(kMonday, 9), {1, 4, 2, "EN000000007", 3, kMonday + 7, "Enrolment ceased"});
    // The order of these calls matters: the outbox numbers them 1, 2 and 3, and the school care
    // announcement is the "2" that stays undelivered in the tests.
    Announce(At(kMonday + 1, 10), {1, 1, 5, "", 1, 0, "Service closed"});
    Announce(At(kMonday + 2, 11), {1, 4, 4, "PA1", 2, kMonday, ""});
  }
  // The server goes first, so that it is gone before its clock changes. Clearing the set time
  // keeps it from reaching later tests in the same process.
  void TearDown() override {
    live_.reset();
    SetServerClock(std::nullopt);
  }

  // Opens a new connection at each call, owned by the caller; Run drops its own as soon as the
  // statement has been executed.
  std::unique_ptr<ServiceDatabase> Db() { return live_->Server().Services().Open(kLiveService); }
  void Run(const std::string& sql) { Db()->Execute(sql); }
  // The clock is set first because the announcement takes its generated date from it. It stays at
  // that time afterwards, so SetUp ends with the clock at 11:00 on Wednesday.
  void Announce(int32_t at, const TCCMSAnnouncement& message) {
    SetServerClock(at);
    std::unique_ptr<ServiceDatabase> db = Db();
    TCCMSSim(db->Db(), "RetrieveMessages").Announce(message);
  }
  // Reads the first column of the first row. No row and NULL both come back as "", which is also
  // what group_concat over no rows gives, so "" stands for an empty table in the expectations.
  std::string Column(const std::string& sql) {
    std::unique_ptr<ServiceDatabase> db = Db();
    SqliteStatement s = db->Db().Prepare(sql);
    return s.Step() && !s.IsNull(0) ? s.Text(0) : "";
  }
  // Every message: id, approval, received, generated, effect, comments and
  // Actioned.
  std::string Messages() {
    // The inner query sorts the rows before they are joined. Comments needs the IFNULL: one NULL
    // would make the whole joined row NULL, and group_concat would leave that message out
    // unnoticed.
    return Column(
        "SELECT group_concat(Row, ';') FROM (SELECT MessageId || ' ' || LocationID || '/' || "
        "CareType || ' ' || Updated || ' ' || DateGenerated || ' ' || DateOfEffect || ' ' || "
        "SourceType || '/' || SourceId || '/' || MessageType || ' ' || IFNULL(Comments, "
        "'(null)') || ' ' || Actioned AS Row FROM CCMSMessages ORDER BY MessageId)");
  }
  // An outbox row counts as undelivered while its MessageId is NULL. The list covers every
  // approval, not just the one being retrieved.
  std::string Undelivered() {
    return Column(
        "SELECT group_concat(OutboxID, ',') FROM (SELECT OutboxID FROM CCMSOutbox WHERE "
        "MessageId IS NULL ORDER BY OutboxID)");
  }
  // Returns whether anything was delivered. A start or end of 0 leaves that side of the range
  // open, so the defaults with newOnly false ask for everything announced for the approval.
  bool Retrieve(int32_t locationID, int32_t careType, bool newOnly, int32_t start = 0,
                int32_t end = 0) {
    return live_->Gateway().RetrieveMessages(
        TMessageCriteria{locationID, careType, newOnly, start, end});
  }

  std::unique_ptr<LiveServer> live_;
};

// The steps run on the same data and build on each other, so their order cannot be changed.
// Thursday's retrieval delivers outbox rows 1 and 3 as messages 1 and 2, since ids are given on
// delivery and not on announcement.
TEST_F(RetrieveMessagesTest, DeliversEachAnnouncementOnceAndRefreshesItByDateRange) {
  const std::string received1 = StoredDateTime(At(kMonday + 3, 8));
  const std::string received2 = StoredDateTime(At(kMonday + 4, 8));
  // Ends with a space and no Actioned value, so that each step can append the 0 or 1 it expects.
  const std::string first = "MS000000001 1/4 " + received1 + " " + std::to_string(kMonday) + " " +
                            std::to_string(kMonday + 7) + " 2/EN000000007/3 Enrolment ceased ";
  const std::string third = "MS000000002 1/4 " + received1 + " " + std::to_string(kMonday + 2) +
                            " " + std::to_string(kMonday) + " 4/PA1/2 (null) 0";
  struct Step {
    const char* name;
    int32_t at;
    int32_t careType;
    bool newOnly;
    int32_t start, end;
    bool delivered;
    std::string messages;
    const char* undelivered;
  } const steps[] = {
      {"new messages of one approval", At(kMonday + 3, 8), 4, true, 0, 0, true,
       first + "0;" + third, "2"},
      // The first message is actioned after each step (below): a refresh
      // keeps that.
      {"nothing new", At(kMonday + 3, 9), 4, true, 0, 0, false, first + "1;" + third, "2"},
      {"a range re-delivers in place", At(kMonday + 4, 8), 4, false, kMonday, kMonday, true,
       "MS000000001 1/4 " + received2 + " " + std::to_string(kMonday) + " " +
           std::to_string(kMonday + 7) + " 2/EN000000007/3 Enrolment ceased 1;" + third,
       "2"},
      {"a range with nothing announced", At(kMonday + 4, 9), 4, false, kMonday + 3, 0, false,
       "MS000000001 1/4 " + received2 + " " + std::to_string(kMonday) + " " +
           std::to_string(kMonday + 7) + " 2/EN000000007/3 Enrolment ceased 1;" + third,
       "2"},
      {"an open range delivers the undelivered too", At(kMonday + 4, 10), 1, false, 0, kMonday + 1,
       true, "", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The received time of a message comes from this clock. In the range step the first message
    // moves to Friday 8:00, while the one outside the range keeps Thursday 8:00.
    SetServerClock(step.at);
    EXPECT_EQ(Retrieve(1, step.careType, step.newOnly, step.start, step.end), step.delivered);
    // An empty text means the messages are not compared in this step; what the last step delivered
    // is checked after the loop.
    if (!step.messages.empty()) {
      EXPECT_EQ(Messages(), step.messages);
    }
    EXPECT_EQ(Undelivered(), step.undelivered);
    Run("UPDATE CCMSMessages SET Actioned = True WHERE MessageId = 'MS000000001'");
  }
  EXPECT_EQ(Column("SELECT MessageId || ' ' || Updated || ' ' || Comments FROM CCMSMessages "
                   "WHERE LocationID = 1 AND CareType = 1"),
            "MS000000003 " + StoredDateTime(At(kMonday + 4, 10)) + " Service closed");

  // A delivered message deleted since is made again under its id.
  Run("DELETE FROM CCMSMessages WHERE MessageId = 'MS000000003'");
  // If the message were numbered afresh, the highest id would be MS000000004. Comparing the ids as
  // text works because they are padded with zeros.
  EXPECT_TRUE(Retrieve(1, 1, false));
  EXPECT_EQ(Column("SELECT Count(*) || ' ' || Max(MessageId) FROM CCMSMessages"), "3 MS000000003");
}

// Each case is tried for new messages and for an open range, since both ways have to refuse with
// the same fault.
TEST_F(RetrieveMessagesTest, RefusalsFaultAndWriteNothing) {
  struct Case {
    const char* name;
    const char* setUp;
    TCCMSMode mode;
    int32_t locationID, careType;
    const char* fault;
  } const cases[] = {
      {"locked out of CCMS Tasks",
       "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
       "'btnCCMSTasks')",
       TCCMSMode::Answer, 1, 4, "You are locked out of the CCMS Tasks page."},
      {"unknown approval", "", TCCMSMode::Answer, 3, 4,
       "The service has no funding approval for site 3 and care type 4."},
      {"registered care", "", TCCMSMode::Answer, 1, 0,
       "The service has no funding approval for site 1 and care type 0."},
      {"no CCMS login", "UPDATE CCMSOutbox SET LocationID = 2 WHERE OutboxID = 1",
       TCCMSMode::Answer, 2, 4, "The CCMS login name or password is missing"},
      {"refused", "", TCCMSMode::Refuse, 1, 4, "CCMS refused the request"},
      {"timeout", "", TCCMSMode::Timeout, 1, 4, "CCMS did not answer in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the first case's lockout, which would otherwise be the fault of every later case.
    // The outbox row moved to site 2 is not moved back; row 3 still waits for site 1.
    Run("DELETE FROM UserLockouts");
    if (*c.setUp) {
      Run(c.setUp);
    }
    {
      // The mode is set for every case, as it would otherwise carry over from the one before. The
      // block closes this connection before the retrieval starts.
      std::unique_ptr<ServiceDatabase> db = Db();
      SetCCMSMode(db->Db(), c.mode);
      SetCCMSDelayMs(db->Db(), 20);
    }
    EXPECT_EQ(FaultOf([&] { Retrieve(c.locationID, c.careType, true); }), c.fault);
    EXPECT_EQ(FaultOf([&] { Retrieve(c.locationID, c.careType, false); }), c.fault);
    EXPECT_EQ(Messages(), "");
    // No row has been given a message id, so a later retrieval could still deliver all three.
    EXPECT_EQ(Undelivered(), "1,2,3");
    // A missing setting and an empty one both read as "": no message number was used up by a
    // refused request.
    EXPECT_EQ(Column("SELECT IFNULL(SettingValue, '') FROM ServerSettings WHERE SettingName = "
                     "'CCMSLastId'"),
              "");
  }
}

}  // namespace
}  // namespace qb::test
