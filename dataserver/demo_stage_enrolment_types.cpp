// Demo data, enrolment stage, after the assessments: enrolments of the other
// types and enrolment advances. Some booked children at a funded care type
// without an enrolment there get an incomplete enrolment (type 0, never
// submitted, so CCMS knows nothing of it; most of these children have no
// CRN) and a few an informal one (type 2, which the CCMS stage submits as
// it is). About one formal enrolment in five was paid an advance two to
// four weeks after it started; about half of the advances have since been
// acquitted. The CCMS stage pays and acquits them as payment lines.

#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int kIncompletePercent = 12;
constexpr int kInformalPercent = 8;
constexpr int kAdvancePercent = 20;
constexpr int kAcquittedPercent = 50;
constexpr int64_t kIncomplete = 0;
constexpr int64_t kFormal = 1;
constexpr int64_t kInformal = 2;
constexpr int64_t kNotSubmitted = 0;
constexpr int64_t kStandardCCB = 1;
constexpr double kAdvanceAmounts[] = {250, 375, 480, 500, 612.5};

void AddOtherTypes(DemoStageContext& demo) {
  SqliteStatement add = demo.db.Prepare(
      "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, EnrolType, Status, "
      "CCBType, FormalisedDate, CCRMethodID, AdvanceAmount, AdvanceDate, AcquittalDate) VALUES "
      "(?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)");
  for (const DemoEnrolKey& key : DemoUnenrolledChildren(demo.db)) {
    const int draw = demo.rng.Below(100);
    if (draw >= kIncompletePercent + kInformalPercent) {
      continue;
    }
    add.Bind(1, key.child)
        .Bind(2, key.location)
        .Bind(3, key.careType)
        .Bind(4, key.start)
        .Bind(5, draw < kIncompletePercent ? kIncomplete : kInformal)
        .Bind(6, kNotSubmitted)
        .Bind(7, kStandardCCB)
        .Run();
    add.Reset();
  }
}

void AddAdvances(DemoStageContext& demo) {
  SqliteStatement formal = demo.db.Prepare(
      "SELECT ChildID, LocationID, CareType, StartDate FROM Enrolments WHERE EnrolType = ? ORDER "
      "BY ChildID, LocationID, CareType, StartDate");
  formal.Bind(1, kFormal);
  std::vector<DemoEnrolKey> keys;
  while (formal.Step()) {
    keys.push_back({formal.Int(0), formal.Int(1), formal.Int(2), formal.Int(3)});
  }
  SqliteStatement set = demo.db.Prepare(
      "UPDATE Enrolments SET AdvanceAmount = ?5, AdvanceDate = ?6, AcquittalDate = ?7 WHERE "
      "ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND StartDate = ?4");
  for (const DemoEnrolKey& key : keys) {
    if (!demo.rng.Chance(kAdvancePercent)) {
      continue;
    }
    const double amount = demo.rng.Pick(kAdvanceAmounts);
    const int64_t paid = key.start + 14 + demo.rng.Below(14);
    int64_t acquitted = demo.rng.Chance(kAcquittedPercent) ? paid + 91 + demo.rng.Below(60) : 0;
    if (paid >= demo.today) {
      continue;
    }
    if (acquitted >= demo.today) {
      acquitted = 0;
    }
    set.Bind(1, key.child).Bind(2, key.location).Bind(3, key.careType).Bind(4, key.start);
    set.Bind(5, amount).Bind(6, paid).Bind(7, acquitted).Run();
    set.Reset();
  }
}

}  // namespace

std::vector<DemoEnrolKey> DemoUnenrolledChildren(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT B.ChildID, T.LocationID, T.CareType, Min(B.SessionDate) FROM Bookings AS B INNER "
      "JOIN SessionTypes AS T ON T.SessTypeID = B.SessTypeID INNER JOIN Funding AS F ON "
      "F.LocationID = T.LocationID AND F.CareType = T.CareType WHERE T.CareType > 0 AND NOT "
      "EXISTS (SELECT 1 FROM Enrolments AS E WHERE E.ChildID = B.ChildID AND E.LocationID = "
      "T.LocationID AND E.CareType = T.CareType) GROUP BY B.ChildID, T.LocationID, T.CareType "
      "ORDER BY B.ChildID, T.LocationID, T.CareType");
  std::vector<DemoEnrolKey> keys;
  while (s.Step()) {
    keys.push_back({s.Int(0), s.Int(1), s.Int(2), WeekStartMonday(static_cast<int32_t>(s.Int(3)))});
  }
  return keys;
}

void DemoEnrolmentTypesStage(DemoStageContext& demo) {
  AddOtherTypes(demo);
  AddAdvances(demo);
}

}  // namespace qb
