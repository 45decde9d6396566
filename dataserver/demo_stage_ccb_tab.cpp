// Demo data, enrolment stage, after the first CCB assessments: what the
// customer page's CCB tab and the family's CCMS flags show. Assessments
// confirmed up to a week of their own (most of them), school children at
// outside school hours care, a second and third assessment of the same
// funding on later Mondays for some children (maxima 24, 42, 50 or 36.5,
// the newest percentages unconfirmed), nominated hours on a few and a GCB
// assessment on a few; Special CCB weeks for three families and increased
// hours for two; about one family in ten asking for JFA, with eligibility
// periods (some open-ended, comments over several lines) and overrides for
// two of them; AMEP/Other enrolments for two families and a service level
// enrolment for one.

#include <algorithm>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int kConfirmedPercent = 80;
constexpr int kLaterAsstPercent = 40;
constexpr int kThirdAsstPercent = 35;
constexpr int kNominatedPercent = 12;
constexpr int kGCBPercent = 8;
constexpr int kUnconfirmedPercent = 30;
constexpr int kOpenEndedPercent = 50;
constexpr int kDaysInWeek = 7;
constexpr size_t kFlaggedFamilies = 8;
constexpr int kWeeksApart = 13;
constexpr int kSpecialWeeks = 4;
constexpr int kEligibleWeeks = 26;
constexpr int kCareTypeASC = 1;
constexpr int kCareTypeBSC = 2;
constexpr double kLaterMaxHours[] = {24, 42, 50, 36.5};
constexpr int kNominatedHours[] = {15, 18, 20};
const char* const kJFAComments[] = {
    "Eligible while the parent studies.\nReview at the end of semester.",
    "JFA approved for work search.\nParent to confirm hours\nwith Centrelink.",
    "Eligibility returned by CCMS."};

struct DemoAssessment {
  int64_t child = 0;
  int64_t location = 0;
  int64_t careType = 0;
  int64_t start = 0;
  int64_t parent = 0;
};

std::vector<DemoAssessment> FirstAssessments(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT A.ChildID, A.LocationID, A.CareType, A.StartDate, C.ParentID FROM Assessments AS A "
      "INNER JOIN Child AS C ON C.ChildID = A.ChildID WHERE A.AsstType = 0 ORDER BY A.ChildID, "
      "A.LocationID, A.CareType");
  std::vector<DemoAssessment> rows;
  while (s.Step()) {
    rows.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4)});
  }
  return rows;
}

void BindKey(SqliteStatement& s, const DemoAssessment& a, int64_t start) {
  s.Bind(1, a.child).Bind(2, a.location).Bind(3, a.careType).Bind(4, start);
}

// The confirmation, school child flag, nominated hours and GCB twin of the
// first assessments, and their later assessments.
void AssessmentDetails(DemoStageContext& demo, const std::vector<DemoAssessment>& firsts) {
  SqliteDb& db = demo.db;
  const int64_t thisWeekEnd = WeekEndingSunday(demo.today);
  SqliteStatement details = db.Prepare(
      "UPDATE Assessments SET SchoolChild = ?5, ConfirmedUpTo = ?6, NominatedHours = ?7 WHERE "
      "ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND StartDate = ?4 AND AsstType = 0");
  SqliteStatement later = db.Prepare(
      "INSERT OR IGNORE INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, "
      "MaxCCBHours, SchoolChild, Child1, Child2, Child3, Child4, Unconfirmed1, Unconfirmed2, "
      "Unconfirmed3, Unconfirmed4, ConfirmedUpTo) SELECT ChildID, LocationID, CareType, ?5, "
      "AsstType, ?6, SchoolChild, Child1, Child2, Child3, Child4, ?7, ?7, ?7, ?7, ?8 FROM "
      "Assessments WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND StartDate = ?4 "
      "AND AsstType = 0");
  SqliteStatement gcb = db.Prepare(
      "INSERT OR IGNORE INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, "
      "MaxCCBHours, SchoolChild, Child1, ConfirmedUpTo) SELECT ChildID, LocationID, CareType, "
      "StartDate, 2, MaxCCBHours, SchoolChild, 100, ConfirmedUpTo FROM Assessments WHERE ChildID "
      "= ?1 AND LocationID = ?2 AND CareType = ?3 AND StartDate = ?4 AND AsstType = 0");
  for (const DemoAssessment& a : firsts) {
    const bool school = a.careType == kCareTypeASC || a.careType == kCareTypeBSC;
    const int64_t confirmed =
        demo.rng.Chance(kConfirmedPercent) ? a.start + kWeeksApart * kDaysInWeek - 1 : 0;
    BindKey(details, a, a.start);
    details.Bind(5, static_cast<int64_t>(school ? 1 : 0));
    details.Bind(6, confirmed);
    if (demo.rng.Chance(kNominatedPercent)) {
      details.Bind(7, static_cast<int64_t>(demo.rng.Pick(kNominatedHours)));
    } else {
      details.BindNull(7);
    }
    details.Run();
    details.Reset();

    int64_t start = a.start;
    for (int round = 0; round < 2; ++round) {
      const int chance = round == 0 ? kLaterAsstPercent : kThirdAsstPercent;
      const int64_t next = start + kWeeksApart * kDaysInWeek;
      if (next > thisWeekEnd || !demo.rng.Chance(chance)) {
        break;
      }
      const bool unconfirmed = demo.rng.Chance(kUnconfirmedPercent);
      BindKey(later, a, start);
      later.Bind(5, next).Bind(6, demo.rng.Pick(kLaterMaxHours));
      later.Bind(7, static_cast<int64_t>(unconfirmed ? 1 : 0));
      later.Bind(8, unconfirmed ? 0 : std::min(next + kWeeksApart * kDaysInWeek - 1, thisWeekEnd));
      later.Run();
      later.Reset();
      start = next;
    }
    if (demo.rng.Chance(kGCBPercent)) {
      BindKey(gcb, a, a.start);
      gcb.Run();
      gcb.Reset();
    }
  }
}

// Runs of Special CCB (kind 0) or increased hours (kind 1) for the families.
void SpecialWeeks(DemoStageContext& demo, const std::vector<int64_t>& families, int64_t kind,
                  const std::vector<std::string>& reasons) {
  SqliteStatement add = demo.db.Prepare(
      "INSERT INTO SpecialCCB (ParentID, WeekEnd, IncreaseType, ReasonCode) SELECT ?1, ?2, ?3, "
      "?4 WHERE NOT EXISTS (SELECT 1 FROM SpecialCCB WHERE ParentID = ?1 AND WeekEnd = ?2 AND "
      "IncreaseType = ?3)");
  const int64_t lastWeekEnd = WeekEndingSunday(demo.today);
  for (size_t i = 0; i < families.size(); ++i) {
    const std::string& reason = reasons[i % reasons.size()];
    const int64_t first = lastWeekEnd - (kSpecialWeeks + demo.rng.Below(8)) * kDaysInWeek;
    for (int week = 0; week < kSpecialWeeks; ++week) {
      add.Bind(1, families[i]).Bind(2, first + week * kDaysInWeek).Bind(3, kind).Bind(4, reason);
      add.Run();
      add.Reset();
    }
  }
}

// Families asking for JFA, their children's eligibility at their assessed
// funding, and overrides for the first two of them.
void JFADetails(DemoStageContext& demo, const std::vector<DemoAssessment>& firsts,
                const std::vector<int64_t>& assessed) {
  SqliteDb& db = demo.db;
  SqliteStatement request = db.Prepare("UPDATE Parents SET RequestJFA = 1 WHERE ParentID = ?");
  SqliteStatement eligible = db.Prepare(
      "INSERT INTO JFAEligibility (ChildID, LocationID, CareType, StartDate, EndDate, Days, "
      "JFADetailsUpdated, Comments) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8 WHERE NOT EXISTS "
      "(SELECT 1 FROM JFAEligibility WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND "
      "StartDate = ?4)");
  SqliteStatement override = db.Prepare(
      "INSERT INTO JFAOverrides (ChildID, LocationID, CareType, WeekEnd, Days, JFADOW) SELECT ?1, "
      "?2, ?3, ?4, ?5, ?6 WHERE NOT EXISTS (SELECT 1 FROM JFAOverrides WHERE ChildID = ?1 AND "
      "LocationID = ?2 AND CareType = ?3 AND WeekEnd = ?4)");
  const int32_t updated = DateTimeToLongTime(demo.today - 3 + 0.4);
  // One family in ten, from those with assessments, so that each has
  // eligibility to show.
  std::vector<int64_t> asking;
  const size_t wanted = std::max<size_t>(2, static_cast<size_t>(demo.familyCount) / 10);
  const size_t step = std::max<size_t>(1, assessed.size() / wanted);
  for (size_t i = 1; i < assessed.size() && asking.size() < wanted; i += step) {
    asking.push_back(assessed[i]);
    request.Bind(1, assessed[i]).Run();
    request.Reset();
  }
  int overridden = 0;
  int64_t lastOverridden = 0;
  for (const DemoAssessment& a : firsts) {
    if (std::find(asking.begin(), asking.end(), a.parent) == asking.end()) {
      continue;
    }
    BindKey(eligible, a, a.start);
    if (demo.rng.Chance(kOpenEndedPercent)) {
      eligible.Bind(5, static_cast<int64_t>(0));
    } else {
      eligible.Bind(5, a.start + kEligibleWeeks * kDaysInWeek - 1);
    }
    eligible.Bind(6, static_cast<int64_t>(1 + demo.rng.Below(5)));
    eligible.Bind(7, static_cast<int64_t>(updated));
    eligible.Bind(8, std::string(demo.rng.Pick(kJFAComments)));
    eligible.Run();
    eligible.Reset();
    if (overridden < 2 && a.parent != lastOverridden) {
      ++overridden;
      lastOverridden = a.parent;
      const int64_t weekEnd = WeekEndingSunday(demo.today) - kDaysInWeek * overridden;
      BindKey(override, a, weekEnd);
      override.Bind(5, static_cast<int64_t>(overridden + 1));
      override.Bind(6, static_cast<int64_t>(overridden == 1 ? 5 : 0));
      override.Run();
      override.Reset();
    }
  }
}

}  // namespace

void DemoCCBTabStage(DemoStageContext& demo) {
  const std::vector<DemoAssessment> firsts = FirstAssessments(demo.db);
  AssessmentDetails(demo, firsts);
  std::vector<int64_t> families;
  for (const DemoAssessment& a : firsts) {
    if (std::find(families.begin(), families.end(), a.parent) == families.end()) {
      families.push_back(a.parent);
    }
  }
  JFADetails(demo, firsts, families);

  // Families with assessments, in turn: Special CCB, increased hours, then
  // the enrolment types.
  if (families.size() < kFlaggedFamilies) {
    return;
  }
  SpecialWeeks(demo, {families[0], families[1], families[2]}, 0, {"TFH", "CRK"});
  SpecialWeeks(demo, {families[2], families[3]}, 1, {"CRK", "EXC"});
  // The Customer tab's stage gave a few families AMEP/Other: at least two
  // have it, and one family without it a service level enrolment.
  SqliteStatement amep = demo.db.Prepare(
      "UPDATE Parents SET AMEP_Other = 1 WHERE ParentID = ? AND (SELECT Count(*) FROM Parents "
      "WHERE "
      "AMEP_Other <> 0) < 2");
  for (size_t i = 5; i < 7; ++i) {
    amep.Bind(1, families[i]).Run();
    amep.Reset();
  }
  SqliteStatement service =
      demo.db.Prepare("UPDATE Parents SET ServiceSCCB = 1 WHERE ParentID = ? AND AMEP_Other = 0");
  for (size_t i = 7; i < families.size(); ++i) {
    service.Bind(1, families[i]).Run();
    if (demo.db.Changes() > 0) {
      break;
    }
    service.Reset();
  }
}

}  // namespace qb
