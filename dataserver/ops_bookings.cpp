// IBookingServices: bookings of sessions and what limits them.

#include <initializer_list>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/format.h"
#include "server/contracts/booking_services.h"

namespace qb {

namespace {

constexpr int kMaxAttendWarning = 70020;
constexpr int kPlacesWarning = 70021;
constexpr int kNoSessionText = 70022;
constexpr int kBookingEditsLockedOut = 70023;
constexpr int kNoChildText = 70024;

std::string IdListSql(const std::vector<int32_t>& ids) {
  std::string sql;
  for (int32_t id : ids) {
    if (!sql.empty()) {
      sql += ", ";
    }
    sql += std::to_string(id);
  }
  return sql;
}

// The first column of the first row of a query with integer arguments; 0
// when there is no row.
int64_t ScalarInt(SqliteDb& db, const std::string& sql, std::initializer_list<int64_t> args) {
  SqliteStatement s = db.Prepare(sql);
  int index = 1;
  for (int64_t arg : args) {
    s.Bind(index++, arg);
  }
  return s.Step() ? s.Int(0) : 0;
}

std::string SessionTypeName(SqliteDb& db, int32_t sessTypeId) {
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(SessionType, '') FROM SessionTypes WHERE SessTypeID = ?");
  s.Bind(1, static_cast<int64_t>(sessTypeId));
  return s.Step() ? s.Text(0) : std::string();
}

}  // namespace

void RegisterBookingOperations(OperationTable& table) {
  const auto& c = contracts::IBookingServices::Get();

  // The days from StartDate to EndDate on which the session type has a
  // session and the Status-1 bookings of every session type of its site and
  // care type reach the Places of that site's and care type's approval (when
  // it has Places above 0); range text, none for an unknown type.
  table.Add(c.FundingPlacesReached,
            [](CallContext& ctx, int32_t& sessTypeId, int32_t& startDate, int32_t& endDate) {
              SqliteStatement s = ctx.Service().Db().Prepare(
                  "SELECT Sessions.SessionDate FROM Sessions INNER JOIN SessionTypes AS T ON "
                  "T.SessTypeID = Sessions.SessTypeID INNER JOIN Funding ON Funding.LocationID = "
                  "T.LocationID AND Funding.CareType = T.CareType WHERE Sessions.SessTypeID = ? "
                  "AND Sessions.SessionDate BETWEEN ? AND ? AND Funding.Places > 0 AND "
                  "(SELECT Count(*) FROM Bookings INNER JOIN SessionTypes AS O ON O.SessTypeID = "
                  "Bookings.SessTypeID WHERE Bookings.SessionDate = Sessions.SessionDate AND "
                  "Bookings.Status = 1 AND O.LocationID = T.LocationID AND O.CareType = "
                  "T.CareType) >= Funding.Places ORDER BY Sessions.SessionDate");
              s.Bind(1, static_cast<int64_t>(sessTypeId))
                  .Bind(2, static_cast<int64_t>(startDate))
                  .Bind(3, static_cast<int64_t>(endDate));
              std::vector<int32_t> days;
              while (s.Step()) {
                days.push_back(static_cast<int32_t>(s.Int(0)));
              }
              return RangeTextOf(days);
            });

  // The names of the listed session types in which the child has a booking
  // on the date, in SessTypeID order joined with " and "; empty when none.
  // A list that is not comma text of ids is refused.
  table.Add(c.HasOtherBookings, [](CallContext& ctx, int32_t& childId, int32_t& sessionDate,
                                   std::string& clashSessTypes) {
    const std::vector<int32_t> types = ReadIdList(clashSessTypes);
    if (types.empty()) {
      return std::string();
    }
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT IFNULL(T.SessionType, '') FROM Bookings INNER JOIN SessionTypes AS T ON "
        "T.SessTypeID = Bookings.SessTypeID WHERE Bookings.ChildID = ? AND Bookings.SessionDate = "
        "? AND T.SessTypeID IN (" +
        IdListSql(types) + ") ORDER BY T.SessTypeID");
    s.Bind(1, static_cast<int64_t>(childId)).Bind(2, static_cast<int64_t>(sessionDate));
    std::string names;
    while (s.Step()) {
      if (!names.empty()) {
        names += " and ";
      }
      names += s.Text(0);
    }
    return names;
  });

  // Empty unless Proposed more bookings would exceed a limit of the session:
  // its Status-1 bookings plus Proposed above the session type's MaxAttend
  // (when above 0), or the Status-1 bookings of every session type of its
  // site and care type on the date plus Proposed above the Places of that
  // site's and care type's funding approval (when above 0). The warning
  // names the numbers, one paragraph per limit exceeded. Refuses an unknown
  // session type.
  table.Add(c.MaxAttendExceeded, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId,
                                    int32_t& proposed) {
    SqliteDb& db = ctx.Service().Db();
    const SessionTypeRow type = RequireSessionType(db, sessTypeId);
    std::string warning;
    if (type.maxAttend > 0) {
      const int64_t booked = ScalarInt(db,
                                       "SELECT Count(*) FROM Bookings WHERE SessionDate = ? AND "
                                       "SessTypeID = ? AND Status = 1",
                                       {sessionDate, sessTypeId});
      if (booked + proposed > type.maxAttend) {
        warning = Format(LoadStr(kMaxAttendWarning), booked, type.maxAttend, proposed);
      }
    }
    const int64_t approvalPlaces =
        ScalarInt(db, "SELECT IFNULL(Places, 0) FROM Funding WHERE LocationID = ? AND CareType = ?",
                  {type.locationId, type.careType});
    if (approvalPlaces > 0) {
      const int64_t booked = ScalarInt(
          db,
          "SELECT Count(*) FROM Bookings INNER JOIN SessionTypes AS T ON T.SessTypeID = "
          "Bookings.SessTypeID WHERE Bookings.SessionDate = ? AND Bookings.Status = 1 AND "
          "T.LocationID = ? AND T.CareType = ?",
          {sessionDate, type.locationId, type.careType});
      if (booked + proposed > approvalPlaces) {
        if (!warning.empty()) {
          warning += "\r\n\r\n";
        }
        warning += Format(LoadStr(kPlacesWarning), booked, approvalPlaces, proposed);
      }
    }
    return warning;
  });

  // In one transaction: a booking of the session for each listed child
  // (Status 1, the session type's times, casual, no IS case), and the
  // child's waiting-list entry of the session removed. A child already
  // booked keeps the booking as it is. No date rule (the attendance list
  // applies none). Refuses a user locked out of the Attendance List page or
  // of its booking edits, an unknown session type, a date without a session
  // of the type, a list that is not comma text of ids and an unknown child.
  table.Add(c.AddSessionBookings, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId,
                                     std::string& childIds) {
    RequirePageNotLockedOut(ctx, "btnAttendanceList", "Attendance List");
    SqliteDb& db = ctx.Service().Db();
    if (IsLockedOut(db, ctx.User(), "AttendanceList", "BookingEdits")) {
      throw EDataServerError(LoadStr(kBookingEditsLockedOut));
    }
    const SessionTypeRow type = RequireSessionType(db, sessTypeId);
    const std::vector<int32_t> children = ReadIdList(childIds);
    if (ScalarInt(db, "SELECT Count(*) FROM Sessions WHERE SessionDate = ? AND SessTypeID = ?",
                  {sessionDate, sessTypeId}) == 0) {
      throw EDataServerError(Format(LoadStr(kNoSessionText), SessionTypeName(db, sessTypeId),
                                    DayNoToText(sessionDate)));
    }
    for (int32_t id : children) {
      if (ScalarInt(db, "SELECT Count(*) FROM Child WHERE ChildID = ?", {id}) == 0) {
        throw EDataServerError(Format(LoadStr(kNoChildText), id));
      }
    }
    SqliteTransaction transaction(db);
    SqliteStatement book = db.Prepare(
        "INSERT OR IGNORE INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, "
        "ToTime, BkgType, ISCaseDBID, AdditAbsCode) VALUES (?, ?, ?, 1, ?, ?, 2, 0, 0)");
    SqliteStatement unwait = db.Prepare(
        "DELETE FROM WaitingList WHERE SessionDate = ? AND SessTypeID = ? AND ChildID = ?");
    for (int32_t id : children) {
      book.Bind(1, static_cast<int64_t>(sessionDate))
          .Bind(2, static_cast<int64_t>(sessTypeId))
          .Bind(3, static_cast<int64_t>(id))
          .Bind(4, type.startTime)
          .Bind(5, type.endTime);
      book.Run();
      book.Reset();
      unwait.Bind(1, static_cast<int64_t>(sessionDate))
          .Bind(2, static_cast<int64_t>(sessTypeId))
          .Bind(3, static_cast<int64_t>(id));
      unwait.Run();
      unwait.Reset();
    }
    transaction.Commit();
  });
}

}  // namespace qb
