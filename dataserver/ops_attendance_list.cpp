// The attendance list's operations: finding sessions to show (the first,
// one by key, the next and previous day's), the session types of a day, a
// session's modification stamp, and editing and deleting its bookings.

#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "server/contracts/booking_services.h"
#include "server/contracts/session_services.h"

namespace qb {

namespace {

constexpr int kChildNotBookedText = 70255;
constexpr int kNotASettingText = 70300;
constexpr int kBadSettingValueText = 70301;
constexpr int kNoAbsenceReasonText = 70302;
constexpr int kNoISCaseText = 70303;

constexpr int32_t kAdditionalAbsence = 5;
constexpr int32_t kMaxBookingTime = 2 * 86400;

std::optional<int64_t> OptionalInt(SqliteDb& db, const std::string& sql,
                                   std::initializer_list<int64_t> args) {
  SqliteStatement s = db.Prepare(sql);
  int index = 1;
  for (int64_t arg : args) {
    s.Bind(index++, arg);
  }
  if (!s.Step() || s.IsNull(0)) {
    return std::nullopt;
  }
  return s.Int(0);
}

int32_t SessionStamp(SqliteDb& db, int64_t sessionDate, int64_t sessTypeId) {
  return static_cast<int32_t>(
      OptionalInt(db, "SELECT Stamp FROM SessionStamps WHERE SessionDate = ? AND SessTypeID = ?",
                  {sessionDate, sessTypeId})
          .value_or(0));
}

// The session of the key as the navigation operations answer it; a key
// without a session gets its type's site (0 for an unknown type), the roll
// not marked and stamp 0.
contracts::VyNavSession NavSession(SqliteDb& db, int32_t sessionDate, int32_t sessTypeId) {
  contracts::VyNavSession nav;
  nav.SessDate = sessionDate;
  nav.SessTypeID = sessTypeId;
  nav.LocationID = static_cast<int32_t>(
      OptionalInt(db, "SELECT LocationID FROM SessionTypes WHERE SessTypeID = ?", {sessTypeId})
          .value_or(0));
  SqliteStatement s =
      db.Prepare("SELECT RollMarked FROM Sessions WHERE SessionDate = ? AND SessTypeID = ?");
  s.Bind(1, static_cast<int64_t>(sessionDate)).Bind(2, static_cast<int64_t>(sessTypeId));
  if (s.Step()) {
    nav.RollMarked = s.Int(0) != 0;
    nav.SessLastModified = SessionStamp(db, sessionDate, sessTypeId);
  }
  return nav;
}

// The session of the day to show: the preferred type's when it runs that
// day, else the day's lowest SessTypeID. No result without a day.
contracts::VyNavResult SessionOfDay(SqliteDb& db, std::optional<int64_t> day,
                                    int32_t preferredType) {
  contracts::VyNavResult result;
  if (!day) {
    return result;
  }
  const std::optional<int64_t> type = OptionalInt(
      db,
      "SELECT IFNULL((SELECT SessTypeID FROM Sessions WHERE SessionDate = ?1 AND SessTypeID = "
      "?2), (SELECT Min(SessTypeID) FROM Sessions WHERE SessionDate = ?1))",
      {*day, preferredType});
  result.HasResult = type.has_value();
  if (type) {
    result.NavSession = NavSession(db, static_cast<int32_t>(*day), static_cast<int32_t>(*type));
  }
  return result;
}

// The settings of a booking edit: "Name = integer" items joined by ", ",
// each name at most once. Anything else is refused naming the item; values
// are checked against their ranges and rows before anything is written.
using BookingSettings = std::map<std::string, int32_t>;

bool IsSettingName(std::string_view name) {
  for (const char* known :
       {"Status", "AdditAbsCode", "FromTime", "ToTime", "BkgType", "ISCaseDBID"}) {
    if (name == known) {
      return true;
    }
  }
  return false;
}

BookingSettings ReadBookingSettings(const std::string& text) {
  BookingSettings settings;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view item = Trim(std::string_view(text).substr(
        start, comma == std::string::npos ? std::string::npos : comma - start));
    const auto refuse = [&] {
      throw EDataServerError(Format(LoadStr(kNotASettingText), std::string(item)));
    };
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      refuse();
    }
    const std::string_view name = Trim(item.substr(0, equals));
    const std::string_view valueText = Trim(item.substr(equals + 1));
    int32_t value = 0;
    const auto [end, error] =
        std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
    if (!IsSettingName(name) || valueText.empty() || error != std::errc() ||
        end != valueText.data() + valueText.size() || settings.contains(std::string(name))) {
      refuse();
    }
    settings[std::string(name)] = value;
    if (comma == std::string::npos) {
      return settings;
    }
    start = comma + 1;
  }
}

void RequireInRange(const BookingSettings& settings, const char* name, int32_t low, int32_t high) {
  const auto found = settings.find(name);
  if (found != settings.end() && (found->second < low || found->second > high)) {
    throw EDataServerError(Format(LoadStr(kBadSettingValueText), name, found->second));
  }
}

void RequireSettingValues(SqliteDb& db, const BookingSettings& settings) {
  RequireInRange(settings, "Status", 1, 6);
  RequireInRange(settings, "FromTime", 0, kMaxBookingTime);
  RequireInRange(settings, "ToTime", 0, kMaxBookingTime);
  RequireInRange(settings, "BkgType", 1, 3);
  if (const auto code = settings.find("AdditAbsCode"); code != settings.end()) {
    if (!OptionalInt(db, "SELECT 1 FROM AdditionalAbsenceReasons WHERE AdditAbsCode = ?",
                     {code->second})) {
      throw EDataServerError(Format(LoadStr(kNoAbsenceReasonText), code->second));
    }
  }
  if (const auto isCase = settings.find("ISCaseDBID");
      isCase != settings.end() && isCase->second != 0) {
    if (!OptionalInt(db, "SELECT 1 FROM ISCases WHERE ISCaseDBID = ?", {isCase->second})) {
      throw EDataServerError(Format(LoadStr(kNoISCaseText), isCase->second));
    }
  }
}

void RequireBooking(SqliteDb& db, int32_t sessionDate, int32_t sessTypeId, int32_t childId) {
  if (!OptionalInt(db,
                   "SELECT 1 FROM Bookings WHERE SessionDate = ? AND SessTypeID = ? AND ChildID "
                   "= ?",
                   {sessionDate, sessTypeId, childId})) {
    throw EDataServerError(Format(LoadStr(kChildNotBookedText), childId));
  }
}

}  // namespace

void RegisterAttendanceListOperations(OperationTable& table) {
  const auto& s = contracts::ISessionServices::Get();
  const auto& b = contracts::IBookingServices::Get();

  // The session the attendance list opens with: on the earliest day from
  // the server's today on that holds a session, else on the latest earlier
  // day, the lowest SessTypeID of that day. No result only when the service
  // has no session at all.
  table.Add(s.FirstOfDate, [](CallContext& ctx) {
    SqliteDb& db = ctx.Service().Db();
    const int64_t today = ServerDayNo();
    std::optional<int64_t> day =
        OptionalInt(db, "SELECT Min(SessionDate) FROM Sessions WHERE SessionDate >= ?", {today});
    if (!day) {
      day = OptionalInt(db, "SELECT Max(SessionDate) FROM Sessions WHERE SessionDate < ?", {today});
    }
    return SessionOfDay(db, day, 0);
  });

  // The session of the key. Never a fault: a key without a session answers
  // the key with its type's site, the roll not marked and stamp 0.
  table.Add(s.FindSession, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId) {
    return NavSession(ctx.Service().Db(), sessionDate, sessTypeId);
  });

  // The first day after SessionDate that holds any session; on it the
  // session of SessTypeID when that type runs, else the day's lowest
  // SessTypeID. No result when no later day holds one.
  table.Add(s.FindNextSession, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId) {
    SqliteDb& db = ctx.Service().Db();
    return SessionOfDay(
        db,
        OptionalInt(db, "SELECT Min(SessionDate) FROM Sessions WHERE SessionDate > ?",
                    {sessionDate}),
        sessTypeId);
  });

  // As FindNextSession, on the last day before SessionDate that holds any
  // session.
  table.Add(s.FindPrevSession, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId) {
    SqliteDb& db = ctx.Service().Db();
    return SessionOfDay(
        db,
        OptionalInt(db, "SELECT Max(SessionDate) FROM Sessions WHERE SessionDate < ?",
                    {sessionDate}),
        sessTypeId);
  });

  // The session types with a session on the day, ascending, as comma text.
  table.Add(s.GetSessTypesForDate, [](CallContext& ctx, int32_t& sessionDate) {
    return CommaTextOf(
        IntColumn(ctx.Service().Db(),
                  "SELECT SessTypeID FROM Sessions WHERE SessionDate = ? ORDER BY SessTypeID",
                  {sessionDate}));
  });

  // The session's modification stamp: the value a service-wide counter had
  // at the last write to the session's row, bookings, waiting list or extra
  // charges (triggers raise it, so client SQL counts too); 0 for a session
  // not written since the stamps began, and for a key without a session
  // ever.
  table.Add(b.SessLastModified, [](CallContext& ctx, int32_t& sessTypeId, int32_t& sessionDate) {
    return SessionStamp(ctx.Service().Db(), sessionDate, sessTypeId);
  });

  // Applies the settings ("Status = 2, FromTime = 30600": names Status 1-6,
  // AdditAbsCode a row of AdditionalAbsenceReasons, FromTime and ToTime
  // 0-172800 seconds, BkgType 1-3, ISCaseDBID 0 or a row of ISCases) to the
  // bookings of the session of the listed children, in one transaction. A
  // Status other than 5 clears AdditAbsCode. The settings are read, never
  // put into the statement: an item that is not "Name = integer" of those
  // names (each once), a value out of its range, and a listed child without
  // a booking of the session are refused naming it, and nothing changes. No
  // date rule (the attendance list applies none). Refuses a user locked out
  // of the Attendance List page or of its booking edits.
  table.Add(b.UpdateBookingDetails, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId,
                                       std::string& newSettings, std::string& childIds) {
    RequireAttendanceListEdits(ctx);
    BookingSettings settings = ReadBookingSettings(newSettings);
    const std::vector<int32_t> children = ReadIdList(childIds);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireSettingValues(db, settings);
    for (int32_t id : children) {
      RequireBooking(db, sessionDate, sessTypeId, id);
    }
    if (const auto status = settings.find("Status");
        status != settings.end() && status->second != kAdditionalAbsence) {
      settings["AdditAbsCode"] = 0;
    }
    std::string assignments;
    for (const auto& [name, value] : settings) {
      assignments += (assignments.empty() ? "" : ", ") + name + " = ?";
    }
    SqliteStatement update =
        db.Prepare("UPDATE Bookings SET " + assignments +
                   " WHERE SessionDate = ? AND SessTypeID = ? AND ChildID = ?");
    for (int32_t id : children) {
      int index = 1;
      for (const auto& setting : settings) {
        update.Bind(index++, static_cast<int64_t>(setting.second));
      }
      update.Bind(index, static_cast<int64_t>(sessionDate))
          .Bind(index + 1, static_cast<int64_t>(sessTypeId))
          .Bind(index + 2, static_cast<int64_t>(id));
      update.Run();
      update.Reset();
    }
    transaction.Commit();
  });

  // Deletes the child's booking of the session with the child's extra
  // charges and activity bookings there, in one transaction; refuses a
  // child without a booking of the session. No date rule and no page's
  // lock-out: the attendance list and the fee estimator both delete
  // through it.
  table.Add(b.DeleteBooking,
            [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId, int32_t& childId) {
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              RequireBooking(db, sessionDate, sessTypeId, childId);
              for (const char* name : {"Bookings", "ExtraCharges", "SessionActivityBookings"}) {
                db.Prepare(std::string("DELETE FROM ") + name +
                           " WHERE SessionDate = ? AND SessTypeID = ? AND ChildID = ?")
                    .Bind(1, static_cast<int64_t>(sessionDate))
                    .Bind(2, static_cast<int64_t>(sessTypeId))
                    .Bind(3, static_cast<int64_t>(childId))
                    .Run();
              }
              transaction.Commit();
            });
}

}  // namespace qb
