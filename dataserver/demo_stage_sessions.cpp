// Demo stage 3, sessions: the state's preset calendar of terms, breaks,
// quarters and public holidays for the year, the sessions of every session
// type made from it, the children's bookings (never more than a session
// takes; a few vacation and long day care days exactly full, with children
// waiting; registered care, where the service offers it, on two weekdays) and
// the processed attendance records of the weeks up to four weeks ago.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"
#include "dataserver/preset_calendars.h"

namespace qb {

namespace {

struct DemoSessionType {
  int64_t id;
  int64_t locationId;
  int64_t careType;
  int64_t maxAttend;
  int64_t start;
  int64_t end;
  std::vector<int32_t> days;
};

struct DemoChild {
  int64_t id;
  int64_t location;
};

using Spans = std::vector<std::pair<int32_t, int32_t>>;

int ServiceState(SqliteDb& db) {
  SqliteStatement s = db.Prepare("SELECT IFNULL(State, 0) FROM [User Details]");
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

Spans AddPeriods(SqliteDb& db, int state, char periodType, int year) {
  SqliteStatement add = db.Prepare(
      "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES (?, ?, ?, "
      "?, ?)");
  Spans spans;
  for (const PresetPeriod& p : PresetPeriods(state, periodType, year, year)) {
    add.Bind(1, std::string(1, p.periodType))
        .Bind(2, static_cast<int64_t>(p.year))
        .Bind(3, static_cast<int64_t>(p.number))
        .Bind(4, static_cast<int64_t>(p.firstDay))
        .Bind(5, static_cast<int64_t>(p.lastDay));
    add.Run();
    add.Reset();
    spans.emplace_back(p.firstDay, p.lastDay);
  }
  return spans;
}

bool Within(const Spans& spans, int32_t day) {
  for (const auto& [first, last] : spans) {
    if (day >= first && day <= last) {
      return true;
    }
  }
  return false;
}

std::vector<DemoSessionType> ReadSessionTypes(SqliteDb& db) {
  std::vector<DemoSessionType> types;
  SqliteStatement s = db.Prepare(
      "SELECT SessTypeID, LocationID, CareType, MaxAttend, StartTime, EndTime FROM SessionTypes "
      "ORDER BY SessTypeID");
  while (s.Step()) {
    types.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), {}});
  }
  return types;
}

// The active children with their site; a child without a site is booked at
// the one its age suits.
std::vector<DemoChild> ReadChildren(SqliteDb& db) {
  std::vector<DemoChild> children;
  SqliteStatement s = db.Prepare(
      "SELECT Child.ChildID, IFNULL(ChildLocations.LocationID, CASE WHEN Child.Grade <> '' "
      "THEN 1 ELSE 2 END) FROM Child LEFT JOIN ChildLocations ON ChildLocations.ChildID = "
      "Child.ChildID WHERE Child.Active <> 0 ORDER BY Child.ChildID");
  while (s.Step()) {
    children.push_back({s.Int(0), s.Int(1)});
  }
  return children;
}

// Bookings of the stage, kept until they are written: per session the
// children booked, so that no session takes more than its maximum.
class DemoBookings {
 public:
  explicit DemoBookings(SqliteDb& db)
      : add_(db.Prepare(
            "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
            "BkgType, ISCaseDBID, AdditAbsCode) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)")) {}

  size_t Count(const DemoSessionType& type, int32_t day) const {
    auto found = booked_.find({type.id, day});
    return found == booked_.end() ? 0 : found->second.size();
  }
  bool Has(const DemoSessionType& type, int32_t day, int64_t child) const {
    auto found = booked_.find({type.id, day});
    return found != booked_.end() && found->second.count(child);
  }
  void Add(const DemoSessionType& type, int32_t day, int64_t child, int status, int kind) {
    booked_[{type.id, day}].insert(child);
    add_.Bind(1, static_cast<int64_t>(day))
        .Bind(2, type.id)
        .Bind(3, child)
        .Bind(4, static_cast<int64_t>(status))
        .Bind(5, type.start)
        .Bind(6, type.end)
        .Bind(7, static_cast<int64_t>(kind));
    add_.Run();
    add_.Reset();
  }

 private:
  SqliteStatement add_;
  std::map<std::pair<int64_t, int32_t>, std::set<int64_t>> booked_;
};

// Fills a few of the type's future days (any of its days when the year has
// none left) exactly to its maximum with casual bookings of the site's
// children and puts two to four more on the waiting list.
void FillSomeDays(SqliteDb& db, DemoRandom& rng, const DemoSessionType& type,
                  const std::vector<DemoChild>& children, int32_t today, DemoBookings& bookings) {
  std::vector<int32_t> future;
  for (int32_t day : type.days) {
    if (day > today) {
      future.push_back(day);
    }
  }
  if (future.empty()) {
    future = type.days;
  }
  SqliteStatement wait = db.Prepare(
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID, BookingDT) VALUES (?, ?, ?, ?)");
  for (int n = 0; n < 3 && !future.empty(); ++n) {
    const size_t pick = static_cast<size_t>(rng.Below(static_cast<int>(future.size())));
    const int32_t day = future[pick];
    future.erase(future.begin() + static_cast<std::ptrdiff_t>(pick));
    int waiting = 2 + rng.Below(3);
    for (const DemoChild& child : children) {
      if (child.location != type.locationId || bookings.Has(type, day, child.id)) {
        continue;
      }
      if (static_cast<int64_t>(bookings.Count(type, day)) < type.maxAttend) {
        bookings.Add(type, day, child.id, 1, 2);
      } else if (waiting-- > 0) {
        wait.Bind(1, static_cast<int64_t>(day))
            .Bind(2, type.id)
            .Bind(3, child.id)
            .Bind(4, static_cast<double>(today) + 0.4);
        wait.Run();
        wait.Reset();
      }
    }
  }
}

// Registered care, where the service offers it, on Tuesdays and Thursdays
// for the first day-care children up to one below its maximum; drawn from no
// generator, so that the other bookings stay as they are.
void BookRegisteredCare(const std::vector<DemoSessionType>& types,
                        const std::vector<DemoChild>& children, DemoBookings& bookings) {
  constexpr int kTuesday = 2;
  constexpr int kThursday = 4;
  for (const DemoSessionType& type : types) {
    if (type.careType != 0) {
      continue;
    }
    int64_t taken = 0;
    for (const DemoChild& child : children) {
      if (child.location != type.locationId || taken + 1 >= type.maxAttend) {
        continue;
      }
      ++taken;
      for (int32_t day : type.days) {
        const int weekday = WeekdayOfDayNo(day);
        if (weekday == kTuesday || weekday == kThursday) {
          bookings.Add(type, day, child.id, 1, 1);
        }
      }
    }
  }
}

}  // namespace

void DemoSessionsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  DemoRandom& rng = demo.rng;
  const int year = demo.year;
  const int state = ServiceState(db);

  const Spans terms = AddPeriods(db, state, 'T', year);
  const Spans breaks = AddPeriods(db, state, 'B', year);
  const Spans quarters = AddPeriods(db, state, 'P', year);
  std::set<int32_t> holidays;
  SqliteStatement addHoliday =
      db.Prepare("INSERT INTO PublicHolidays (PubHolDate, PubHolReason) VALUES (?, ?)");
  for (const PresetHoliday& h : PresetHolidays(state, year, year)) {
    holidays.insert(h.day);
    addHoliday.Bind(1, static_cast<int64_t>(h.day)).Bind(2, h.reason);
    addHoliday.Run();
    addHoliday.Reset();
  }

  // Sessions on every working day of the periods that suit the care type:
  // school-age care in terms, vacation care in breaks, day care in quarters.
  std::vector<DemoSessionType> types = ReadSessionTypes(db);
  SqliteStatement addSession = db.Prepare(
      "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES (?, ?, ?, ?)");
  for (int32_t day = EncodeDayNo(year, 1, 1); day <= EncodeDayNo(year, 12, 31); ++day) {
    const int weekday = WeekdayOfDayNo(day);
    if (weekday > 5 || holidays.count(day)) {
      continue;
    }
    for (DemoSessionType& t : types) {
      const Spans& periods = t.careType == 3 ? breaks : t.careType >= 4 ? quarters : terms;
      if (!Within(periods, day)) {
        continue;
      }
      addSession.Bind(1, static_cast<int64_t>(day))
          .Bind(2, t.id)
          .Bind(3, static_cast<int64_t>(day < demo.today ? 1 : 0))
          .Bind(4, static_cast<int64_t>(weekday));
      addSession.Run();
      addSession.Reset();
      t.days.push_back(day);
      ++demo.summary.sessions;
    }
  }

  // A permanent weekly pattern per session type the child attends, as long
  // as the session has room below its maximum; past bookings were mostly
  // attended (status 1), some absent (2), future ones are booked (1).
  DemoBookings bookings(db);
  const std::vector<DemoChild> children = ReadChildren(db);
  for (const DemoChild& child : children) {
    const bool schoolAge = child.location == 1;
    std::vector<int> typeIds = schoolAge ? std::vector<int>{2, 1, 3} : std::vector<int>{4};
    if (!schoolAge && rng.Chance(20)) {
      typeIds = {5};
    }
    for (int typeId : typeIds) {
      if (typeId == 1 && rng.Chance(50)) {
        continue;
      }
      const int daysPerWeek = typeId == 3 ? 2 + rng.Below(3) : 1 + rng.Below(4);
      std::set<int> pattern;
      while (static_cast<int>(pattern.size()) < daysPerWeek) {
        pattern.insert(1 + rng.Below(5));
      }
      const DemoSessionType& type = types[typeId - 1];
      for (int32_t day : type.days) {
        if (!pattern.count(WeekdayOfDayNo(day)) ||
            static_cast<int64_t>(bookings.Count(type, day)) + 1 >= type.maxAttend) {
          continue;
        }
        const int status = day >= demo.today || rng.Chance(92) ? 1 : 2;
        bookings.Add(type, day, child.id, status, 1);
      }
    }
  }
  for (int typeId : {3, 4}) {
    FillSomeDays(db, rng, types[typeId - 1], children, demo.today, bookings);
  }
  if (demo.registeredCare) {
    BookRegisteredCare(types, children, bookings);
  }
  SqliteStatement count = db.Prepare("SELECT Count(*) FROM Bookings");
  demo.summary.bookings += count.Step() ? static_cast<int>(count.Int(0)) : 0;

  // One processed attendance record per child, site, care type and booked
  // week, for the weeks that ended four weeks ago or earlier.
  db.Prepare(
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, SessCount, "
        "AttendanceStatus, Cancelled) SELECT Bookings.ChildID, SessionTypes.LocationID, "
        "SessionTypes.CareType, Bookings.SessionDate - ((Bookings.SessionDate + 5) % 7) + 6 AS "
        "WeekEnd, Count(*), 3, 0 FROM Bookings INNER JOIN SessionTypes ON SessionTypes.SessTypeID "
        "= Bookings.SessTypeID WHERE Bookings.SessionDate - ((Bookings.SessionDate + 5) % 7) + 6 "
        "<= ? GROUP BY Bookings.ChildID, SessionTypes.LocationID, SessionTypes.CareType, WeekEnd "
        "ORDER BY WeekEnd, Bookings.ChildID")
      .Bind(1, static_cast<int64_t>(demo.today - 28))
      .Run();
  DemoFeeSchedules(demo);
  DemoSessionDetails(demo);
}

}  // namespace qb
