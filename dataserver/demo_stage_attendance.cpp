// Demo data, after the sessions stage: what the attendance list's booking
// edits offer. Make-up bookings for some absences, and the IS cases' funded
// site and care type and their children's days, the live cases running to
// the middle of next year so that the booking details dialog offers them.

#include <tuple>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int64_t kLongDayCare = 4;
constexpr int kMaxMakeUps = 40;
constexpr int kMakeUpWindow = 14;
constexpr int64_t kAdditionalEducator = 1;

// About one absence in four of a permanent booking gets a make-up booking
// (kind 3, status 1) on the first later day of the same session type within
// two weeks on which the child has no booking and the session has room; its
// times are those of the fee schedule in force that day.
void AddMakeUpBookings(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  std::vector<std::tuple<int64_t, int64_t, int64_t>> absences;
  SqliteStatement s = db.Prepare(
      "SELECT SessionDate, SessTypeID, ChildID FROM Bookings WHERE Status = 2 AND BkgType = 1 "
      "ORDER BY SessionDate, SessTypeID, ChildID");
  while (s.Step()) {
    absences.emplace_back(s.Int(0), s.Int(1), s.Int(2));
  }
  SqliteStatement findDay = db.Prepare(
      "SELECT S.SessionDate FROM Sessions AS S INNER JOIN SessionTypes AS T ON T.SessTypeID = "
      "S.SessTypeID WHERE S.SessTypeID = ?1 AND S.SessionDate > ?2 AND S.SessionDate <= ?2 + ?3 "
      "AND NOT EXISTS (SELECT 1 FROM Bookings AS B WHERE B.SessionDate = S.SessionDate AND "
      "B.ChildID = ?4) AND (SELECT Count(*) FROM Bookings AS B WHERE B.SessionDate = "
      "S.SessionDate AND B.SessTypeID = S.SessTypeID) < T.MaxAttend ORDER BY S.SessionDate "
      "LIMIT 1");
  SqliteStatement book = db.Prepare(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, "
      "ISCaseDBID, AdditAbsCode) SELECT ?1, T.SessTypeID, ?3, 1, IFNULL((SELECT StartTime FROM "
      "FeeScales WHERE SessTypeID = ?2 AND EffectiveDate <= ?1 ORDER BY EffectiveDate DESC LIMIT "
      "1), T.StartTime), IFNULL((SELECT EndTime FROM FeeScales WHERE SessTypeID = ?2 AND "
      "EffectiveDate <= ?1 ORDER BY EffectiveDate DESC LIMIT 1), T.EndTime), 3, 0, 0 FROM "
      "SessionTypes AS T WHERE T.SessTypeID = ?2");
  int added = 0;
  for (const auto& [day, type, child] : absences) {
    if (added == kMaxMakeUps || !demo.rng.Chance(25)) {
      continue;
    }
    findDay.Bind(1, type).Bind(2, day).Bind(3, int64_t{kMakeUpWindow}).Bind(4, child);
    if (findDay.Step()) {
      book.Bind(1, findDay.Int(0)).Bind(2, type).Bind(3, child);
      book.Run();
      book.Reset();
      ++added;
    }
    findDay.Reset();
  }
}

// Each IS case is funded at the site and care type of the session type its
// bookings carry it in (long day care for the case without bookings); its
// child's days are the weekdays of those bookings, with additional educator
// support. The case without bookings supports the first long day care child
// without a case.
void AddISCaseFundingsAndDays(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  db.Prepare("UPDATE ISCases SET EndDate = ? WHERE EndDate Is Null")
      .Bind(1, static_cast<int64_t>(EncodeDayNo(demo.year + 1, 6, 30)))
      .Run();
  db.Prepare(
        "INSERT INTO ISCaseFundings (ISCaseDBID, LocationID, CareType) SELECT ISCases.ISCaseDBID, "
        "T.LocationID, T.CareType FROM ISCases INNER JOIN SessionTypes AS T ON T.SessTypeID = "
        "IFNULL((SELECT Min(SessTypeID) FROM Bookings WHERE Bookings.ISCaseDBID = "
        "ISCases.ISCaseDBID), ?) ORDER BY ISCases.ISCaseDBID")
      .Bind(1, kLongDayCare)
      .Run();
  db.Prepare(
        "INSERT INTO ISCaseChildDays (ISCaseDBID, ChildID, ISPaymentTypeID, DayOfWeek) SELECT "
        "DISTINCT Bookings.ISCaseDBID, Bookings.ChildID, ?, Sessions.DayOfWeek FROM Bookings INNER "
        "JOIN Sessions ON Sessions.SessionDate = Bookings.SessionDate AND Sessions.SessTypeID = "
        "Bookings.SessTypeID WHERE Bookings.ISCaseDBID > 0 ORDER BY 1, 2, 4")
      .Bind(1, kAdditionalEducator)
      .Run();
  SqliteStatement child = db.Prepare(
      "SELECT Min(ChildID) FROM Bookings WHERE SessTypeID = ? AND ChildID NOT IN (SELECT ChildID "
      "FROM ISCaseChildDays)");
  child.Bind(1, kLongDayCare);
  if (!child.Step() || child.IsNull(0)) {
    return;
  }
  db.Prepare(
        "INSERT INTO ISCaseChildDays (ISCaseDBID, ChildID, ISPaymentTypeID, DayOfWeek) SELECT "
        "DISTINCT ISCases.ISCaseDBID, ?1, ?2, Sessions.DayOfWeek FROM ISCases, Bookings INNER JOIN "
        "Sessions ON Sessions.SessionDate = Bookings.SessionDate AND Sessions.SessTypeID = "
        "Bookings.SessTypeID WHERE Bookings.SessTypeID = ?3 AND Bookings.ChildID = ?1 AND NOT "
        "EXISTS (SELECT 1 FROM ISCaseChildDays WHERE ISCaseChildDays.ISCaseDBID = "
        "ISCases.ISCaseDBID) ORDER BY 1, 4")
      .Bind(1, child.Int(0))
      .Bind(2, kAdditionalEducator)
      .Bind(3, kLongDayCare)
      .Run();
}

}  // namespace

void DemoAttendanceListStage(DemoStageContext& demo) {
  AddMakeUpBookings(demo);
  AddISCaseFundingsAndDays(demo);
}

}  // namespace qb
