// Demo data, enrolment stage: CCB assessments (type 0) for about 60% of the
// booked children, at the site and care type of their first booking and
// from the first Monday of the year, with weekly hours from 24 to 50 (some
// with a half) and a percentage for each of the family's children up to
// four, a few left Null; and an enrolment for each assessed child, a little
// over half of them (about a third of all children) taking CCR as a fee
// reduction.

#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int kAssessedPercent = 60;
constexpr int kCCRPercent = 55;
constexpr int kNullPercentChance = 20;
constexpr int kMaxPercentColumns = 4;
constexpr int64_t kEnrolFormal = 1;
constexpr int64_t kEnrolActive = 2;
constexpr int64_t kCCRFeeReduction = 1;
constexpr double kMaxHours[] = {24, 30, 36.5, 37.5, 42, 50};
constexpr double kFirstPercents[] = {100, 92.5, 85, 70, 55, 30};

struct DemoBookedChild {
  int64_t id = 0;
  int64_t location = 0;
  int64_t careType = 0;
  int64_t familyChildren = 0;
};

std::vector<DemoBookedChild> BookedChildren(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT C.ChildID, T.LocationID, T.CareType, (SELECT Count(*) FROM Child AS F WHERE "
      "F.ParentID = C.ParentID) FROM Child AS C INNER JOIN SessionTypes AS T ON T.SessTypeID = "
      "(SELECT B.SessTypeID FROM Bookings AS B WHERE B.ChildID = C.ChildID ORDER BY "
      "B.SessionDate, B.SessTypeID LIMIT 1) WHERE T.CareType > 0 ORDER BY C.ChildID");
  std::vector<DemoBookedChild> children;
  while (s.Step()) {
    children.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3)});
  }
  return children;
}

}  // namespace

void DemoCCBAssessmentsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  const auto start = static_cast<int64_t>(WeekStartMonday(EncodeDayNo(demo.year, 1, 7)));
  SqliteStatement assess = db.Prepare(
      "INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, MaxCCBHours, "
      "Child1, Child2, Child3, Child4) SELECT ?1, ?2, ?3, ?4, 0, ?5, ?6, ?7, ?8, ?9 WHERE NOT "
      "EXISTS (SELECT 1 FROM Assessments WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = "
      "?3 AND StartDate = ?4 AND AsstType = 0)");
  SqliteStatement enrol = db.Prepare(
      "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, EnrolType, Status, "
      "CCRMethodID, AdvanceDate, AcquittalDate) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, 0 WHERE NOT "
      "EXISTS (SELECT 1 FROM Enrolments WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 "
      "AND StartDate = ?4)");
  for (const DemoBookedChild& child : BookedChildren(db)) {
    if (!demo.rng.Chance(kAssessedPercent)) {
      continue;
    }
    assess.Bind(1, child.id).Bind(2, child.location).Bind(3, child.careType).Bind(4, start);
    assess.Bind(5, demo.rng.Pick(kMaxHours));
    const double first = demo.rng.Pick(kFirstPercents);
    for (int column = 0; column < kMaxPercentColumns; ++column) {
      const bool listed = column < child.familyChildren;
      const bool blank = column > 0 && demo.rng.Chance(kNullPercentChance);
      if (listed && !blank) {
        const double percent = first + 5.0 * column;
        assess.Bind(6 + column, percent > 100 ? 100.0 : percent);
      } else {
        assess.BindNull(6 + column);
      }
    }
    assess.Run();
    assess.Reset();

    const int64_t ccr = demo.rng.Chance(kCCRPercent) ? kCCRFeeReduction : 0;
    enrol.Bind(1, child.id).Bind(2, child.location).Bind(3, child.careType).Bind(4, start);
    enrol.Bind(5, kEnrolFormal).Bind(6, kEnrolActive).Bind(7, ccr);
    enrol.Run();
    enrol.Reset();
  }
}

}  // namespace qb
