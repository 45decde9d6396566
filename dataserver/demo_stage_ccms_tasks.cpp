// Demo data, after the CCMS stage: what the CCMS tasks list finds waiting.
// Every roll of last week is marked (older weeks keep their unmarked ones),
// so the job list reports attendance up to last Sunday; three booked
// children have new enrolments not yet submitted, each with its "N" job,
// one of them a child without a CRN; and one pending job of each other
// code: formalise an informal enrolment, cancel, query a submitted one and
// update an end date.

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int kNewEnrolments = 3;
constexpr int64_t kFormal = 1;
constexpr int64_t kInformal = 2;
constexpr int64_t kNotSubmitted = 0;
constexpr int64_t kSubmitted = 1;
constexpr int64_t kActive = 2;

void MarkLastWeeksRolls(DemoStageContext& demo) {
  const int64_t lastWeek = WeekEndingSunday(demo.today) - 7;
  demo.db.Prepare("UPDATE Sessions SET RollMarked = 1 WHERE SessionDate BETWEEN ?1 - 6 AND ?1")
      .Bind(1, lastWeek)
      .Run();
}

void AddJob(DemoStageContext& demo, const DemoEnrolKey& key, const char* jobType,
            const std::string& updateFields = "", int64_t endDate = 0) {
  demo.db
      .Prepare(
          "INSERT INTO EnrolmentJobs (ChildID, LocationID, CareType, StartDate, JobType, "
          "RunAfter, UpdateFields, EndDate, Actioned) SELECT ?1, ?2, ?3, ?4, ?5, ?6, "
          "NULLIF(?7, ''), NULLIF(?8, 0), 0 WHERE NOT EXISTS (SELECT 1 FROM EnrolmentJobs WHERE "
          "ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND StartDate = ?4 AND JobType = "
          "?5)")
      .Bind(1, key.child)
      .Bind(2, key.location)
      .Bind(3, key.careType)
      .Bind(4, key.start)
      .Bind(5, std::string(jobType))
      .Bind(6, static_cast<int64_t>(demo.today - 1 - demo.rng.Below(5)))
      .Bind(7, updateFields)
      .Bind(8, endDate)
      .Run();
}

// Booked children at a funded care type without an enrolment there, those
// without a CRN first, with the Monday of their first booking's week.
std::vector<DemoEnrolKey> UnenrolledChildren(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT B.ChildID, T.LocationID, T.CareType, Min(B.SessionDate) FROM Bookings AS B INNER "
      "JOIN SessionTypes AS T ON T.SessTypeID = B.SessTypeID INNER JOIN Funding AS F ON "
      "F.LocationID = T.LocationID AND F.CareType = T.CareType INNER JOIN Child AS C ON "
      "C.ChildID = B.ChildID WHERE T.CareType > 0 AND NOT EXISTS (SELECT 1 FROM Enrolments AS E "
      "WHERE E.ChildID = B.ChildID AND E.LocationID = T.LocationID AND E.CareType = T.CareType) "
      "GROUP BY B.ChildID, T.LocationID, T.CareType ORDER BY IFNULL(C.ChildCRN, '') <> '', "
      "B.ChildID, T.LocationID, T.CareType");
  std::vector<DemoEnrolKey> keys;
  while (s.Step()) {
    keys.push_back({s.Int(0), s.Int(1), s.Int(2), WeekStartMonday(static_cast<int32_t>(s.Int(3)))});
  }
  return keys;
}

// The first of them, then others picked at random, who are given a CRN
// (nine digits and a letter) when they have none.
std::vector<DemoEnrolKey> PickNewEnrolments(DemoStageContext& demo) {
  std::vector<DemoEnrolKey> keys = UnenrolledChildren(demo.db);
  std::vector<DemoEnrolKey> picked;
  while (static_cast<int>(picked.size()) < kNewEnrolments && !keys.empty()) {
    const size_t pick =
        picked.empty() ? 0 : static_cast<size_t>(demo.rng.Below(static_cast<int>(keys.size())));
    const DemoEnrolKey key = keys[pick];
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(pick));
    if (picked.empty()) {
      // The child without a CRN keeps it that way.
      std::erase_if(keys, [&key](const DemoEnrolKey& k) { return k.child == key.child; });
    } else {
      demo.db
          .Prepare(
              "UPDATE Child SET ChildCRN = printf('4%08dK', ChildID) WHERE ChildID = ? AND "
              "IFNULL(ChildCRN, '') = ''")
          .Bind(1, key.child)
          .Run();
    }
    picked.push_back(key);
  }
  return picked;
}

void AddNewEnrolments(DemoStageContext& demo) {
  for (const DemoEnrolKey& key : PickNewEnrolments(demo)) {
    demo.db
        .Prepare(
            "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, EnrolType, Status, "
            "CCBType, FormalisedDate, CCRMethodID, AdvanceAmount, AdvanceDate, AcquittalDate) "
            "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0)")
        .Bind(1, key.child)
        .Bind(2, key.location)
        .Bind(3, key.careType)
        .Bind(4, key.start)
        .Bind(5, kFormal)
        .Bind(6, kNotSubmitted)
        .Run();
    AddJob(demo, key, "N");
  }
}

// The enrolment of that type and status, without an end date, at that
// position in child order, if any.
bool FindEnrolment(SqliteDb& db, int64_t enrolType, int64_t status, int64_t offset,
                   DemoEnrolKey& key) {
  SqliteStatement s = db.Prepare(
      "SELECT ChildID, LocationID, CareType, StartDate FROM Enrolments WHERE EnrolType = ? AND "
      "Status = ? AND IFNULL(EndDate, 0) = 0 ORDER BY ChildID, LocationID, CareType, StartDate "
      "LIMIT 1 OFFSET ?");
  s.Bind(1, enrolType).Bind(2, status).Bind(3, offset);
  if (!s.Step()) {
    return false;
  }
  key = {s.Int(0), s.Int(1), s.Int(2), s.Int(3)};
  return true;
}

void AddOtherJobs(DemoStageContext& demo) {
  struct Job {
    int64_t enrolType, status;
    int64_t offset;
    const char* jobType;
  } const jobs[] = {
      {kInformal, kActive, 0, "F"},
      {kFormal, kActive, 3, "C"},
      {kFormal, kSubmitted, 0, "Q"},
      {kFormal, kActive, 7, "U"},
  };
  for (const Job& job : jobs) {
    DemoEnrolKey key;
    if (!FindEnrolment(demo.db, job.enrolType, job.status, job.offset, key)) {
      continue;
    }
    if (job.jobType[0] == 'U') {
      AddJob(demo, key, "U", "EndDate", WeekEndingSunday(demo.today) + 6 * 7 - 2);
    } else {
      AddJob(demo, key, job.jobType);
    }
  }
}

}  // namespace

void DemoCCMSTasksStage(DemoStageContext& demo) {
  MarkLastWeeksRolls(demo);
  AddNewEnrolments(demo);
  AddOtherJobs(demo);
}

}  // namespace qb
