// Demo stage 3, sessions: the calendar of terms, breaks, periods and public
// holidays, the sessions of every session type and the children's bookings.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

struct DemoSessionType {
  int64_t id;
  int64_t careType;
  int64_t start;
  int64_t end;
  std::vector<int32_t> days;
};

struct DemoChild {
  int64_t id;
  int64_t location;
};

int32_t Easter(int year) {
  int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  int month = (h + l - 7 * m + 114) / 31;
  int day = (h + l - 7 * m + 114) % 31 + 1;
  return EncodeDayNo(year, month, day);
}

int32_t NthMonday(int year, int month, int n) {
  int32_t day = EncodeDayNo(year, month, 1);
  while (WeekdayOfDayNo(day) != 1) {
    ++day;
  }
  return day + 7 * (n - 1);
}

void AddPeriod(SqliteDb& db, const char* type, int year, int number, int32_t first, int32_t last) {
  db.Prepare(
        "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES (?, ?, "
        "?, ?, ?)")
      .Bind(1, std::string(type))
      .Bind(2, static_cast<int64_t>(year))
      .Bind(3, static_cast<int64_t>(number))
      .Bind(4, static_cast<int64_t>(first))
      .Bind(5, static_cast<int64_t>(last))
      .Run();
}

std::vector<DemoSessionType> ReadSessionTypes(SqliteDb& db) {
  std::vector<DemoSessionType> types;
  SqliteStatement s = db.Prepare(
      "SELECT SessTypeID, CareType, StartTime, EndTime FROM SessionTypes ORDER BY SessTypeID");
  while (s.Step()) {
    types.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3), {}});
  }
  return types;
}

std::vector<DemoChild> ReadChildren(SqliteDb& db) {
  std::vector<DemoChild> children;
  SqliteStatement s = db.Prepare(
      "SELECT Child.ChildID, ChildLocations.LocationID FROM Child INNER JOIN ChildLocations ON "
      "ChildLocations.ChildID = Child.ChildID ORDER BY Child.ChildID");
  while (s.Step()) {
    children.push_back({s.Int(0), s.Int(1)});
  }
  return children;
}

}  // namespace

void DemoSessionsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  DemoRandom& rng = demo.rng;
  const int year = demo.year;

  // School terms and the breaks between them.
  const int terms[4][4] = {{1, 29, 4, 11}, {4, 29, 7, 4}, {7, 22, 9, 26}, {10, 13, 12, 18}};
  std::vector<std::pair<int32_t, int32_t>> termDays;
  for (int t = 0; t < 4; ++t) {
    int32_t first = EncodeDayNo(year, terms[t][0], terms[t][1]);
    int32_t last = EncodeDayNo(year, terms[t][2], terms[t][3]);
    termDays.emplace_back(first, last);
    AddPeriod(db, "T", year, t + 1, first, last);
  }
  int32_t yearStart = EncodeDayNo(year, 1, 1);
  int32_t yearEnd = EncodeDayNo(year, 12, 31);
  std::vector<std::pair<int32_t, int32_t>> breaks = {{yearStart, termDays[0].first - 1}};
  for (int t = 0; t < 3; ++t) {
    breaks.emplace_back(termDays[t].second + 1, termDays[t + 1].first - 1);
  }
  breaks.emplace_back(termDays[3].second + 1, yearEnd);
  for (size_t b = 0; b < breaks.size(); ++b) {
    AddPeriod(db, "B", year, static_cast<int>(b + 1), breaks[b].first, breaks[b].second);
  }
  AddPeriod(db, "P", year, 1, yearStart, yearEnd);

  int32_t easter = Easter(year);
  const std::pair<int32_t, const char*> holidays[] = {{EncodeDayNo(year, 1, 1), "New Year's Day"},
                                                      {EncodeDayNo(year, 1, 26), "Australia Day"},
                                                      {easter - 2, "Good Friday"},
                                                      {easter + 1, "Easter Monday"},
                                                      {EncodeDayNo(year, 4, 25), "Anzac Day"},
                                                      {NthMonday(year, 6, 2), "King's Birthday"},
                                                      {NthMonday(year, 10, 1), "Labour Day"},
                                                      {EncodeDayNo(year, 12, 25), "Christmas Day"},
                                                      {EncodeDayNo(year, 12, 26), "Boxing Day"}};
  std::set<int32_t> holidayDays;
  for (const auto& [day, reason] : holidays) {
    if (holidayDays.insert(day).second) {
      db.Prepare("INSERT INTO PublicHolidays (PubHolDate, PubHolReason) VALUES (?, ?)")
          .Bind(1, static_cast<int64_t>(day))
          .Bind(2, std::string(reason))
          .Run();
    }
  }

  // Sessions on every working day that suits the session type.
  auto inTerm = [&termDays](int32_t day) {
    for (const auto& [first, last] : termDays) {
      if (day >= first && day <= last) {
        return true;
      }
    }
    return false;
  };
  std::vector<DemoSessionType> types = ReadSessionTypes(db);
  SqliteStatement addSession = db.Prepare(
      "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES (?, ?, ?, ?)");
  for (int32_t day = yearStart; day <= yearEnd; ++day) {
    int weekday = WeekdayOfDayNo(day);
    if (weekday > 5 || holidayDays.count(day)) {
      continue;
    }
    for (DemoSessionType& t : types) {
      bool runs = t.careType == 4 || (t.careType == 3 ? !inTerm(day) : inTerm(day));
      if (!runs) {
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

  // A permanent weekly pattern per session type the child attends.
  SqliteStatement addBooking = db.Prepare(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, "
      "ISCaseDBID, AdditAbsCode) VALUES (?, ?, ?, ?, ?, ?, 1, 0, 0)");
  for (const DemoChild& child : ReadChildren(db)) {
    bool schoolAge = child.location == 1;
    std::vector<int> typeIds = schoolAge ? std::vector<int>{2, 1, 3} : std::vector<int>{4};
    if (!schoolAge && rng.Chance(20)) {
      typeIds = {5};
    }
    for (int typeId : typeIds) {
      if (typeId == 1 && rng.Chance(50)) {
        continue;
      }
      int daysPerWeek = typeId == 3 ? 2 + rng.Below(3) : 1 + rng.Below(4);
      std::set<int> pattern;
      while (static_cast<int>(pattern.size()) < daysPerWeek) {
        pattern.insert(1 + rng.Below(5));
      }
      const DemoSessionType& type = types[typeId - 1];
      for (int32_t day : type.days) {
        if (!pattern.count(WeekdayOfDayNo(day))) {
          continue;
        }
        int status = day >= demo.today ? 0 : rng.Chance(92) ? 1 : 2;
        addBooking.Bind(1, static_cast<int64_t>(day))
            .Bind(2, type.id)
            .Bind(3, child.id)
            .Bind(4, static_cast<int64_t>(status))
            .Bind(5, type.start)
            .Bind(6, type.end);
        addBooking.Run();
        addBooking.Reset();
        ++demo.summary.bookings;
      }
    }
  }
}

}  // namespace qb
