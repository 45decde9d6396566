// The data server's IS case operations: care periods and their refusals,
// claims made, found not unique or rejected by CCMS, moved on by their age,
// cancelled, the case query, refusals, timeouts and lock-outs.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ccms/get_ccms_jobs_thread.h"
#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/main_requests.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

constexpr int32_t kMonday = 45999;  // 8 December 2025
// 14 December 2025. A week is named by the Sunday that ends it, so the claims below use this day,
// while kToday falls in the week ended kSunday + 7.
constexpr int32_t kSunday = kMonday + 6;
constexpr int32_t kToday = kMonday + 9;
// Kept apart because one step below subtracts it from kNow to land exactly on midnight.
constexpr int32_t kTenAm = 10 * 3600;
const int32_t kNow = DayNoToLongTime(kToday) + kTenAm;

std::string N(int64_t value) {
  return std::to_string(value);
}

// Case 1 (long day care, with a CCMS login) runs from three weeks ago with
// 10 weekly hours of payment type 1 and 6 hours in total of type 2; case 2
// (after school care, no CCMS login) ended three weeks ago. Jo (7) works in
// long day care, Al (8) in after school care.
class ISCaseOpsTest : public ServiceRowsTest {
 protected:
  // As the clock stands still, a stamp in the results tells at which step it was written: kNow,
  // kNow + 60, kNow + 3600 and so on.
  void SetUp() override {
    SetServerClock(kNow);
    ServiceRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 4, 'LDC-1', 'svc', 'pw'), (1, 1, 'ASC-1', NULL, NULL)");
    // Case 1 starts on Monday 17 November and is open, as EndDate is 0. Its 6 non face-to-face
    // hours are stored both as allowed and as balance, so what is used up later shows in the
    // balance.
    Run("INSERT INTO ISCases (ISCaseDBID, ISCaseId, ISCaseTypeID, StartDate, EndDate, StatusID, "
        "NonFaceToFaceHoursAllowed, NonFaceToFaceHoursBalance) VALUES (1, 'IS-1', 1, " +
        N(kMonday - 21) + ", 0, 2, 6, 6), (2, 'IS-2', 2, " + N(kMonday - 21) + ", " +
        N(kMonday - 10) + ", 2, 0, 0)");
    // These rows tie each case to one approval: case 1 to long day care and case 2 to after school
    // care. Claims and carers are checked against them.
    Run("INSERT INTO ISCaseFundings VALUES (1, 1, 4), (2, 1, 1)");
    // PeriodID 1 stands for hours per week and 3 for hours in total. The difference matters for
    // the balance: weekly hours are whole again the next week, total hours stay used.
    Run("INSERT INTO ISCaseSupportHours (ISCaseDBID, ISPaymentTypeID, PeriodID, Hours, "
        "Tolerance, Balance) VALUES (1, 1, 1, 10, 0, 10), (1, 2, 3, 6, 0, 6), (2, 1, 1, 10, 0, "
        "10)");
    Run("INSERT INTO Personnel (PersonID, FirstName, LastName, StartDate, EndDate) VALUES (7, "
        "'Jo', 'Carer', 40000, 0), (8, 'Al', 'Other', 40000, 0)");
    // Each carer belongs to one approval, so a period of case 1 that names person 8 has to be
    // refused.
    Run("INSERT INTO ServicePersonnel (LocationID, CareType, PersonID) VALUES (1, 4, 7), (1, 1, "
        "8)");
  }
  // The real clock is restored last, after the base fixture has closed down under the stopped one.
  void TearDown() override {
    ServiceRowsTest::TearDown();
    SetServerClock(std::nullopt);
  }

  void SetMode(TCCMSMode mode) {
    SetCCMSMode(Db(), mode);
    SetCCMSDelayMs(Db(), 20);
  }
  // Times are seconds since midnight, and person 0 means that no carer is named.
  static TISCarePeriod Period(int32_t isCase, int32_t day, int32_t start, int32_t end,
                              int32_t person) {
    return {isCase, day, start, end, "", person};
  }
  // For case 1 at its own approval; a test needing another case or care type changes the result.
  // Provision 1 is face-to-face and 2 is not. For face-to-face care, 0 hours means that the server
  // adds up the week's timings.
  static TNewISCaseClaim Claim(int32_t provision, int32_t paymentType, int32_t weekEnd,
                               float hours) {
    TNewISCaseClaim c;
    c.LocationID = 1;
    c.CareType = 4;
    c.ISCaseDBID = 1;
    c.ISPaymentTypeID = paymentType;
    c.WeekEnd = weekEnd;
    c.ServiceProvisionID = provision;
    c.HoursClaimed = hours;
    return c;
  }
  // Claims, periods and errors afterwards.
  std::string Written() {
    // Gives for example "1/2/0": one claim, two care periods and no error rows. Comparing this
    // after each call shows at once whether a refused one wrote anything.
    return Rows(
        "SELECT (SELECT Count(*) FROM ISCaseClaims) || '/' || (SELECT Count(*) FROM "
        "ISCarePeriods) || '/' || (SELECT Count(*) FROM ISClaimWeekErrors)");
  }
  // A result of "1|1|t1|t2" reads as payment type 1, claimed, last claim time t1 and last change
  // of the timings t2.
  std::string ClaimWeek(int32_t weekEnd) {
    return Rows(
        "SELECT ISPaymentTypeID, ClaimDone, ClaimLT, CarerTimingsLT FROM ISClaimWeeks "
        "WHERE ISCaseDBID = 1 AND WeekEnd = " +
        N(weekEnd));
  }
  // A "-" stands for NULL, so hours and amounts not yet paid can be told from a payment of 0.
  std::string ClaimState(int32_t claim) {
    return Rows(
        "SELECT ISCaseClaimStatusID, HoursClaimed, IFNULL(HoursPaid, '-'), "
        "IFNULL(AmountGSTExcl, '-') FROM ISCaseClaims WHERE ISCaseClaimDBID = " +
        N(claim));
  }
  // Last week's timings: Monday 8:00-12:00 and Tuesday 9:00-12:30, 7.5 hours.
  void AddLastWeeksTimings() {
    // Four hours here and three and a half on Tuesday make the 7.5 that the claims below expect.
    // The Tuesday period has no carer but counts all the same.
    Gateway().AddISCarePeriod(Period(1, kMonday, 8 * 3600, 12 * 3600, 7));
    Gateway().AddISCarePeriod(Period(1, kMonday + 1, 9 * 3600, 12 * 3600 + 1800, 0));
  }
};

// Goes through the limits of a care period, then deletes one. A refused call must leave the tables
// unchanged and use up no id.
TEST_F(ISCaseOpsTest, CarePeriodsAreAddedToTheirWeekOrRefused) {
  // The -1 marks the carer timings of the week ended 7 December as complete, which closes that
  // week to adding and deleting.
  Run("INSERT INTO ISCaseCareWeeks VALUES (1, " + N(kSunday - 7) + ", -1)");
  // The limits are tested from both sides: exactly twelve hours pass and five minutes more do not,
  // and equal start and finish times are accepted.
  struct Case {
    const char* name;
    TISCarePeriod period;
    const char* fault;  // nullptr: added
  } const cases[] = {
      {"a morning with Jo", Period(1, kMonday, 8 * 3600, 12 * 3600, 7), nullptr},
      {"twelve hours without a carer", Period(1, kMonday + 1, 8 * 3600, 20 * 3600, 0), nullptr},
      {"equal times", Period(1, kMonday + 2, 8 * 3600, 8 * 3600, 7), nullptr},
      {"unknown case", Period(9, kMonday, 0, 3600, 0), "There is no IS case 9."},
      {"finish before start", Period(1, kMonday, 3600, 0, 7), "Start Time later than Finish Time."},
      {"8:00 to 20:05", Period(1, kMonday, 8 * 3600, 20 * 3600 + 300, 7),
       "Period exceeds 12 hours."},
      {"past midnight", Period(1, kMonday, 3600, 25 * 3600, 7),
       "A care period's times must lie within its day."},
      {"a carer of another approval", Period(1, kMonday, 0, 3600, 8),
       "Staff member 8 is not on the staff of IS case IS-1."},
      {"a completed week", Period(1, kMonday - 7, 0, 3600, 7),
       "The carer timings of the week ended 7/12/2025 are complete and cannot be changed."},
  };
  // Accepted periods are numbered 1, 2, 3 without gaps, so this count doubles as the id expected
  // next.
  int32_t added = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t id = 0;
    EXPECT_EQ(FaultOf([&] { id = Gateway().AddISCarePeriod(c.period); }),
              c.fault ? c.fault : "(no fault)");
    if (!c.fault) {
      EXPECT_EQ(id, ++added);
    }
    EXPECT_EQ(Written(), "0/" + N(added) + "/0");
  }
  // The Tuesday period was filed under the Sunday that ends its week, which the server worked out
  // from the session date. The times are 8 and 20 hours in seconds.
  EXPECT_EQ(Rows("SELECT ISCarePeriodID, WeekEnd, SessionDate, StartTime, EndTime, PersonID FROM "
                 "ISCarePeriods WHERE ISCarePeriodID = 2"),
            "2|" + N(kSunday) + "|" + N(kMonday + 1) + "|28800|72000|0");
  // One claim week, of the case's lowest payment type, stamped by the adds.
  EXPECT_EQ(ClaimWeek(kSunday), "1|0|0|" + N(kNow));

  // A minute later, so that the stamp left by the deletion differs from those of the adds.
  SetServerClock(kNow + 60);
  EXPECT_EQ(FaultOf([&] { Gateway().DeleteISCarePeriod(99); }), "There is no care period 99.");
  // Written straight to the table, because AddISCarePeriod refuses a completed week.
  Run("INSERT INTO ISCarePeriods (ISCarePeriodID, ISCaseDBID, WeekEnd, SessionDate, StartTime, "
      "EndTime, PersonID) VALUES (50, 1, " +
      N(kSunday - 7) + ", " + N(kMonday - 7) + ", 0, 3600, 7)");
  EXPECT_EQ(FaultOf([&] { Gateway().DeleteISCarePeriod(50); }),
            "The carer timings of the week ended 7/12/2025 are complete and cannot be changed.");
  EXPECT_EQ(FaultOf([&] { Gateway().DeleteISCarePeriod(1); }), "(no fault)");
  // Three were added and one inserted by hand, and one of these four has been deleted.
  EXPECT_EQ(Written(), "0/3/0");
  // Deleting counts as a change of the timings, so CarerTimingsLT moves on by the minute.
  EXPECT_EQ(ClaimWeek(kSunday), "1|0|0|" + N(kNow + 60));
}

// Separates two kinds of failure. A claim that CCMS rejects answers 0 and leaves an error row,
// while a request that makes no sense faults and leaves nothing.
TEST_F(ISCaseOpsTest, ClaimsAreMadeOnceOrRejectedWithTheirErrorRow) {
  AddLastWeeksTimings();
  // The rows run in this order on purpose: the second and third are judged against the claim that
  // the first one makes.
  struct Case {
    const char* name;
    TNewISCaseClaim claim;
    int32_t answer;
    const char* error;  // the error row's code, nullptr for none
  } const cases[] = {
      {"face-to-face, hours from the timings", Claim(1, 1, kSunday, 0), 1, nullptr},
      {"the same hours again", Claim(1, 1, kSunday, 7.5f), 1, nullptr},
      {"other hours", Claim(1, 1, kSunday, 8), 0, "CASE_CLAIM_NOT_UNIQUE"},
      {"no provision", Claim(0, 1, kSunday, 1), 0, "INVALID_SERVICE_PROVISION"},
      {"before the case", Claim(1, 1, kSunday - 28, 1), 0, "WEEK_OUTSIDE_CASE"},
      {"no support hours of the type", Claim(2, 3, kSunday, 1), 0, "NO_SUPPORT_HOURS"},
      {"face-to-face without timings", Claim(1, 1, kSunday - 7, 0), 0, "NO_CARER_TIMINGS"},
      {"non face-to-face", Claim(2, 2, kSunday - 7, 2.5f), 2, nullptr},
  };
  // Five of the eight claims are rejected, so this reaches 5 and stays there through the faults
  // further down.
  int errors = 0;
  int claims = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Gateway().CreateISCaseClaim(c.claim), c.answer);
    // The highest id so far, not a sum: repeating the 7.5 hours answers 1 again and makes no
    // second claim.
    claims = std::max(claims, c.answer);
    errors += c.error ? 1 : 0;
    EXPECT_EQ(Written(), N(claims) + "/2/" + N(errors));
    if (c.error) {
      // Five rejections share the table, so the newest row is read by its rowid.
      EXPECT_EQ(Rows("SELECT ReturnError FROM ISClaimWeekErrors ORDER BY rowid DESC LIMIT 1"),
                c.error);
    }
  }
  // The 0 hours of the first claim were stored as 7.5. The claim id is the row's number filled up
  // to nine digits.
  EXPECT_EQ(Rows("SELECT ISCaseClaimId, ISCaseClaimStatusID, HoursClaimed, CreatedLT, CancelLT "
                 "FROM ISCaseClaims ORDER BY ISCaseClaimDBID"),
            "IC000000001|1|7.5|" + N(kNow) + "|0;IC000000002|1|2.5|" + N(kNow) + "|0");
  // Claimed, with the rejected 8 hours leaving the week as the first claim had set it.
  EXPECT_EQ(ClaimWeek(kSunday), "1|1|" + N(kNow) + "|" + N(kNow));
  // Not offered again until its timings change.
  EXPECT_EQ(ClaimWeek(kSunday - 7), "1|0|" + N(kNow) + "|0");
  EXPECT_EQ(Rows("SELECT ISCaseDBID, LocationID, CareType, WeekEnd, ISPaymentTypeID, CCMSLT, "
                 "ReturnCode, ReturnMessage FROM ISClaimWeekErrors LIMIT 1"),
            "1|1|4|" + N(kSunday) + "|1|" + N(kNow) +
                "|1|CreateISCaseClaim: A claim for this week already claims other hours");

  // Requests the server does not put to CCMS. The week must be a Sunday, the case must exist and
  // the case must be funded at the site and care type given.
  struct Fault {
    const char* name;
    TNewISCaseClaim claim;
    const char* fault;
  } faults[] = {
      {"not a Sunday", Claim(1, 1, kMonday, 1),
       "8/12/2025 is not a Sunday: a week is named by the Sunday that ends it."},
      {"no week", Claim(1, 1, 0, 1),
       " is not a Sunday: a week is named by the Sunday that ends it."},
      {"unknown case", Claim(1, 1, kSunday, 1), "There is no IS case 5."},
      {"another funding", Claim(1, 1, kSunday, 1),
       "IS case IS-1 is not funded at site 1 and care type 1."},
  };
  // Claim() always fills in case 1 and care type 4, so these two rows are altered here by their
  // index. Adding a row above them means adjusting the indexes.
  faults[2].claim.ISCaseDBID = 5;
  faults[3].claim.CareType = 1;
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(FaultOf([&] { Gateway().CreateISCaseClaim(f.claim); }), f.fault);
    // The same counts as before the loop: a fault adds neither a claim nor an error row.
    EXPECT_EQ(Written(), "2/2/" + N(errors));
  }
}

// Fifteen minutes after it is made a claim can be approved, and it is paid once its week has
// ended, as far as the support hours reach. Status 3 is approved, 4 paid and 7 rejected.
TEST_F(ISCaseOpsTest, ClaimsMoveOnByTheirAgeWhenQueried) {
  AddLastWeeksTimings();
  // Two hours on Wednesday of the current week, which give claim 2 something to claim.
  Gateway().AddISCarePeriod(Period(1, kToday, 8 * 3600, 10 * 3600, 7));
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 1);
  // The claim for the week that ends on 21 December, four days after the stopped clock's day.
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday + 7, 0)), 2);
  // Claims 3 and 4 ask for 4 hours each out of the 6 hours in total of payment type 2, so the
  // later one cannot be paid in full.
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(2, 2, kSunday - 7, 4)), 3);
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(2, 2, kSunday, 4)), 4);
  // Status, hours claimed, hours paid and amount. The amounts follow the paid hours at 25.50 an
  // hour: 7.5 hours give 191.25 and 2 hours give 51.
  struct Step {
    int32_t at;  // seconds after the claims were made
    int32_t claim;
    const char* state;  // status, claimed, paid, amount
  } const steps[] = {
      {14 * 60, 1, "1|7.5|-|-"},
      // Approved after fifteen minutes and paid at once: its week has ended.
      {15 * 60, 1, "4|7.5|7.5|191.25"},
      // This week's claim waits for the week's end.
      {15 * 60, 2, "3|2.0|-|-"},
      {(kSunday + 8 - kToday) * 86400 - kTenAm, 2, "4|2.0|2.0|51"},
      // Six hours of type 2 in all: the second claim gets what is left.
      {16 * 60, 3, "4|4.0|4.0|102"},
      {16 * 60, 4, "4|4.0|2.0|51"},
  };
  // The times count from kNow and do not run in order. The fourth step is 5 * 86400 - 36000
  // seconds on, midnight at the start of Monday 22 December, and the fifth goes back to sixteen
  // minutes. This works because each step asks about one claim alone.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.claim);
    SetServerClock(kNow + s.at);
    EXPECT_TRUE(Gateway().QueryISCaseClaimDBID(s.claim));
    EXPECT_EQ(ClaimState(s.claim), s.state);
  }
  // Asking about an unknown claim answers false, whereas cancelling one faults.
  EXPECT_FALSE(Gateway().QueryISCaseClaimDBID(99));

  // A claim of a week the case no longer covers is rejected.
  SetServerClock(kNow);
  // Made for a week the open case still covers; the end date set next is what takes that week out
  // of the case.
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(2, 2, kSunday + 7, 1)), 5);
  Run("UPDATE ISCases SET EndDate = " + N(kSunday) + " WHERE ISCaseDBID = 1");
  TQueryISCaseClaim query;
  // The other four claims are paid by now, so status 1 picks out claim 5.
  query.ISCaseClaimStatusID = 1;
  EXPECT_TRUE(Gateway().QueryISCaseClaim(query));
  // Rejected straight away, without the fifteen minutes that an approval takes.
  EXPECT_EQ(ClaimState(5), "7|1.0|-|-");
  // The same query finds nothing now, since the claim no longer has the status it asks for.
  EXPECT_FALSE(Gateway().QueryISCaseClaim(query));
}

// A claim can exist while its week is not marked as claimed. Asking by site, care type, case and
// week finds that claim and marks the week.
TEST_F(ISCaseOpsTest, AKeyQuerySettlesTheClaimWeek) {
  AddLastWeeksTimings();
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 1);
  // Puts the week back to unclaimed but leaves the claim itself in place.
  Run("UPDATE ISClaimWeeks SET ClaimDone = 0, ClaimLT = 0");
  SetServerClock(kNow + 60);
  TQueryISCaseClaim query;
  query.LocationID = 1;
  query.CareType = 4;
  query.ISCaseDBID = 1;
  // A week without a claim comes first, to show that the whole key has to match.
  query.WeekEnd = kSunday + 7;
  EXPECT_FALSE(Gateway().QueryISCaseClaim(query));
  query.WeekEnd = kSunday;
  EXPECT_TRUE(Gateway().QueryISCaseClaim(query));
  // ClaimLT becomes the time the claim was made, kNow, and not the time of the question a minute
  // later.
  EXPECT_EQ(ClaimWeek(kSunday), "1|1|" + N(kNow) + "|" + N(kNow));
}

// A paid claim can be cancelled when the timings have changed since. If it still agrees with them,
// the cancel answers false.
TEST_F(ISCaseOpsTest, CancellingAClaim) {
  AddLastWeeksTimings();
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 1);
  SetServerClock(kNow + 3600);
  // An hour on, this query pays the claim, which the cancellations below rely on.
  ASSERT_TRUE(Gateway().QueryISCaseClaimDBID(1));
  // Paid what the timings say: nothing to cancel, the week stamped claimed.
  EXPECT_FALSE(Gateway().CancelISCaseClaim(1));
  EXPECT_EQ(ClaimState(1), "4|7.5|7.5|191.25");
  // The refused cancel still wrote something: ClaimLT moved to kNow + 3600, which is later than
  // the timings' stamp.
  EXPECT_EQ(ClaimWeek(kSunday), "1|1|" + N(kNow + 3600) + "|" + N(kNow));
  // An hour more recorded since: cancelled, the week open for a new claim.
  SetServerClock(kNow + 7200);
  // A third period brings the week to 8.5 hours against the 7.5 paid.
  Gateway().AddISCarePeriod(Period(1, kMonday + 2, 8 * 3600, 9 * 3600, 7));
  EXPECT_TRUE(Gateway().CancelISCaseClaim(1));
  EXPECT_EQ(Rows("SELECT ISCaseClaimStatusID, CancelLT FROM ISCaseClaims"), "5|" + N(kNow + 7200));
  // ClaimDone is 0 again and the timings' stamp is later than ClaimLT, so the week can be claimed
  // anew.
  EXPECT_EQ(ClaimWeek(kSunday), "1|0|" + N(kNow + 3600) + "|" + N(kNow + 7200));
  // Already cancelled, so there is nothing left to do and the answer is false.
  EXPECT_FALSE(Gateway().CancelISCaseClaim(1));
  EXPECT_EQ(FaultOf([&] { Gateway().CancelISCaseClaim(99); }), "There is no IS case claim 99.");
  // The new claim claims the week's 8.5 hours.
  EXPECT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 2);
  // The cancelled claim does not stand in the way of new hours, unlike the live claim that makes
  // other hours not unique.
  EXPECT_EQ(ClaimState(2), "1|8.5|-|-");
}

// Follows one week through its life and checks after each step which claim jobs the list offers: Q
// to query, C to cancel and N for a new claim.
TEST_F(ISCaseOpsTest, TheJobListOffersWhatTheClaimsLeaveToDo) {
  const auto claimJobs = [this] {
    TCCMSJobsData data;
    BuildCCMSJobs(Gateway(), kSunday, data);
    std::string jobs;
    for (const TCCMSJob* job : *data.Jobs) {
      // Jobs of other kinds are left out. Each remaining one gives its type, its distance in days
      // from kSunday and its claim id, where c0 means that it is tied to no claim: "Q 0 c1;".
      if (job->Kind == 3) {
        jobs += std::string(job->JobType) + " " + N(job->JobDate - kSunday) + " c" +
                N(job->ISCaseClaimDBID) + ";";
      }
    }
    return jobs;
  };
  AddLastWeeksTimings();
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 1);
  EXPECT_EQ(claimJobs(), "Q 0 c1;");
  SetServerClock(kNow + 3600);
  ASSERT_TRUE(Gateway().QueryISCaseClaimDBID(1));
  // The claim is paid and agrees with the timings, so nothing is left to do.
  EXPECT_EQ(claimJobs(), "");
  // A period added after the paid claim: cancel it, then claim again.
  SetServerClock(kNow + 7200);
  Gateway().AddISCarePeriod(Period(1, kMonday + 2, 8 * 3600, 9 * 3600, 7));
  // No new claim is offered yet, because the paid one has to be cancelled first.
  EXPECT_EQ(claimJobs(), "C 0 c1;");
  ASSERT_TRUE(Gateway().CancelISCaseClaim(1));
  EXPECT_EQ(claimJobs(), "N 0 c0;");
  // Claimed, then again with other hours: CCMS finds it not unique, and the
  // question by the week's key settles the week.
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 2);
  // Claim 2 took its 8.5 hours from the timings, so 3 hours are not unique. The answer is 0 and an
  // error row stays behind.
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 3)), 0);
  // Makes the week look unclaimed although claim 2 exists, the state the question by key is meant
  // to settle.
  Run("UPDATE ISClaimWeeks SET ClaimDone = 0, ClaimLT = 0");
  // Three jobs at once: a question by the week's key with no claim id, one for claim 2, and a new
  // claim because the week is not marked as done.
  EXPECT_EQ(claimJobs(), "Q 0 c0;Q 0 c2;N 0 c0;");
  TQueryISCaseClaim byKey;
  byKey.LocationID = 1;
  byKey.CareType = 4;
  byKey.ISCaseDBID = 1;
  byKey.WeekEnd = kSunday;
  ASSERT_TRUE(Gateway().QueryISCaseClaim(byKey));
  // Marked as claimed again, which takes away the ground for a new claim.
  EXPECT_EQ(ClaimWeek(kSunday), "1|1|" + N(kNow + 7200) + "|" + N(kNow + 7200));
  Run("DELETE FROM ISClaimWeekErrors");
  // Claim 2 is still waiting, since the clock has not moved since it was made, so the question
  // about it remains.
  EXPECT_EQ(claimJobs(), "Q 0 c2;");
}

// Tries the four claim operations and the case query under both failures. Neither may touch the
// existing claim or its week.
TEST_F(ISCaseOpsTest, RefusalsWriteOnlyTheirErrorRowAndTimeoutsNothing) {
  AddLastWeeksTimings();
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 1);
  TQueryISCaseClaim byCase;
  byCase.ISCaseDBID = 1;
  TQueryISCase cases;
  const std::string before = ClaimState(1) + "/" + ClaimWeek(kSunday);
  for (TCCMSMode mode : {TCCMSMode::Refuse, TCCMSMode::Timeout}) {
    SetMode(mode);
    const bool refuse = mode == TCCMSMode::Refuse;
    SCOPED_TRACE(refuse ? "refuse" : "timeout");
    const char* fault = refuse ? "(no fault)" : "CCMS did not answer in time";
    std::string answers;
    const auto answer = [&](const std::function<int32_t()>& call) {
      // A fault leaves the -1 in place, so the five results read "00000" when refused and
      // "-1-1-1-1-1" on a timeout.
      int32_t result = -1;
      EXPECT_EQ(FaultOf([&] { result = call(); }), fault);
      answers += N(result);
    };
    answer([&] { return Gateway().CreateISCaseClaim(Claim(2, 2, kSunday, 1)); });
    answer([&] { return Gateway().QueryISCaseClaimDBID(1); });
    answer([&] { return Gateway().QueryISCaseClaim(byCase); });
    answer([&] { return Gateway().CancelISCaseClaim(1); });
    answer([&] { return Gateway().QueryISCases(cases); });
    EXPECT_EQ(answers, refuse ? "00000" : "-1-1-1-1-1");
    // The five refused calls left four error rows between them. The count is the same in the
    // second round, so the timeouts added none.
    EXPECT_EQ(Written(), "1/2/4");
    EXPECT_EQ(ClaimState(1) + "/" + ClaimWeek(kSunday), before);
  }
  EXPECT_EQ(Rows("SELECT DISTINCT ReturnError FROM ISClaimWeekErrors"), "CCMS refused the request");
  // A case without a CCMS login is refused the same way.
  SetMode(TCCMSMode::Answer);
  // Case 2 has only the after school care approval, which has no login here, so it fails although
  // CCMS is answering again.
  cases.ISCaseDBID = 2;
  EXPECT_FALSE(Gateway().QueryISCases(cases));
}

// The query recalculates balances and statuses for the cases it matches and leaves the others
// alone.
TEST_F(ISCaseOpsTest, TheCaseQueryRefreshesTheMatchingCases) {
  AddLastWeeksTimings();
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 1);
  ASSERT_EQ(Gateway().CreateISCaseClaim(Claim(2, 2, kSunday, 2.5f)), 2);
  // An hour on, both claims are old enough and their week is over, so the two queries below pay
  // them and hours are used up.
  SetServerClock(kNow + 3600);
  ASSERT_TRUE(Gateway().QueryISCaseClaimDBID(1));
  ASSERT_TRUE(Gateway().QueryISCaseClaimDBID(2));
  // Gives case 2's approval a login as well, so a false answer below means that no case matched.
  Run("UPDATE Funding SET CCMSLoginName = 'svc', CCMSPassword = 'pw'");
  TQueryISCase query;
  query.ISEndDateEmpty = true;
  query.ISCaseTypeID = 2;
  // Case 2 is of this type but has an end date, so the two criteria together match nothing.
  EXPECT_FALSE(Gateway().QueryISCases(query));
  query.ISCaseTypeID = 1;
  EXPECT_TRUE(Gateway().QueryISCases(query));
  // Paid last week: this week's weekly balance is whole; the total is not.
  EXPECT_EQ(Rows("SELECT ISPaymentTypeID, Balance FROM ISCaseSupportHours WHERE ISCaseDBID = 1 "
                 "ORDER BY ISPaymentTypeID"),
            "1|10.0;2|3.5");
  // Case 1's non face-to-face balance fell from 6 to 3.5 by the 2.5 hours paid. Case 2 did not
  // match and keeps status 2, although it has ended.
  EXPECT_EQ(Rows("SELECT StatusID, NonFaceToFaceHoursBalance FROM ISCases ORDER BY ISCaseDBID"),
            "2|3.5;2|0.0");
  TQueryISCase ended;
  // Case 2 ended on 28 November and is matched now. Its status goes to 3, while open case 1 does
  // not count as ended and stays at 2.
  ended.ISEndDateTo = kMonday;
  EXPECT_TRUE(Gateway().QueryISCases(ended));
  EXPECT_EQ(Rows("SELECT StatusID FROM ISCases ORDER BY ISCaseDBID"), "2;3");
}

// The lock-out covers what is done on the page itself. Claims can also be sent from elsewhere, so
// they must keep working for the same user.
TEST_F(ISCaseOpsTest, TimingsAndTheCaseQueryRefuseUsersLockedOutOfThePage) {
  // Added before the lock-out, as the user could not add them afterwards and the claim at the end
  // needs them.
  AddLastWeeksTimings();
  Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnISCases')");
  const char kLocked[] = "You are locked out of the IS Cases page.";
  EXPECT_EQ(FaultOf([&] { Gateway().AddISCarePeriod(Period(1, kMonday, 0, 3600, 7)); }), kLocked);
  EXPECT_EQ(FaultOf([&] { Gateway().DeleteISCarePeriod(1); }), kLocked);
  EXPECT_EQ(FaultOf([&] { Gateway().QueryISCases(TQueryISCase{}); }), kLocked);
  // Still two periods: neither the refused add nor the refused deletion got through.
  EXPECT_EQ(Written(), "0/2/0");
  // The claims are Send Now's too.
  EXPECT_EQ(Gateway().CreateISCaseClaim(Claim(1, 1, kSunday, 0)), 1);
  EXPECT_TRUE(Gateway().QueryISCaseClaimDBID(1));
}

}  // namespace
}  // namespace qb::test
