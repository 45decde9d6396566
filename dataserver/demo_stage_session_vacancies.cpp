// Demo data, end of the sessions stage: what the session vacancies page
// and the fee estimator show on Half Day Morning (ten places) over the
// coming eight weeks or so. Day by day
// the coming sessions are made full with children waiting, full, and left
// with free places but children waiting, in turn, with one day in four left
// as it was. A day that already has children waiting or no room left is
// skipped. Bookings are casual, by children of the site free that day, and
// never take the session past its maximum; one booked child of each day
// given a waiting list is also on it.

#include <algorithm>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int kComingDays = 40;

enum class DayKind { FullWaiting, Full, FreeWaiting, AsItWas };
constexpr DayKind kKinds[] = {DayKind::FullWaiting, DayKind::Full, DayKind::FreeWaiting,
                              DayKind::AsItWas};

struct HalfDayType {
  int64_t id = 0;
  int64_t site = 0;
  int64_t maxAttend = 0;
  int64_t start = 0;
  int64_t end = 0;
};

int64_t CountOf(SqliteStatement& statement) {
  const int64_t count = statement.Step() ? statement.Int(0) : 0;
  statement.Reset();
  return count;
}

std::vector<int32_t> SessionDays(SqliteDb& db, int64_t type, int32_t from) {
  SqliteStatement s = db.Prepare(
      "SELECT SessionDate FROM Sessions WHERE SessTypeID = ? AND SessionDate >= ? ORDER BY "
      "SessionDate LIMIT ?");
  s.Bind(1, type).Bind(2, static_cast<int64_t>(from)).Bind(3, static_cast<int64_t>(kComingDays));
  std::vector<int32_t> days;
  while (s.Step()) {
    days.push_back(static_cast<int32_t>(s.Int(0)));
  }
  return days;
}

}  // namespace

void DemoSessionVacanciesStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  HalfDayType type;
  {
    SqliteStatement s = db.Prepare(
        "SELECT SessTypeID, LocationID, MaxAttend, StartTime, EndTime FROM SessionTypes WHERE "
        "SessionType = 'Half Day Morning'");
    if (!s.Step()) {
      return;
    }
    type = {s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4)};
  }
  // Late in the year the page's first weeks stand in for the coming ones.
  std::vector<int32_t> days = SessionDays(db, type.id, demo.today);
  if (static_cast<int>(days.size()) < kComingDays) {
    days = SessionDays(db, type.id, WeekStartMonday(demo.today) - 28);
  }

  SqliteStatement booked =
      db.Prepare("SELECT Count(*) FROM Bookings WHERE SessionDate = ? AND SessTypeID = ?");
  SqliteStatement waiting =
      db.Prepare("SELECT Count(*) FROM WaitingList WHERE SessionDate = ? AND SessTypeID = ?");
  // The site's children (booked at one of its session types) with no
  // booking that day.
  SqliteStatement freeChildren = db.Prepare(
      "SELECT DISTINCT B.ChildID FROM Bookings AS B INNER JOIN SessionTypes AS T ON "
      "T.SessTypeID = B.SessTypeID INNER JOIN Child ON Child.ChildID = B.ChildID WHERE "
      "T.LocationID = ?2 AND Child.Active <> 0 AND NOT EXISTS (SELECT 1 FROM Bookings AS D WHERE "
      "D.SessionDate = ?1 AND D.ChildID = B.ChildID) ORDER BY B.ChildID");
  SqliteStatement book = db.Prepare(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, "
      "ISCaseDBID, AdditAbsCode) VALUES (?, ?, ?, 1, ?, ?, 2, 0, 0)");
  SqliteStatement wait = db.Prepare(
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID, BookingDT) VALUES (?, ?, ?, ?)");
  SqliteStatement bookedWaits = db.Prepare(
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID, BookingDT) SELECT ?1, ?2, "
      "ChildID, ?3 FROM Bookings WHERE SessionDate = ?1 AND SessTypeID = ?2 ORDER BY ChildID "
      "LIMIT 1");

  size_t kind = 0;
  for (int32_t day : days) {
    const auto date = static_cast<int64_t>(day);
    waiting.Bind(1, date).Bind(2, type.id);
    booked.Bind(1, date).Bind(2, type.id);
    const int64_t alreadyWaiting = CountOf(waiting);
    const int64_t taken = CountOf(booked);
    const int64_t toFill = type.maxAttend - taken;
    if (alreadyWaiting > 0 || toFill <= 0) {
      continue;
    }
    const DayKind what = kKinds[kind % std::size(kKinds)];
    const bool fill = what == DayKind::FullWaiting || what == DayKind::Full;
    ++kind;
    if (what == DayKind::AsItWas) {
      continue;
    }

    std::vector<int64_t> children;
    freeChildren.Bind(1, date).Bind(2, type.site);
    while (freeChildren.Step()) {
      children.push_back(freeChildren.Int(0));
    }
    freeChildren.Reset();
    if (!children.empty()) {
      std::rotate(children.begin(),
                  children.begin() + demo.rng.Below(static_cast<int>(children.size())),
                  children.end());
    }
    auto next = children.begin();
    if (fill) {
      for (int64_t n = 0; n < toFill && next != children.end(); ++n, ++next) {
        book.Bind(1, date).Bind(2, type.id).Bind(3, *next).Bind(4, type.start).Bind(5, type.end);
        book.Run();
        book.Reset();
        ++demo.summary.bookings;
      }
    }
    if (what == DayKind::Full) {
      continue;
    }
    // A day nobody has booked yet gets one booking, so that a booked child
    // can wait as well.
    if (!fill && taken == 0 && next != children.end()) {
      book.Bind(1, date).Bind(2, type.id).Bind(3, *next).Bind(4, type.start).Bind(5, type.end);
      book.Run();
      book.Reset();
      ++demo.summary.bookings;
      ++next;
    }
    const double when = static_cast<double>(demo.today) + 0.4;
    for (int n = 1 + demo.rng.Below(3); n > 0 && next != children.end(); --n, ++next) {
      wait.Bind(1, date).Bind(2, type.id).Bind(3, *next).Bind(4, when);
      wait.Run();
      wait.Reset();
    }
    bookedWaits.Bind(1, date).Bind(2, type.id).Bind(3, when);
    bookedWaits.Run();
    bookedWaits.Reset();
  }
}

}  // namespace qb
