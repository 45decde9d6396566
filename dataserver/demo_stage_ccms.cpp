// Demo data, CCMS stage: what CCMS made of the service's enrolments and
// attendance records, through the simulation's own rules. The approvals get
// CCMS logins; more funded children are enrolled, so that most are; the
// enrolments sent (incomplete ones never are) are mostly Formal and Active
// with CCMS ids (some Informal, one AMEP/Other family, some still
// Submitted, one Exited, two Cancelled; those paid an advance Formal and
// accepted) and one to four history entries each; attendance records of the later
// processed weeks show every other status, and three weeks have an earlier
// submission that was cancelled or replaced; every processed record
// has a CCMS id and a version; two families passed back CCB (an accepted,
// a pending, a cancelled and a reversed adjustment). Only statuses and
// CCMS's own rows change here: the money stage's charges stay as they are.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int kMoreEnrolledPercent = 70;
constexpr int kInformalPercent = 15;
constexpr int kSubmittedPercent = 10;
constexpr int kGrandparentPercent = 10;
constexpr int64_t kFormal = 1;
constexpr int64_t kInformal = 2;
constexpr int64_t kAMEPOther = 3;
constexpr int64_t kSubmitted = 1;
constexpr int64_t kActive = 2;
constexpr int64_t kExited = 4;
constexpr int64_t kCancelled = 5;
constexpr int64_t kStandardCCB = 1;
constexpr int64_t kGrandparentCCB = 3;
constexpr int32_t kMorning = 9 * 3600;
constexpr int32_t kHour = 3600;
// Attendance statuses other than Processed given to records of the later
// processed weeks, one record each in this order.
constexpr int64_t kOtherStatuses[] = {1, 1, 2, 2, 4, 6, 7};

struct DemoEnrolment {
  TCCMSEnrolKey key;
  int64_t parentID = 0;
  int64_t enrolType = 0;
  bool advanced = false;
};

int32_t At(int32_t day, int32_t secs) {
  return DayNoToLongTime(day) + secs;
}

// Most funded children booked at a care type CCMS knows without an
// enrolment there are enrolled from the Monday of their first booking's
// week.
void EnrolMoreChildren(DemoStageContext& demo) {
  SqliteStatement add = demo.db.Prepare(
      "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, EnrolType, Status, "
      "CCRMethodID, AdvanceDate, AcquittalDate) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0)");
  for (const DemoEnrolKey& r : DemoUnenrolledChildren(demo.db)) {
    if (!demo.rng.Chance(kMoreEnrolledPercent)) {
      continue;
    }
    add.Bind(1, r.child)
        .Bind(2, r.location)
        .Bind(3, r.careType)
        .Bind(4, r.start)
        .Bind(5, kFormal)
        .Bind(6, kActive)
        .Run();
    add.Reset();
  }
}

// The enrolments sent to CCMS (incomplete ones never are), with their type
// and whether an advance was paid.
std::vector<DemoEnrolment> Enrolments(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT E.LocationID, E.CareType, E.ChildID, E.StartDate, C.ParentID, E.EnrolType, "
      "IFNULL(E.AdvanceDate, 0) <> 0 FROM Enrolments AS E INNER JOIN Child AS C ON C.ChildID = "
      "E.ChildID WHERE E.EnrolType <> 0 ORDER BY E.ChildID, E.LocationID, E.CareType, "
      "E.StartDate");
  std::vector<DemoEnrolment> all;
  while (s.Step()) {
    all.push_back({{static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)),
                    static_cast<int32_t>(s.Int(2)), static_cast<int32_t>(s.Int(3))},
                   s.Int(4),
                   s.Int(5),
                   s.Int(6) != 0});
  }
  return all;
}

// The family marked AMEP/Other by the enrolment stage, else none.
int64_t AMEPFamily(SqliteDb& db) {
  SqliteStatement s =
      db.Prepare("SELECT ParentID FROM Parents WHERE AMEP_Other <> 0 ORDER BY ParentID LIMIT 1");
  return s.Step() ? s.Int(0) : 0;
}

// Type, status, CCMS id, the columns the enrolments tab reads, and the
// history CCMS reported for each enrolment.
void ShapeEnrolments(DemoStageContext& demo, TCCMSSim& sim) {
  SqliteDb& db = demo.db;
  const std::vector<DemoEnrolment> all = Enrolments(db);
  const int64_t amepFamily = AMEPFamily(db);
  SqliteStatement set = db.Prepare(
      "UPDATE Enrolments SET EnrolType = ?5, Status = ?6, FaCSIAEnrolmentID = NULLIF(?7, ''), "
      "CCBType = ?8, FormalisedDate = ?9, EndDate = NULLIF(?10, 0), AdvanceAmount = "
      "IFNULL(AdvanceAmount, 0), CCRMethodID = IFNULL(CCRMethodID, 0) WHERE ChildID = ?1 AND "
      "LocationID = ?2 AND CareType = ?3 AND StartDate = ?4");
  int exited = 0;
  int cancelled = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const DemoEnrolment& e = all[i];
    const int32_t start = e.key.StartDate;
    int64_t type = demo.rng.Chance(kInformalPercent) ? kInformal : kFormal;
    int64_t status = demo.rng.Chance(kSubmittedPercent) ? kSubmitted : kActive;
    // An informal enrolment stays informal; one paid an advance is formal
    // and accepted.
    if (e.enrolType == kInformal) {
      type = kInformal;
    } else if (e.advanced) {
      type = kFormal;
      status = kActive;
    }
    if (e.parentID == amepFamily) {
      type = kAMEPOther;
    }
    int32_t end = 0;
    // The third enrolment ended last month; two later ones were cancelled.
    if (status == kActive && exited == 0 && i >= 2) {
      status = kExited;
      end = std::max(start + 7, demo.today - 30);
      ++exited;
    } else if (status == kActive && cancelled < 2 && i >= 5 + 7 * static_cast<size_t>(cancelled)) {
      status = kCancelled;
      end = start + 7;
      ++cancelled;
    }
    const std::string id = status == kSubmitted ? std::string() : sim.NextId("EN");
    const int32_t formalised = type == kFormal && status != kSubmitted ? start + 14 : 0;
    set.Bind(1, static_cast<int64_t>(e.key.ChildID))
        .Bind(2, static_cast<int64_t>(e.key.LocationID))
        .Bind(3, static_cast<int64_t>(e.key.CareType))
        .Bind(4, static_cast<int64_t>(start))
        .Bind(5, type)
        .Bind(6, status)
        .Bind(7, id)
        .Bind(8, demo.rng.Chance(kGrandparentPercent) ? kGrandparentCCB : kStandardCCB)
        .Bind(9, static_cast<int64_t>(formalised))
        .Bind(10, static_cast<int64_t>(end))
        .Run();
    set.Reset();

    const int32_t created = std::min(start + 1, demo.today - 1);
    sim.AddEnrolmentHistory(e.key, "N", kSubmitted, At(created, kMorning + demo.rng.Below(kHour)));
    if (status == kSubmitted) {
      continue;
    }
    int32_t day = std::min(created + 7, demo.today - 1);
    sim.AddEnrolmentHistory(e.key, formalised != 0 ? "F" : "Q", kActive,
                            At(day, kMorning + demo.rng.Below(4 * kHour)));
    if (status == kExited || status == kCancelled) {
      sim.AddEnrolmentHistory(e.key, status == kExited ? "U" : "C", status,
                              At(std::min(std::max(end, day + 1), demo.today - 1), 14 * kHour));
    } else if (demo.rng.Chance(50)) {
      day = std::min(day + 21 + demo.rng.Below(60), demo.today - 1);
      sim.AddEnrolmentHistory(e.key, "Q", kActive, At(day, 10 * kHour + demo.rng.Below(kHour)));
    }
  }
}

// The live processed records of the four weeks before the latest processed
// one, by week and child.
std::vector<int64_t> LaterProcessedRecords(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT RecordNo FROM AttendanceRecords WHERE AttendanceStatus = 3 AND Cancelled = 0 AND "
      "WeekEnd >= (SELECT Max(WeekEnd) - 28 FROM AttendanceRecords WHERE AttendanceStatus = 3) "
      "ORDER BY WeekEnd DESC, ChildID, RecordNo");
  std::vector<int64_t> records;
  while (s.Step()) {
    records.push_back(s.Int(0));
  }
  return records;
}

// Other statuses on some later records, and three earlier submissions of
// a week beside the record that replaced them (cancelled before sending,
// cancelled once accepted, and replaced once processed); none of these is
// charged.
void VaryAttendanceStatuses(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  const std::vector<int64_t> later = LaterProcessedRecords(db);
  SqliteStatement set =
      db.Prepare("UPDATE AttendanceRecords SET AttendanceStatus = ? WHERE RecordNo = ?");
  size_t next = 0;
  for (int64_t status : kOtherStatuses) {
    if (next >= later.size()) {
      return;
    }
    next += 1 + static_cast<size_t>(demo.rng.Below(5));
    if (next >= later.size()) {
      return;
    }
    set.Bind(1, status).Bind(2, later[next]).Run();
    set.Reset();
  }
  SqliteStatement copy = db.Prepare(
      "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, SessCount, "
      "AttendanceStatus, Cancelled) SELECT ChildID, LocationID, CareType, WeekEnd, SessCount, ?, "
      "1 FROM AttendanceRecords WHERE RecordNo = ?");
  for (const auto& [status, index] : {std::pair<int64_t, size_t>{0, 1}, {2, 2}, {5, 3}}) {
    if (index < later.size()) {
      copy.Bind(1, status).Bind(2, later[later.size() - index]).Run();
      copy.Reset();
    }
  }
}

// The weeks the demo's sessions stage sent to CCMS carry the figures they
// were sent with: what the week was charged, its hours and its absences.
void FillSentWeeks(SqliteDb& db) {
  db.ExecScript(
      "UPDATE AttendanceRecords SET TotalFee = (SELECT IFNULL(Sum(W.TotalFee), 0) FROM "
      "WeeklyCharges AS W WHERE W.AttRecNo = AttendanceRecords.RecordNo), FeeForAllChargedHours = "
      "(SELECT IFNULL(Sum(W.TotalFee), 0) FROM WeeklyCharges AS W WHERE W.AttRecNo = "
      "AttendanceRecords.RecordNo), ChargedStandardHours = (SELECT IFNULL(Sum(W.ChgStdHrs), 0) "
      "FROM WeeklyCharges AS W WHERE W.AttRecNo = AttendanceRecords.RecordNo), NumberofAbsences = "
      "(SELECT Count(*) FROM Bookings AS B INNER JOIN SessionTypes AS T ON T.SessTypeID = "
      "B.SessTypeID WHERE B.ChildID = AttendanceRecords.ChildID AND T.LocationID = "
      "AttendanceRecords.LocationID AND T.CareType = AttendanceRecords.CareType AND B.Status IN "
      "(2, 3, 5) "
      "AND B.SessionDate BETWEEN AttendanceRecords.WeekEnd - 6 AND AttendanceRecords.WeekEnd) "
      "WHERE AttendanceStatus <> 0 AND TotalFee IS NULL;");
}

// Every record CCMS has accepted gets its CCMS id; every processed one
// without a version gets CCMS's answer a week and two days after its week.
void AnswerAttendances(DemoStageContext& demo, TCCMSSim& sim) {
  SqliteDb& db = demo.db;
  SqliteStatement s = db.Prepare(
      "SELECT RecordNo, WeekEnd, AttendanceStatus, EXISTS (SELECT 1 FROM AttendanceHistory AS H "
      "WHERE H.RecordNo = R.RecordNo) FROM AttendanceRecords AS R WHERE Cancelled = 0 AND "
      "AttendanceStatus >= 2 ORDER BY RecordNo");
  struct Row {
    int64_t recordNo;
    int32_t weekEnd;
    int64_t status;
    bool versioned;
  };
  std::vector<Row> rows;
  while (s.Step()) {
    rows.push_back({s.Int(0), static_cast<int32_t>(s.Int(1)), s.Int(2), s.Int(3) != 0});
  }
  SqliteStatement setId = db.Prepare(
      "UPDATE AttendanceRecords SET FaCSIAAttendanceId = ? WHERE RecordNo = ? AND "
      "FaCSIAAttendanceId IS NULL");
  for (const Row& r : rows) {
    if (r.status == 3 && !r.versioned) {
      sim.AnswerAttendance(r.recordNo, At(r.weekEnd + 9, 13 * kHour + demo.rng.Below(3 * kHour)));
    } else {
      setId.Bind(1, sim.NextId("AT")).Bind(2, r.recordNo).Run();
      setId.Reset();
    }
  }
}

// Two families passed back part of a week's CCB: the first an accepted and
// a pending adjustment, the second a cancelled and a reversed one.
void PassBackCCB(DemoStageContext& demo, TCCMSSim& sim) {
  SqliteDb& db = demo.db;
  SqliteStatement s = db.Prepare(
      "SELECT R.RecordNo, R.WeekEnd, Sum(W.CCB), C.ParentID FROM AttendanceRecords AS R INNER "
      "JOIN WeeklyCharges AS W ON W.AttRecNo = R.RecordNo INNER JOIN Child AS C ON C.ChildID = "
      "R.ChildID WHERE R.AttendanceStatus = 3 AND R.Cancelled = 0 GROUP BY R.RecordNo HAVING "
      "Sum(W.CCB) >= 20 ORDER BY R.WeekEnd DESC, R.RecordNo");
  struct Week {
    int64_t recordNo;
    int32_t weekEnd;
    double ccb;
    int64_t parentID;
  };
  std::vector<Week> weeks;
  while (s.Step() && weeks.size() < 2) {
    const Week w{s.Int(0), static_cast<int32_t>(s.Int(1)), s.Real(2), s.Int(3)};
    if (weeks.empty() || weeks.front().parentID != w.parentID) {
      weeks.push_back(w);
    }
  }
  SqliteStatement add = db.Prepare(
      "INSERT INTO CPOFR (AttRecNo, AmountNotPassedOn, CCBAdjAmt, CCRAdjAmt, "
      "EntitlementAdjustmentId, CPOFRStatusID, AdjIncurredDate, UpdatedLT, ReversalId) VALUES (?, "
      "?, ?, 0, ?, ?, NULLIF(?, 0), ?, NULLIF(?, ''))");
  const struct {
    size_t week;
    double share;
    int64_t status;
    int daysAfter;  // the adjustment's last news, days after the week
    bool incurred;
    bool reversed;
  } adjustments[] = {{0, 0.25, 3, 12, true, false},
                     {0, 0.25, 1, 0, false, false},
                     {1, 0.5, 5, 11, false, false},
                     {1, 0.25, 3, 14, true, true}};
  for (const auto& a : adjustments) {
    if (a.week >= weeks.size()) {
      return;
    }
    const Week& w = weeks[a.week];
    const double amount = static_cast<double>(static_cast<int64_t>(w.ccb * a.share * 100)) / 100;
    const int32_t day =
        a.daysAfter == 0 ? demo.today : std::min(w.weekEnd + a.daysAfter, demo.today);
    add.Bind(1, w.recordNo)
        .Bind(2, amount)
        .Bind(3, amount)
        .Bind(4, sim.NextId("EA"))
        .Bind(5, a.status)
        .Bind(6, static_cast<int64_t>(a.incurred ? day : 0))
        .Bind(7, static_cast<int64_t>(At(day, 11 * kHour)))
        .Bind(8, a.reversed ? sim.NextId("EA") : std::string())
        .Run();
    add.Reset();
  }
}

}  // namespace

void DemoCCMSStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  db.ExecScript(
      "UPDATE Funding SET CCMSLoginName = 'demo-' || CCBApprovalId, CCMSPassword = 'demo' WHERE "
      "CareType <> 0 AND IFNULL(CCMSLoginName, '') = ''");
  TCCMSSim sim(db, "QueryEnrolments");
  EnrolMoreChildren(demo);
  ShapeEnrolments(demo, sim);
  VaryAttendanceStatuses(demo);
  FillSentWeeks(db);
  AnswerAttendances(demo, sim);
  PassBackCCB(demo, sim);
}

}  // namespace qb
