// The data server's innovative case queries: what each criterion names,
// cases falling due for acquittal, claims moving on by their age, what CCMS
// announces, refusals, timeouts and lock-outs.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

constexpr int32_t kMonday = 45999;  // 8 December 2025
// Wednesday 17 December 2025, in the week after kMonday's, so a case ended at kMonday - 3 (5
// December) lies in the past and one ended at kToday - 1 ended yesterday.
constexpr int32_t kToday = kMonday + 9;
// Ten in the morning, in the seconds the LT columns use. The steps of up to sixteen minutes below
// therefore stay on the same day, and adding 86400 gives the same hour tomorrow.
const int32_t kNow = DayNoToLongTime(kToday) + 10 * 3600;

std::string N(int64_t value) {
  return std::to_string(value);
}

// Long day care and after school care at site 1 have CCMS logins, long day
// care at site 2 has none. Case 1 (LDC) ended last week, executed and
// pending acquittal; case 2 (ASC) is open and not executed; case 3 (LDC)
// ended earlier and is acquitted; case 4 is site 2's.
class InnoCaseOpsTest : public ServiceRowsTest {
 protected:
  // The clock is stopped before the base fixture sets up, so whatever the server stamps during
  // set-up and log-on already carries kNow.
  void SetUp() override {
    SetServerClock(kNow);
    ServiceRowsTest::SetUp();
    LogOn();
    // Care type 4 is long day care and 1 is after school care. The NULL login is the point of the
    // site 2 row: a query that has to go to CCMS under that approval cannot succeed.
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 4, 'LDC-1', 'svc', 'pw'), (1, 1, 'ASC-1', 'svc', 'pw'), (2, 4, 'LDC-2', "
        "NULL, NULL)");
    // An EndDate of 0 marks an open case. AcquittalStatusID 1 is pending and 2 is acquitted, and
    // case 1 starts out pending so that the queries of the criteria test have nothing new to
    // announce.
    Run("INSERT INTO ISInnoCases (InnoCaseDBID, InnoCaseId, LocationID, CareType, StartDate, "
        "EndDate, Executed, StatusID, AcquittalStatusID) VALUES (1, 'IN-1', 1, 4, " +
        N(kMonday - 200) + ", " + N(kMonday - 3) + ", 1, 2, 1), (2, 'IN-2', 1, 1, " +
        N(kMonday - 100) + ", 0, 0, 1, 0), (3, 'IN-3', 1, 4, " + N(kMonday - 50) + ", " +
        N(kMonday - 10) + ", 1, 3, 2), (4, 'IN-4', 2, 4, " + N(kMonday - 20) + ", 0, 1, 1, NULL)");
  }
  // The real clock comes back after the base fixture is down, so its teardown still runs on the
  // stopped one and the next suite does not inherit kNow.
  void TearDown() override {
    ServiceRowsTest::TearDown();
    SetServerClock(std::nullopt);
  }

  // Mode and delay are both kept in the server's database, so a test can switch them between two
  // calls. The 20 ms goes with each mode set here.
  void SetMode(TCCMSMode mode) {
    SetCCMSMode(Db(), mode);
    SetCCMSDelayMs(Db(), 20);
  }
  // Which of rows 1 to 3 a query names, asked row by row.
  static std::string Named(const std::function<bool(int32_t id)>& askAbout) {
    std::string named;
    // Case 4 is left out, since it belongs to the approval without a login. If the answers are
    // true, false, true, the result is "1,3"; if none is true it is empty.
    for (int32_t id = 1; id <= 3; ++id) {
      if (askAbout(id)) {
        named += (named.empty() ? "" : ",") + N(id);
      }
    }
    return named;
  }
  // Payment type and amount are the same for each claim. A cancelLT of 0 means never cancelled.
  // The site and care type are stored on the claim itself, so pass those of its case.
  void AddClaim(int32_t id, int32_t caseDBID, int32_t location, int32_t careType, int32_t status,
                int32_t createdLT, int32_t cancelLT) {
    Run("INSERT INTO ISInnoCaseClaims (InnoCaseClaimDBID, InnoCaseClaimId, InnoCaseDBID, "
        "LocationID, CareType, ISPaymentTypeID, ApprovedPaymentAmount, ISCaseClaimStatusID, "
        "CreatedLT, CancelLT) VALUES (" +
        N(id) + ", 'ICC-" + N(id) + "', " + N(caseDBID) + ", " + N(location) + ", " + N(careType) +
        ", 1, 1250.5, " + N(status) + ", " + N(createdLT) + ", " + N(cancelLT) + ")");
  }
  // Rows are joined by ";" and columns by "|": a claim 1 just made reads "1|1|1250.5|0". The
  // amount is included to show that moving on does not change it.
  std::string ClaimStates() {
    return Rows(
        "SELECT InnoCaseClaimDBID, ISCaseClaimStatusID, ApprovedPaymentAmount, CancelLT FROM "
        "ISInnoCaseClaims ORDER BY 1");
  }
  // Sorted by OutboxID, so the tests check the order of the announcements as well as their text.
  std::string Outbox() {
    return Rows(
        "SELECT LocationID, CareType, SourceType, SourceId, MessageType, DateOfEffect, "
        "MessageText FROM CCMSOutbox ORDER BY OutboxID");
  }
};

// A query answers with one bool, so it cannot say which cases it matched. Each criterion is
// therefore combined with one case's id at a time, and a true answer means that this case meets
// the criterion.
TEST_F(InnoCaseOpsTest, EachCaseCriterionNamesItsCases) {
  using Q = TInnovativeCaseQueryRec;
  // One criterion, and the ids among 1 to 3 that it should match.
  struct Case {
    const char* name;
    std::function<void(Q&)> set;
    const char* named;
  } const cases[] = {
      {"nothing", [](Q&) {}, "1,2,3"},
      {"long day care at site 1",
       [](Q& q) {
         q.LocationID = 1;
         q.CareType = 4;
       },
       "1,3"},
      {"after school care", [](Q& q) { q.CareType = 1; }, "2"},
      {"status 3", [](Q& q) { q.StatusID = 3; }, "3"},
      {"executed", [](Q& q) { q.Executed = 1; }, "1,3"},
      {"not executed", [](Q& q) { q.Executed = 2; }, "2"},
      {"started from", [](Q& q) { q.StartDateFrom = kMonday - 100; }, "2,3"},
      {"started by", [](Q& q) { q.StartDateTo = kMonday - 100; }, "1,2"},
      {"ended from", [](Q& q) { q.EndDateFrom = kMonday - 5; }, "1"},
      {"ended by: an open case has not", [](Q& q) { q.EndDateTo = kMonday - 5; }, "3"},
      {"no end date", [](Q& q) { q.EndDateEmpty = true; }, "2"},
      {"acquitted", [](Q& q) { q.AcquittalStatusID = 2; }, "3"},
      {"updated since names no case", [](Q& q) { q.UpdatedSince = kNow; }, "1,2,3"},
      {"unknown approval", [](Q& q) { q.LocationID = 9; }, ""},
  };
  // Date bounds include the day itself: case 2 starts on kMonday - 100 and is named both by "from"
  // and by "by" that day. An end date of 0 does not count as an early one, so "ended by" leaves
  // open case 2 out and names case 3 alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Named([&](int32_t id) {
                Q query;
                c.set(query);
                // Set after the criterion, so that the row asked about holds whatever the
                // criterion filled in.
                query.InnoCaseDBID = id;
                return Gateway().QueryISInnovativeCase(query);
              }),
              c.named);
  }
  // The first case named decides the approval CCMS is asked under: site 2's
  // has no CCMS login.
  Q siteTwo;
  // Case 4 does match this query. The false answer comes from the approval, which shows that a
  // matching row is not enough for success.
  siteTwo.LocationID = 2;
  EXPECT_FALSE(Gateway().QueryISInnovativeCase(siteTwo));
  EXPECT_EQ(Rows("SELECT * FROM ISInnoAcquittalStatuses ORDER BY 1"),
            "1|Pending Acquittal;2|Acquitted");
  // None of the queries made a case newly due: case 1 was pending already, case 2 is open and case
  // 3 is acquitted.
  EXPECT_EQ(Rows("SELECT Count(*) FROM CCMSOutbox"), "0");
}

// A case falls due when it is executed, has an end date before today and has an acquittal status
// of 0 or NULL. Each row of the table breaks one of these conditions or meets them all.
TEST_F(InnoCaseOpsTest, EndedExecutedCasesFallDueForAcquittalWhenQueried) {
  // The fixture's cases would add their own rows to the comparison below, which reads the whole
  // table.
  Run("DELETE FROM ISInnoCases");
  // One case as stored, and the acquittal status it should have after the query.
  struct Case {
    int32_t executed;
    int32_t endDate;
    const char* acquittal;  // before, as SQL
    const char* after;
  } const cases[] = {
      {1, kToday - 1, "0", "1"}, {1, kToday - 1, "NULL", "1"}, {1, kToday, "0", "0"},
      {1, 0, "0", "0"},          {0, kToday - 1, "0", "0"},    {1, kToday - 1, "2", "2"},
      {1, kToday - 1, "1", "1"},
  };
  // Built along with the inserts, so the expected rows keep the ids' order: "11|1;12|1;13|0" and
  // so on up to "17|1".
  std::string expected;
  int id = 10;
  for (const Case& c : cases) {
    // Ids run from 11 to 17 in table order: 13 ends today, 14 has no end date, 15 is not executed,
    // 16 is acquitted and 17 is already pending.
    ++id;
    // The acquittal text goes into the statement unquoted, so "NULL" is stored as a real NULL and
    // not as a word.
    Run("INSERT INTO ISInnoCases (InnoCaseDBID, InnoCaseId, LocationID, CareType, StartDate, "
        "EndDate, Executed, AcquittalStatusID) VALUES (" +
        N(id) + ", 'IN-" + N(id) + "', 1, 4, " + N(kMonday - 90) + ", " + N(c.endDate) + ", " +
        N(c.executed) + ", " + c.acquittal + ")");
    expected += (expected.empty() ? "" : ";") + N(id) + "|" + c.after;
  }
  // An empty query covers all the cases, so one call is enough to move each due one.
  EXPECT_TRUE(Gateway().QueryISInnovativeCase({}));
  EXPECT_EQ(Rows("SELECT InnoCaseDBID, AcquittalStatusID FROM ISInnoCases ORDER BY 1"), expected);
  // Columns as Outbox selects them. The date of effect is the day of the query, not the day the
  // case ended.
  const auto dueOf = [](const std::string& id) {
    return "1|4|5|IN-" + id + "|3|" + N(kToday) + "|Innovative case IN-" + id +
           " has ended and is pending acquittal.";
  };
  // Case 17 also ends up pending, but it was so before the query and is not announced.
  EXPECT_EQ(Outbox(), dueOf("11") + ";" + dueOf("12"));
  // Once due, a case is not announced again; a case ending today is, the
  // day after.
  SetServerClock(kNow + 86400);
  EXPECT_TRUE(Gateway().QueryISInnovativeCase({}));
  // Case 13 ended on 17 December, which is in the past now that the clock shows the 18th.
  EXPECT_EQ(Rows("SELECT InnoCaseDBID FROM ISInnoCases WHERE AcquittalStatusID = 1 ORDER BY 1"),
            "11;12;13;17");
  // Two from the first query and one for case 13; asking again about 11, 12 and 17 added none.
  EXPECT_EQ(Rows("SELECT Count(*) FROM CCMSOutbox"), "3");
}

// Claims have no timer of their own here: their status changes when a query finds them old enough.
// Status 1 is as made, 3 approved, 4 paid and 5 cancelled.
TEST_F(InnoCaseOpsTest, ClaimsMoveOnByTheirAgeWhenQueried) {
  // Claims of the executed case 1 and of case 2, not yet executed; a
  // cancelled claim of case 1.
  AddClaim(1, 1, 1, 4, 1, kNow, 0);
  AddClaim(2, 2, 1, 1, 1, kNow, 0);
  // Made two hours ago, so it is well past fifteen minutes. It must still keep its status and its
  // cancel time.
  AddClaim(3, 1, 1, 4, 5, kNow - 7200, kNow - 3600);
  const std::string cancelled = "3|5|1250.5|" + N(kNow - 3600);
  TInnovativeCaseClaimQueryRec all;
  // The steps build on each other: each starts from the states the one before it left in the
  // table.
  struct Step {
    int32_t at;  // seconds after the claims were made
    const char* executeCaseTwo;
    const char* states;
  } const steps[] = {
      {14 * 60, "0", "1|1|1250.5|0;2|1|1250.5|0;"},
      // Approved after fifteen minutes; paid at once when the case is
      // executed, for the amount approved.
      {15 * 60, "0", "1|4|1250.5|0;2|3|1250.5|0;"},
      {16 * 60, "1", "1|4|1250.5|0;2|4|1250.5|0;"},
  };
  // At 14 minutes nothing moves. At 15 claim 1 goes from 1 to 4 in one query, because case 1 is
  // executed, while claim 2 stops at 3. At 16 case 2 has been executed and claim 2 reaches 4.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    SetServerClock(kNow + s.at);
    // Case 2 has to be updated before the query, since the query is what looks at Executed and
    // pays.
    Run(std::string("UPDATE ISInnoCases SET Executed = ") + s.executeCaseTwo +
        " WHERE InnoCaseDBID = 2");
    EXPECT_TRUE(Gateway().QueryISInnovativeCaseClaim(all));
    EXPECT_EQ(ClaimStates(), s.states + cancelled);
  }
  // These notices have message type 1, where the notice of a case falling due has 3.
  const auto news = [](int claim, int careType, const char* what) {
    return "1|" + N(careType) + "|5|ICC-" + N(claim) + "|1|" + N(kToday) +
           "|Innovative case claim ICC-" + N(claim) + " has been " + what + ".";
  };
  // Claim 1 passes through approval even when paid in the same query, so it has two notices. Both
  // come before claim 2's, and the cancelled claim has none.
  EXPECT_EQ(Outbox(), news(1, 4, "approved") + ";" + news(1, 4, "paid") + ";" +
                          news(2, 1, "approved") + ";" + news(2, 1, "paid"));
}

// Works like the test of the case criteria, one claim id at a time, but here UpdatedSince does
// decide which rows match.
TEST_F(InnoCaseOpsTest, EachClaimCriterionNamesItsClaims) {
  // Settled claims, so that asking moves none of them.
  AddClaim(1, 1, 1, 4, 4, kNow - 9000, 0);
  // The times are chosen around kNow - 6000: claim 2 was made after it, claim 3 was made before it
  // but cancelled after it, and claim 1 lies wholly before it.
  AddClaim(2, 2, 1, 1, 4, kNow - 5000, 0);
  AddClaim(3, 3, 1, 4, 5, kNow - 9000, kNow - 1000);
  using Q = TInnovativeCaseClaimQueryRec;
  struct Case {
    const char* name;
    std::function<void(Q&)> set;
    const char* named;
  } const cases[] = {
      {"nothing", [](Q&) {}, "1,2,3"},
      {"long day care at site 1",
       [](Q& q) {
         q.LocationID = 1;
         q.CareType = 4;
       },
       "1,3"},
      {"case 2", [](Q& q) { q.InnoCaseDBID = 2; }, "2"},
      {"cancelled", [](Q& q) { q.ISCaseClaimStatusID = 5; }, "3"},
      {"made or cancelled since", [](Q& q) { q.UpdatedSince = kNow - 6000; }, "2,3"},
      {"nothing since", [](Q& q) { q.UpdatedSince = kNow; }, ""},
  };
  // Taken to prove that the rows kept their states throughout; a claim that moved on could change
  // which criterion matches it in a later round.
  const std::string before = ClaimStates();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Named([&](int32_t id) {
                Q query;
                c.set(query);
                query.InnoCaseClaimDBID = id;
                return Gateway().QueryISInnovativeCaseClaim(query);
              }),
              c.named);
  }
  EXPECT_EQ(ClaimStates(), before);
}

// A refusal comes back as false and a timeout as a SOAP fault. In both cases the rows must stay as
// they were, although the data is set up so that an answered query would change them.
TEST_F(InnoCaseOpsTest, RefusalsAnswerFalseAndTimeoutsFaultWritingNothing) {
  // Case 1 is executed and ended on 5 December, so with its status back at 0 an answered query
  // would mark it pending.
  Run("UPDATE ISInnoCases SET AcquittalStatusID = 0 WHERE InnoCaseDBID = 1");
  // An hour old and of an executed case, so an answered query would approve and pay it.
  AddClaim(1, 1, 1, 4, 1, kNow - 3600, 0);
  const auto written = [&] {
    return Rows("SELECT AcquittalStatusID FROM ISInnoCases") + "/" + ClaimStates();
  };
  const std::string before = written();
  for (TCCMSMode mode : {TCCMSMode::Refuse, TCCMSMode::Timeout}) {
    SetMode(mode);
    const bool refuse = mode == TCCMSMode::Refuse;
    SCOPED_TRACE(refuse ? "refuse" : "timeout");
    const char* fault = refuse ? "(no fault)" : "CCMS did not answer in time";
    // Starts as true so that both outcomes show: a refusal has to overwrite it with false, and a
    // timeout throws before the assignment and leaves it true.
    bool answer = true;
    EXPECT_EQ(FaultOf([&] { answer = Gateway().QueryISInnovativeCase({}); }), fault);
    EXPECT_TRUE(refuse ? !answer : answer);
    // Set again because the refused case query above turned it to false.
    answer = true;
    EXPECT_EQ(FaultOf([&] { answer = Gateway().QueryISInnovativeCaseClaim({}); }), fault);
    EXPECT_TRUE(refuse ? !answer : answer);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(Rows("SELECT Count(*) FROM CCMSOutbox"), "0");
  }
  // Back to normal answers, so the false below is due to there being no claim 9 and not to the
  // mode.
  SetMode(TCCMSMode::Answer);
  // Nothing to ask about.
  TInnovativeCaseClaimQueryRec noClaim;
  noClaim.InnoCaseClaimDBID = 9;
  EXPECT_FALSE(Gateway().QueryISInnovativeCaseClaim(noClaim));
  TInnovativeCaseQueryRec badExecuted;
  // A value outside 0 to 2 is a fault with its own text, unlike a query that matches nothing,
  // which answers false.
  badExecuted.Executed = 3;
  EXPECT_EQ(FaultOf([&] { Gateway().QueryISInnovativeCase(badExecuted); }),
            "Executed must be 0 (either), 1 (yes) or 2 (no), not 3.");

  // The row names the button of the IS Cases page, and that one entry also locks the user out of
  // the innovative cases. Both queries check it.
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnISCases')");
  const char kLocked[] = "You are locked out of the IS Innovative Cases page.";
  EXPECT_EQ(FaultOf([&] { Gateway().QueryISInnovativeCase({}); }), kLocked);
  EXPECT_EQ(FaultOf([&] { Gateway().QueryISInnovativeCaseClaim({}); }), kLocked);
  // The empty queries above would have moved case 1 and its claim if the lock-out were checked
  // after the work.
  EXPECT_EQ(written(), before);
}

}  // namespace
}  // namespace qb::test
