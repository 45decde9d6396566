// Demo stage 3, sessions, continued: what the attendance list shows of past
// sessions beyond attendance itself. Rolls marked on about a third of past
// sessions; a few past bookings of every other attendance status; four IS
// cases with bookings on the live ones; and the long day care bookings from
// 1 July at the later start of that day's fee schedule.

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int64_t kLongDayCare = 4;
constexpr int64_t kAfterSchoolCare = 2;

struct DemoBookingKey {
  int64_t day;
  int64_t type;
  int64_t child;
};

std::vector<DemoBookingKey> PastBookings(SqliteDb& db, int32_t today) {
  std::vector<DemoBookingKey> keys;
  SqliteStatement s = db.Prepare(
      "SELECT SessionDate, SessTypeID, ChildID FROM Bookings WHERE SessionDate < ? AND Status = 1 "
      "ORDER BY SessionDate, SessTypeID, ChildID");
  s.Bind(1, static_cast<int64_t>(today));
  while (s.Step()) {
    keys.push_back({s.Int(0), s.Int(1), s.Int(2)});
  }
  return keys;
}

void MarkSomeRolls(DemoStageContext& demo) {
  std::vector<std::pair<int64_t, int64_t>> past;
  SqliteStatement s = demo.db.Prepare(
      "SELECT SessionDate, SessTypeID FROM Sessions WHERE SessionDate < ? ORDER BY SessionDate, "
      "SessTypeID");
  s.Bind(1, static_cast<int64_t>(demo.today));
  while (s.Step()) {
    past.emplace_back(s.Int(0), s.Int(1));
  }
  SqliteStatement mark = demo.db.Prepare(
      "UPDATE Sessions SET RollMarked = ? WHERE SessionDate = ? AND SessTypeID = ?");
  for (const auto& [day, type] : past) {
    mark.Bind(1, static_cast<int64_t>(demo.rng.Chance(33) ? 1 : 0)).Bind(2, day).Bind(3, type);
    mark.Run();
    mark.Reset();
  }
}

// Three to five past bookings at each of the statuses 2 to 6; the
// additional absences (ADDT) with a reason.
void SetOtherStatuses(DemoStageContext& demo) {
  std::vector<DemoBookingKey> past = PastBookings(demo.db, demo.today);
  SqliteStatement set = demo.db.Prepare(
      "UPDATE Bookings SET Status = ?, AdditAbsCode = ? WHERE SessionDate = ? AND SessTypeID = ? "
      "AND ChildID = ?");
  for (int64_t status = 2; status <= 6 && !past.empty(); ++status) {
    const int count = 3 + demo.rng.Below(3);
    for (int n = 0; n < count && !past.empty(); ++n) {
      const size_t pick = static_cast<size_t>(demo.rng.Below(static_cast<int>(past.size())));
      const DemoBookingKey key = past[pick];
      past.erase(past.begin() + static_cast<std::ptrdiff_t>(pick));
      set.Bind(1, status)
          .Bind(2, static_cast<int64_t>(status == 5 ? 1 + demo.rng.Below(5) : 0))
          .Bind(3, key.day)
          .Bind(4, key.type)
          .Bind(5, key.child);
      set.Run();
      set.Reset();
    }
  }
}

int64_t FirstChildBookedIn(SqliteDb& db, int64_t type, int64_t notChild) {
  SqliteStatement s = db.Prepare(
      "SELECT Min(ChildID) FROM Bookings WHERE SessTypeID = ? AND ChildID <> ? AND ISCaseDBID = 0");
  s.Bind(1, type).Bind(2, notChild);
  return s.Step() && !s.IsNull(0) ? s.Int(0) : 0;
}

// Four IS cases of types 1 and 2: three live (two children of long day care,
// one of after school care) whose children's bookings carry the case, and
// one that ended last month.
void AddISCases(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(demo.today, year, month, day);
  const int32_t lastMonthEnd = EncodeDayNo(year, month, 1) - 1;
  const int32_t yearStart = EncodeDayNo(demo.year, 1, 1);
  const int64_t ldcFirst = FirstChildBookedIn(db, kLongDayCare, 0);
  const int64_t ldcSecond = FirstChildBookedIn(db, kLongDayCare, ldcFirst);
  const int64_t ascChild = FirstChildBookedIn(db, kAfterSchoolCare, 0);
  const struct {
    int64_t id;
    const char* caseId;
    int64_t typeId;
    int32_t start;
    int32_t end;
    int64_t status;
    int64_t child;
    int64_t sessType;
  } cases[] = {
      {1, "IS-100231", 1, yearStart, 0, 2, ldcFirst, kLongDayCare},
      {2, "IS-100287", 2, yearStart + 35, 0, 2, ldcSecond, kLongDayCare},
      {3, "IS-100342", 1, yearStart + 14, 0, 2, ascChild, kAfterSchoolCare},
      {4, "IS-099874", 2, lastMonthEnd - 90, lastMonthEnd, 3, 0, 0},
  };
  SqliteStatement add = db.Prepare(
      "INSERT INTO ISCases (ISCaseDBID, ISCaseId, ISCaseTypeID, StartDate, EndDate, StatusID, "
      "Setting, CareProvision) VALUES (?, ?, ?, ?, ?, ?, 'Centre', 'Additional educator')");
  SqliteStatement link = db.Prepare(
      "UPDATE Bookings SET ISCaseDBID = ? WHERE ChildID = ? AND SessTypeID = ? AND SessionDate >= "
      "?");
  for (const auto& c : cases) {
    add.Bind(1, c.id)
        .Bind(2, std::string(c.caseId))
        .Bind(3, c.typeId)
        .Bind(4, static_cast<int64_t>(c.start));
    if (c.end == 0) {
      add.BindNull(5);
    } else {
      add.Bind(5, static_cast<int64_t>(c.end));
    }
    add.Bind(6, c.status);
    add.Run();
    add.Reset();
    if (c.child != 0) {
      link.Bind(1, c.id)
          .Bind(2, c.child)
          .Bind(3, c.sessType)
          .Bind(4, static_cast<int64_t>(c.start));
      link.Run();
      link.Reset();
    }
  }
}

// Long day care starts later on its 1 July fee schedule; the bookings at
// the standard start follow it.
void ChangeTimesMidYear(DemoStageContext& demo) {
  const int64_t july = EncodeDayNo(demo.year, 7, 1);
  demo.db
      .Prepare(
          "UPDATE Bookings SET FromTime = (SELECT StartTime FROM FeeScales WHERE SessTypeID = ?1 "
          "AND EffectiveDate = ?2) WHERE SessTypeID = ?1 AND SessionDate >= ?2 AND FromTime = "
          "(SELECT StartTime FROM SessionTypes WHERE SessTypeID = ?1) AND Exists (SELECT * FROM "
          "FeeScales WHERE SessTypeID = ?1 AND EffectiveDate = ?2)")
      .Bind(1, kLongDayCare)
      .Bind(2, july)
      .Run();
}

}  // namespace

void DemoSessionDetails(DemoStageContext& demo) {
  MarkSomeRolls(demo);
  SetOtherStatuses(demo);
  AddISCases(demo);
  ChangeTimesMidYear(demo);
}

}  // namespace qb
