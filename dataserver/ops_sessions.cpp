// ISessionServices: the sessions page's calendar (session dates, public
// holidays, preset periods and holidays) and its writes (adding and deleting
// sessions, moving bookings into a replacing session, the term dates form's
// periods and the public holidays dialog's holidays).

#include <algorithm>
#include <set>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/preset_calendars.h"
#include "dataserver/server_clock.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "server/contracts/session_services.h"

namespace qb {

namespace {

constexpr int kPublicHolidayText = 45;
constexpr int kNotReplaceableText = 70006;
constexpr int kReversedPeriodText = 70040;
constexpr int kOverlappingPeriodText = 70041;
constexpr int kUnknownPeriodTypeText = 70042;
constexpr int kNotADateText = 70043;
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void RequireSessionsPage(CallContext& ctx) {
  RequirePageNotLockedOut(ctx, "btnSessions", "Sessions");
}

// "%d-%s-%2.2d", as the sessions page writes a date in its messages.
std::string ShortDateText(int32_t day) {
  int y = 0, m = 0, d = 0;
  DecodeDayNo(day, y, m, d);
  return Format("%d-%s-%2.2d", d, kShortMonths[m - 1], y % 100);
}

// A public holiday among the days, 0 when none is.
int32_t FirstPublicHoliday(SqliteDb& db, const std::vector<int32_t>& days) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM PublicHolidays WHERE PubHolDate = ?");
  for (int32_t day : days) {
    s.Bind(1, static_cast<int64_t>(day));
    bool found = s.Step();
    s.Reset();
    if (found) {
      return day;
    }
  }
  return 0;
}

// The years the server serves presets for: its year - 2 to its year + 1.
std::pair<int, int> PresetYears() {
  const int year = YearOfDayNo(ServerDayNo());
  return {year - 2, year + 1};
}

int32_t MaxEndDate(SqliteDb& db, char periodType) {
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(Max(EndDate), 0) FROM TermDates WHERE PeriodType = ?");
  s.Bind(1, std::string(1, periodType));
  return s.Step() ? static_cast<int32_t>(s.Int(0)) : 0;
}

// Appends the preset periods of the type that start after maxEnd (0: the
// type is not kept, nothing is added) and answers the type's new latest end.
int32_t AppendPresetPeriods(SqliteDb& db, int state, char periodType, int32_t maxEnd) {
  if (maxEnd == 0) {
    return 0;
  }
  const auto [fromYear, toYear] = PresetYears();
  SqliteStatement add = db.Prepare(
      "INSERT OR IGNORE INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES "
      "(?, ?, ?, ?, ?)");
  for (const PresetPeriod& p : PresetPeriods(state, periodType, fromYear, toYear)) {
    if (p.firstDay <= maxEnd) {
      continue;
    }
    add.Bind(1, std::string(1, p.periodType))
        .Bind(2, static_cast<int64_t>(p.year))
        .Bind(3, static_cast<int64_t>(p.number))
        .Bind(4, static_cast<int64_t>(p.firstDay))
        .Bind(5, static_cast<int64_t>(p.lastDay));
    add.Run();
    add.Reset();
  }
  return MaxEndDate(db, periodType);
}

// Deletes the table's rows of the session type on the days; answers how
// many went.
int32_t DeleteOnDays(SqliteDb& db, const std::string& table, int64_t sessTypeId,
                     const std::vector<int32_t>& days) {
  SqliteStatement remove =
      db.Prepare("DELETE FROM " + table + " WHERE SessTypeID = ? AND SessionDate = ?");
  int32_t deleted = 0;
  for (int32_t day : days) {
    remove.Bind(1, sessTypeId).Bind(2, static_cast<int64_t>(day));
    remove.Run();
    remove.Reset();
    deleted += db.Changes();
  }
  return deleted;
}

bool IsPeriodType(const std::string& letter) {
  return letter == "T" || letter == "B" || letter == "P";
}

// Refuses a sent period that ends before it starts or overlaps another
// period of the type (the list already written in the transaction).
void RequireSeparatePeriods(SqliteDb& db, const std::string& type,
                            const contracts::TermDatesArray& terms) {
  SqliteStatement overlap = db.Prepare(
      "SELECT TermYear, TermNo FROM TermDates WHERE PeriodType = ? AND NOT (TermYear = ? AND "
      "TermNo = ?) AND StartDate <= ? AND EndDate >= ? ORDER BY TermYear, TermNo");
  for (const contracts::VyTermDates& t : terms) {
    if (t.LastDay < t.FirstDay) {
      throw EDataServerError(Format(LoadStr(kReversedPeriodText), t.TermNo, t.YearNo));
    }
    overlap.Bind(1, type)
        .Bind(2, static_cast<int64_t>(t.YearNo))
        .Bind(3, static_cast<int64_t>(t.TermNo))
        .Bind(4, static_cast<int64_t>(t.LastDay))
        .Bind(5, static_cast<int64_t>(t.FirstDay));
    if (overlap.Step()) {
      throw EDataServerError(Format(LoadStr(kOverlappingPeriodText), t.TermNo, t.YearNo,
                                    overlap.Int(1), overlap.Int(0)));
    }
    overlap.Reset();
  }
}

int64_t LastPresetHoliday(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT CAST(SettingValue AS INTEGER) FROM ServerSettings WHERE SettingName = "
      "'LastPresetPubHol'");
  return s.Step() ? s.Int(0) : 0;
}

}  // namespace

void RegisterSessionOperations(OperationTable& table) {
  const auto& c = contracts::ISessionServices::Get();

  // The days from StartDate to EndDate on which the session type has a
  // session, as range text; none for an unknown type.
  table.Add(c.GetSessionDates,
            [](CallContext& ctx, int32_t& sessTypeId, int32_t& startDate, int32_t& endDate) {
              return RangeTextOf(DayColumn(ctx.Service().Db(),
                                           "SELECT SessionDate FROM Sessions WHERE SessTypeID = ? "
                                           "AND SessionDate BETWEEN ? AND ? ORDER BY SessionDate",
                                           {sessTypeId, startDate, endDate}));
            });

  // The public holidays from StartDate to EndDate, as comma text in date
  // order.
  table.Add(c.GetPubHolDates, [](CallContext& ctx, int32_t& startDate, int32_t& endDate) {
    return CommaTextOf(IntColumn(ctx.Service().Db(),
                                 "SELECT PubHolDate FROM PublicHolidays WHERE PubHolDate BETWEEN "
                                 "? AND ? ORDER BY PubHolDate",
                                 {startDate, endDate}));
  });

  // The distinct short-stay durations of the session type's fee schedules
  // in force from StartDate to EndDate (the schedule in force on StartDate
  // and those starting later, up to EndDate), in whole minutes, ascending,
  // as comma text.
  table.Add(c.GetShortStayDurations,
            [](CallContext& ctx, int32_t& sessTypeId, int32_t& startDate, int32_t& endDate) {
              return CommaTextOf(IntColumn(
                  ctx.Service().Db(),
                  "SELECT DISTINCT CAST(round(ShortStays.Duration * 60) AS INTEGER) AS Minutes "
                  "FROM ShortStays INNER JOIN FeeScales ON FeeScales.SessTypeID = "
                  "ShortStays.SessTypeID AND FeeScales.EffectiveDate = ShortStays.EffectiveDate "
                  "WHERE FeeScales.SessTypeID = ?1 AND FeeScales.EffectiveDate <= ?3 AND "
                  "FeeScales.EffectiveDate >= IFNULL((SELECT Max(F.EffectiveDate) FROM FeeScales "
                  "AS F WHERE F.SessTypeID = ?1 AND F.EffectiveDate <= ?2), ?2) ORDER BY "
                  "Minutes",
                  {sessTypeId, startDate, endDate}));
            });

  // Whether the service has more than one site.
  table.Add(c.IsMultisite, [](CallContext& ctx) {
    SqliteStatement s = ctx.Service().Db().Prepare("SELECT Count(*) FROM Locations");
    return s.Step() && s.Int(0) > 1;
  });

  // Adds the listed days' sessions of the type that do not exist yet (roll
  // not marked; DayOfWeek 1 Monday to 7 Sunday). Refuses the whole call for
  // an unknown type, a public holiday when the type allows no sessions on
  // them, or a day under the backdate rule; the sessions page only.
  table.Add(c.AddNewSessions, [](CallContext& ctx, int32_t& sessTypeId, std::string& dates) {
    RequireSessionsPage(ctx);
    std::vector<int32_t> days = ReadDayList(dates);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    SessionTypeRow type = RequireSessionType(db, sessTypeId);
    if (!type.allowPubHolSessions) {
      if (int32_t holiday = FirstPublicHoliday(db, days)) {
        throw EDataServerError(Format(LoadStr(kPublicHolidayText), ShortDateText(holiday)));
      }
    }
    RequireNotBackdated(db, type, days);
    SqliteStatement add = db.Prepare(
        "INSERT OR IGNORE INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES "
        "(?, ?, 0, ?)");
    for (int32_t day : days) {
      add.Bind(1, static_cast<int64_t>(day))
          .Bind(2, type.id)
          .Bind(3, static_cast<int64_t>(WeekdayOfDayNo(day)));
      add.Run();
      add.Reset();
    }
    transaction.Commit();
  });

  // Deletes the type's sessions on the listed days with their bookings,
  // waiting lists, extra charges and activities; answers how many sessions
  // went (0 for an unknown type). Refuses the whole call for a day under the
  // backdate rule; the sessions page only.
  table.Add(c.DeleteSessions,
            [](CallContext& ctx, int32_t& sessTypeId, std::string& dates) -> int32_t {
              RequireSessionsPage(ctx);
              std::vector<int32_t> days = ReadDayList(dates);
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              SessionTypeRow type;
              if (!FindSessionType(db, sessTypeId, type)) {
                return 0;
              }
              RequireNotBackdated(db, type, days);
              for (const char* table : {"Bookings", "WaitingList", "ExtraCharges",
                                        "SessionActivityBookings", "SessionActivities"}) {
                DeleteOnDays(db, table, type.id, days);
              }
              const int32_t deleted = DeleteOnDays(db, "Sessions", type.id, days);
              transaction.Commit();
              return deleted;
            });

  // The other session types of the site with a session that day holding
  // bookings, whose standard times overlap StartTime to EndTime; comma text
  // in id order.
  table.Add(c.GetReplacedSessions, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId,
                                      int32_t& locationId, int32_t& startTime, int32_t& endTime) {
    return CommaTextOf(IntColumn(
        ctx.Service().Db(),
        "SELECT SessionTypes.SessTypeID FROM SessionTypes INNER JOIN Sessions ON "
        "Sessions.SessTypeID = SessionTypes.SessTypeID WHERE Sessions.SessionDate = ? AND "
        "SessionTypes.LocationID = ? AND SessionTypes.SessTypeID <> ? AND SessionTypes.StartTime "
        "< ? AND ? < SessionTypes.EndTime AND EXISTS (SELECT 1 FROM Bookings WHERE "
        "Bookings.SessionDate = Sessions.SessionDate AND Bookings.SessTypeID = "
        "Sessions.SessTypeID) ORDER BY SessionTypes.SessTypeID",
        {sessionDate, locationId, sessTypeId, endTime, startTime}));
  });

  // Moves the bookings of the listed session types that day into the type's
  // session: one booking per child, at the new type's standard times, with
  // the old booking's status, kind and codes (a child already booked in the
  // new session keeps that booking); the old bookings are deleted. Answers
  // the number of bookings moved. Refuses an unknown type, a day without
  // the new session, a listed type of another site or the type itself, and
  // a day under the backdate rule of any of them; the sessions page only.
  table.Add(
      c.MoveBookings,
      [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId,
         std::string& replaced) -> int32_t {
        RequireSessionsPage(ctx);
        std::vector<int32_t> ids = ReadIdList(replaced);
        SqliteDb& db = ctx.Service().Db();
        SqliteTransaction transaction(db);
        SessionTypeRow target = RequireSessionType(db, sessTypeId);
        const std::vector<int32_t> day = {sessionDate};
        RequireNotBackdated(db, target, day);
        SqliteStatement session =
            db.Prepare("SELECT 1 FROM Sessions WHERE SessionDate = ? AND SessTypeID = ?");
        session.Bind(1, static_cast<int64_t>(sessionDate)).Bind(2, target.id);
        if (!session.Step()) {
          throw EDataServerError(Format(LoadStr(kNotReplaceableText), sessTypeId));
        }
        std::vector<SessionTypeRow> sources;
        for (int32_t id : ids) {
          SessionTypeRow source = RequireSessionType(db, id);
          if (source.id == target.id || source.locationId != target.locationId) {
            throw EDataServerError(Format(LoadStr(kNotReplaceableText), id));
          }
          RequireNotBackdated(db, source, day);
          sources.push_back(source);
        }
        SqliteStatement move = db.Prepare(
            "INSERT OR IGNORE INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, "
            "ToTime, BkgType, ISCaseDBID, AdditAbsCode) SELECT SessionDate, ?, ChildID, Status, ?, "
            "?, "
            "BkgType, ISCaseDBID, AdditAbsCode FROM Bookings WHERE SessionDate = ? AND SessTypeID "
            "= ? "
            "ORDER BY ChildID");
        SqliteStatement remove =
            db.Prepare("DELETE FROM Bookings WHERE SessionDate = ? AND SessTypeID = ?");
        int32_t moved = 0;
        for (const SessionTypeRow& source : sources) {
          move.Bind(1, target.id)
              .Bind(2, target.startTime)
              .Bind(3, target.endTime)
              .Bind(4, static_cast<int64_t>(sessionDate))
              .Bind(5, source.id);
          move.Run();
          move.Reset();
          moved += db.Changes();
          remove.Bind(1, static_cast<int64_t>(sessionDate)).Bind(2, source.id);
          remove.Run();
          remove.Reset();
        }
        transaction.Commit();
        return moved;
      });

  // For each period type whose latest end the client sends as not 0, appends
  // the state's preset periods that start after it (keeping a period whose
  // year and number exist already) and answers the new latest ends; a type
  // sent as 0 stays 0. Refuses an unknown state; the sessions page only.
  table.Add(c.AddPresetPeriods,
            [](CallContext& ctx, int32_t& state, contracts::VyMaxPeriodDates& dates) {
              RequireSessionsPage(ctx);
              CheckPresetState(state);
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              dates.MaxTermDate = AppendPresetPeriods(db, state, 'T', dates.MaxTermDate);
              dates.MaxBreakDate = AppendPresetPeriods(db, state, 'B', dates.MaxBreakDate);
              dates.MaxPeriodDate = AppendPresetPeriods(db, state, 'P', dates.MaxPeriodDate);
              transaction.Commit();
            });

  // Adds the state's preset public holidays from MinStart on that are not
  // listed yet, skipping a day with a session of a type that allows no
  // sessions on public holidays and every day up to the last preset holiday
  // added before (so a holiday the user deleted does not come back), and
  // remembers the last one added. Answers whether any was added. Refuses an
  // unknown state; the sessions page only.
  table.Add(c.AddPresetPubHols, [](CallContext& ctx, int32_t& state, int32_t& minStart) {
    RequireSessionsPage(ctx);
    CheckPresetState(state);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const int64_t last = LastPresetHoliday(db);
    const auto [fromYear, toYear] = PresetYears();
    SqliteStatement blocked = db.Prepare(
        "SELECT 1 FROM Sessions INNER JOIN SessionTypes ON SessionTypes.SessTypeID = "
        "Sessions.SessTypeID WHERE Sessions.SessionDate = ? AND "
        "SessionTypes.AllowPubHolSessions = 0");
    SqliteStatement add =
        db.Prepare("INSERT OR IGNORE INTO PublicHolidays (PubHolDate, PubHolReason) VALUES (?, ?)");
    int64_t lastAdded = 0;
    for (const PresetHoliday& h : PresetHolidays(state, fromYear, toYear)) {
      if (h.day < minStart || h.day <= last) {
        continue;
      }
      blocked.Bind(1, static_cast<int64_t>(h.day));
      const bool hasSessions = blocked.Step();
      blocked.Reset();
      if (hasSessions) {
        continue;
      }
      add.Bind(1, static_cast<int64_t>(h.day)).Bind(2, h.reason);
      add.Run();
      add.Reset();
      if (db.Changes() > 0) {
        lastAdded = h.day;
      }
    }
    if (lastAdded != 0) {
      db.Prepare(
            "INSERT INTO ServerSettings (SettingName, SettingValue) VALUES ('LastPresetPubHol', "
            "?) ON CONFLICT (SettingName) DO UPDATE SET SettingValue = excluded.SettingValue")
          .Bind(1, lastAdded)
          .Run();
    }
    transaction.Commit();
    return lastAdded != 0;
  });

  // The state's preset periods of the letter from (Year, Term) on, that
  // period itself only when inclusive, up to the last year the presets
  // serve; an unknown state or letter gives none. The sessions page only.
  table.Add(c.GetNewPresetTermDates, [](CallContext& ctx, int32_t& state,
                                        contracts::VyPeriod& first, bool& inclusive) {
    RequireSessionsPage(ctx);
    contracts::VyTermDatesArray reply;
    if (state < 1 || state > 8 || !IsPeriodType(first.PeriodType)) {
      return reply;
    }
    const auto [fromYear, toYear] = PresetYears();
    for (const PresetPeriod& p :
         PresetPeriods(state, first.PeriodType[0], std::max(fromYear, first.Year), toYear)) {
      const bool later = p.year > first.Year || (p.year == first.Year && p.number > first.Term);
      const bool same = p.year == first.Year && p.number == first.Term;
      if (later || (inclusive && same)) {
        reply.TermDates.push_back({p.year, p.number, p.firstDay, p.lastDay});
      }
    }
    return reply;
  });

  // Writes each period as the type's row of its year and number (replacing
  // that row), all in one transaction. Refuses, writing nothing, a letter
  // other than T, B or P, and a period that ends before it starts or
  // overlaps another period of the type. The sessions page only.
  table.Add(c.SaveTermsList,
            [](CallContext& ctx, std::string& type, contracts::TermDatesArray& terms) {
              RequireSessionsPage(ctx);
              if (!IsPeriodType(type)) {
                throw EDataServerError(Format(LoadStr(kUnknownPeriodTypeText), type));
              }
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              SqliteStatement save = db.Prepare(
                  "INSERT OR REPLACE INTO TermDates (PeriodType, TermYear, TermNo, StartDate, "
                  "EndDate) VALUES (?, ?, ?, ?, ?)");
              for (const contracts::VyTermDates& t : terms) {
                save.Bind(1, type)
                    .Bind(2, static_cast<int64_t>(t.YearNo))
                    .Bind(3, static_cast<int64_t>(t.TermNo))
                    .Bind(4, static_cast<int64_t>(t.FirstDay))
                    .Bind(5, static_cast<int64_t>(t.LastDay));
                save.Run();
                save.Reset();
              }
              RequireSeparatePeriods(db, type, terms);
              transaction.Commit();
            });

  // Lists the day as a public holiday with the reason (a listed day gets
  // the new reason) and answers True; answers False, writing nothing, when
  // the day has a session of a type that allows no sessions on public
  // holidays. Refuses a day that is no date; the sessions page only.
  table.Add(c.AddPublicHoliday, [](CallContext& ctx, int32_t& day, std::string& reason) {
    RequireSessionsPage(ctx);
    if (day <= 0) {
      throw EDataServerError(Format(LoadStr(kNotADateText), day));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    SqliteStatement blocked = db.Prepare(
        "SELECT 1 FROM Sessions INNER JOIN SessionTypes ON SessionTypes.SessTypeID = "
        "Sessions.SessTypeID WHERE Sessions.SessionDate = ? AND "
        "SessionTypes.AllowPubHolSessions = 0");
    blocked.Bind(1, static_cast<int64_t>(day));
    if (blocked.Step()) {
      return false;
    }
    db.Prepare("INSERT OR REPLACE INTO PublicHolidays (PubHolDate, PubHolReason) VALUES (?, ?)")
        .Bind(1, static_cast<int64_t>(day))
        .Bind(2, reason)
        .Run();
    transaction.Commit();
    return true;
  });

  // The days from StartDate to EndDate on which the session type has a
  // session whose roll is marked; range text, none for an unknown type.
  table.Add(c.GetRollsMarked,
            [](CallContext& ctx, int32_t& sessTypeId, int32_t& startDate, int32_t& endDate) {
              return RangeTextOf(DayColumn(ctx.Service().Db(),
                                           "SELECT SessionDate FROM Sessions WHERE SessTypeID = ? "
                                           "AND SessionDate BETWEEN ? AND ? AND RollMarked <> 0 "
                                           "ORDER BY SessionDate",
                                           {sessTypeId, startDate, endDate}));
            });

  // The other session types, at any site, with a session on the date whose
  // standard times overlap StartTime to EndTime (a session that only touches
  // it does not clash); comma text in SessTypeID order.
  table.Add(c.GetClashingSessions, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId,
                                      int32_t& startTime, int32_t& endTime) {
    return CommaTextOf(IntColumn(ctx.Service().Db(),
                                 "SELECT T.SessTypeID FROM Sessions INNER JOIN SessionTypes AS T "
                                 "ON T.SessTypeID = Sessions.SessTypeID WHERE Sessions.SessionDate "
                                 "= ? AND T.SessTypeID <> ? AND T.StartTime < ? AND T.EndTime > ? "
                                 "ORDER BY T.SessTypeID",
                                 {sessionDate, sessTypeId, endTime, startTime}));
  });
}

}  // namespace qb
