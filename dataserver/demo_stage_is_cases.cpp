// CCMS results for the IS cases (after the CCMS stage): each case's details,
// support hours and care hours; carer timings on the days of the last six
// weeks' IS bookings, by a carer of the case's approval; the care weeks as
// the IS Cases page's review makes them, complete up to last Sunday; and
// claims made through the claim rules: paid weeks, a claim still waiting
// for CCMS, a claimed week whose timings changed since, a week not claimed
// yet, a claim CCMS found not unique and a non face-to-face claim.

#include <string>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"
#include "dataserver/is_claim_weeks.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"

namespace qb {

namespace {

constexpr int64_t kAdditionalEducator = 1;
constexpr int64_t kWeeklyPeriod = 1;
constexpr int64_t kTotalPeriod = 3;
constexpr int kTimedWeeks = 6;
constexpr int32_t kCareStart = 9 * 3600;
constexpr int32_t kCareEnd = 15 * 3600;
constexpr int32_t kHour = 3600;

// The Sunday ending the week of a day number, in SQL.
std::string WeekEndOf(const std::string& day) {
  return Format("(%s + (8 - %s %% 7) %% 7)", day.c_str(), day.c_str());
}

void AddDetails(SqliteDb& db, int32_t today) {
  const struct {
    int64_t id;
    const char* environment;
    const char* org;
    const char* region;
    const char* facilitator[2];
    double nonFaceToFace;
  } details[] = {
      {1, "Long day care room", "Inclusion Agency North", "Metro North", {"Dana", "Pryor"}, 20},
      {2, "Long day care room", "Inclusion Agency North", "Metro North", {"Dana", "Pryor"}, 10},
      {3, "After school care hall", "Inclusion Agency West", "Metro West", {"Sam", "Okafor"}, 12},
      {4, "Long day care room", "Inclusion Agency North", "Metro North", {"Lee", "Tran"}, 8},
  };
  SqliteStatement set = db.Prepare(
      "UPDATE ISCases SET CareEnvironmentName = ?2, ReviewDate = ?3, NonFaceToFaceHoursAllowed = "
      "?4, NonFaceToFaceHoursBalance = ?4, ISAOrgName = ?5, IAOrgName = ?5, ISARegion = ?6, "
      "IARegion = ?6, ISFFirstName = ?7, ISFLastName = ?8, IPFirstName = ?7, IPLastName = ?8 "
      "WHERE ISCaseDBID = ?1");
  for (const auto& d : details) {
    set.Bind(1, d.id)
        .Bind(2, std::string(d.environment))
        .Bind(3, static_cast<int64_t>(d.id == 4 ? 0 : today + 30 * d.id))
        .Bind(4, d.nonFaceToFace)
        .Bind(5, std::string(d.org))
        .Bind(6, std::string(d.region))
        .Bind(7, std::string(d.facilitator[0]))
        .Bind(8, std::string(d.facilitator[1]))
        .Run();
    set.Reset();
  }
}

// Fifteen hours a week and four hundred in all of additional educator
// support; up to six hours a day on each of the children's days.
void AddHours(SqliteDb& db) {
  db.Prepare(
        "INSERT INTO ISCaseSupportHours (ISCaseDBID, ISPaymentTypeID, PeriodID, Hours, "
        "Tolerance, Balance) SELECT ISCaseDBID, ?1, ?2, 15, 1, 15 FROM ISCases UNION ALL SELECT "
        "ISCaseDBID, ?1, ?3, 400, 0, 400 FROM ISCases")
      .Bind(1, kAdditionalEducator)
      .Bind(2, kWeeklyPeriod)
      .Bind(3, kTotalPeriod)
      .Run();
  db.ExecScript(
      "INSERT INTO ISCaseCareHours (ISCaseDBID, ISPaymentTypeID, DayOfWeek, "
      "MaximumHrsForSetting) SELECT DISTINCT ISCaseDBID, ISPaymentTypeID, DayOfWeek, 6 FROM "
      "ISCaseChildDays;");
}

// 9:00 to 15:00 on each day of the weeks' IS bookings, by the first carer
// of the case's approval employed then (a relief educator without one).
void AddCarePeriods(SqliteDb& db, int32_t firstWeekEnd, int32_t lastWeekEnd) {
  const std::string weekEnd = WeekEndOf("B.SessionDate");
  db.Prepare(
        Format("INSERT INTO ISCarePeriods (ISCarePeriodID, ISCaseDBID, WeekEnd, SessionDate, "
               "StartTime, EndTime, Comment, PersonID) SELECT (SELECT IFNULL(Max(ISCarePeriodID), "
               "0) FROM ISCarePeriods) + Row_Number() OVER (ORDER BY D.ISCaseDBID, D.SessionDate), "
               "D.ISCaseDBID, D.WeekEnd, D.SessionDate, ?3, ?4, CASE WHEN D.PersonID = 0 THEN "
               "'Relief educator' END, D.PersonID FROM (SELECT DISTINCT B.ISCaseDBID, "
               "B.SessionDate, %s AS WeekEnd, IFNULL((SELECT Min(P.PersonID) FROM Personnel AS P "
               "INNER JOIN ServicePersonnel AS S ON S.PersonID = P.PersonID INNER JOIN "
               "ISCaseFundings AS F ON F.LocationID = S.LocationID AND F.CareType = S.CareType "
               "WHERE F.ISCaseDBID = B.ISCaseDBID AND P.StartDate <= B.SessionDate AND "
               "(IFNULL(P.EndDate, 0) = 0 OR P.EndDate >= B.SessionDate)), 0) AS PersonID FROM "
               "Bookings AS B INNER JOIN ISCases AS K ON K.ISCaseDBID = B.ISCaseDBID WHERE "
               "B.SessionDate >= K.StartDate AND B.SessionDate <= K.EndDate AND %s BETWEEN ?1 AND "
               "?2) AS D",
               weekEnd.c_str(), weekEnd.c_str()))
      .Bind(1, static_cast<int64_t>(firstWeekEnd))
      .Bind(2, static_cast<int64_t>(lastWeekEnd))
      .Bind(3, static_cast<int64_t>(kCareStart))
      .Bind(4, static_cast<int64_t>(kCareEnd))
      .Run();
}

// The weeks of each case's dates up to this week with a booking of the
// case, and the weeks with care periods; complete up to last Sunday.
void AddCareWeeks(SqliteDb& db, int32_t thisWeekEnd) {
  const std::string weekEnd = WeekEndOf("B.SessionDate");
  db.Prepare(Format("INSERT OR IGNORE INTO ISCaseCareWeeks (ISCaseDBID, WeekEnd, WeekComplete) "
                    "SELECT DISTINCT B.ISCaseDBID, %s, %s < ?1 FROM Bookings AS B INNER JOIN "
                    "ISCases AS K ON K.ISCaseDBID = B.ISCaseDBID WHERE B.SessionDate >= "
                    "K.StartDate AND B.SessionDate < ?1 AND %s <= %s",
                    weekEnd.c_str(), weekEnd.c_str(), weekEnd.c_str(),
                    WeekEndOf("K.EndDate").c_str()))
      .Bind(1, static_cast<int64_t>(thisWeekEnd))
      .Run();
  db.Prepare(
        "INSERT OR IGNORE INTO ISCaseCareWeeks (ISCaseDBID, WeekEnd, WeekComplete) SELECT "
        "DISTINCT ISCaseDBID, WeekEnd, WeekEnd < ?1 FROM ISCarePeriods")
      .Bind(1, static_cast<int64_t>(thisWeekEnd))
      .Run();
}

struct TTimedWeek {
  int32_t ISCaseDBID, LocationID, CareType, WeekEnd;
};

std::vector<TTimedWeek> TimedWeeks(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT DISTINCT P.ISCaseDBID, F.LocationID, F.CareType, P.WeekEnd FROM ISCarePeriods AS P "
      "INNER JOIN ISCaseFundings AS F ON F.ISCaseDBID = P.ISCaseDBID ORDER BY 1, 4");
  std::vector<TTimedWeek> weeks;
  while (s.Step()) {
    weeks.push_back({static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)),
                     static_cast<int32_t>(s.Int(2)), static_cast<int32_t>(s.Int(3))});
  }
  return weeks;
}

contracts::VyNewISCaseClaim Claim(const TTimedWeek& w, int32_t provision, std::string hours) {
  contracts::VyNewISCaseClaim claim;
  claim.LocationID = w.LocationID;
  claim.CareType = w.CareType;
  claim.ISCaseDBID = w.ISCaseDBID;
  claim.ISPaymentTypeID = static_cast<int32_t>(kAdditionalEducator);
  claim.WeekEnd = w.WeekEnd;
  claim.ServiceProvisionID = provision;
  claim.HoursClaimed = std::move(hours);
  return claim;
}

// Each timed week's timings entered on the Monday after and claimed that
// morning, except in the two latest weeks of the first two cases: case 1's
// latest has only a non face-to-face claim (its timings still to claim) and
// its week before had a period added two days after the claim; case 2's
// latest was claimed minutes ago and its week before claimed again with
// other hours.
void AddClaims(SqliteDb& db, int32_t now) {
  const std::vector<TTimedWeek> weeks = TimedWeeks(db);
  for (size_t i = 0; i < weeks.size(); ++i) {
    const TTimedWeek& w = weeks[i];
    size_t fromEnd = 0;
    while (i + fromEnd + 1 < weeks.size() && weeks[i + fromEnd + 1].ISCaseDBID == w.ISCaseDBID) {
      ++fromEnd;
    }
    const int32_t monday = DayNoToLongTime(w.WeekEnd + 1);
    const int32_t claimed = monday + 10 * kHour;
    StampISClaimWeeks(db, w.ISCaseDBID, w.WeekEnd, TISClaimWeekStamp::CarerTimingsLT,
                      monday + 8 * kHour);
    if (w.ISCaseDBID == 1 && fromEnd == 0) {
      MakeISCaseClaim(db, Claim(w, 2, "004:00"), claimed);
      continue;
    }
    const bool waiting = w.ISCaseDBID == 2 && fromEnd == 0;
    MakeISCaseClaim(db, Claim(w, 1, ""), waiting ? now - 300 : claimed);
    if (w.ISCaseDBID == 2 && fromEnd == 1) {
      MakeISCaseClaim(db, Claim(w, 1, "001:00"), claimed + kHour);
    }
    if (w.ISCaseDBID == 1 && fromEnd == 1) {
      db.Prepare(
            "INSERT INTO ISCarePeriods (ISCarePeriodID, ISCaseDBID, WeekEnd, SessionDate, "
            "StartTime, EndTime, Comment, PersonID) SELECT Max(ISCarePeriodID) + 1, ?1, ?2, ?2 - "
            "2, ?3, ?4, 'Excursion', 0 FROM ISCarePeriods")
          .Bind(1, static_cast<int64_t>(w.ISCaseDBID))
          .Bind(2, static_cast<int64_t>(w.WeekEnd))
          .Bind(3, static_cast<int64_t>(kCareStart))
          .Bind(4, static_cast<int64_t>(kCareStart + 2 * kHour))
          .Run();
      StampISClaimWeeks(db, w.ISCaseDBID, w.WeekEnd, TISClaimWeekStamp::CarerTimingsLT,
                        monday + 2 * 24 * kHour);
    }
  }
  AgeISCaseClaims(db, now);
}

}  // namespace

void DemoISCasesStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  const int32_t thisWeekEnd = WeekEndingSunday(demo.today);
  AddDetails(db, demo.today);
  AddHours(db);
  AddCarePeriods(db, thisWeekEnd - 7 * kTimedWeeks, thisWeekEnd - 7);
  AddCareWeeks(db, thisWeekEnd);
  AddClaims(db, DayNoToLongTime(demo.today) + 9 * kHour);
}

}  // namespace qb
