// IBookingServices: bookings of sessions and what limits them.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/jet_functions.h"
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
std::string SessionTypeName(SqliteDb& db, int32_t sessTypeId) {
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(SessionType, '') FROM SessionTypes WHERE SessTypeID = ?");
  s.Bind(1, static_cast<int64_t>(sessTypeId));
  return s.Step() ? s.Text(0) : std::string();
}

constexpr int kNoTypeSessionText = 70061;
constexpr int kBlockBookingsLockedText = 70062;
constexpr int kNoBookingTypeText = 70063;

void RequireChild(SqliteDb& db, int32_t childId) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM Child WHERE ChildID = ?");
  s.Bind(1, static_cast<int64_t>(childId));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoChildText), childId));
  }
}

// Refuses a day of the list on which the type has no session.
void RequireSessions(SqliteDb& db, int64_t sessTypeId, const std::vector<int32_t>& days) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM Sessions WHERE SessTypeID = ? AND SessionDate = ?");
  for (int32_t day : days) {
    s.Bind(1, sessTypeId).Bind(2, static_cast<int64_t>(day));
    const bool found = s.Step();
    s.Reset();
    if (!found) {
      throw EDataServerError(Format(LoadStr(kNoTypeSessionText), sessTypeId, DayNoToText(day)));
    }
  }
}

// The block bookings page: refused to a user locked out of the page or of
// its writes (any row of context "BlockBookings").
void RequireBlockBookings(CallContext& ctx) {
  RequirePageNotLockedOut(ctx, "btnBookings", "Block Bookings");
  SqliteStatement s = ctx.Service().Db().Prepare(
      "SELECT 1 FROM UserLockouts WHERE AppUser = ? AND Context = 'BlockBookings'");
  s.Bind(1, ctx.User());
  if (s.Step()) {
    throw EDataServerError(LoadStr(kBlockBookingsLockedText));
  }
}

// Runs the statement once per day with the child, type and day bound to
// its first three parameters and bindRest binding the others.
void RunForDays(SqliteStatement& s, int64_t childId, int64_t sessTypeId,
                const std::vector<int32_t>& days,
                const std::function<void(SqliteStatement&)>& bindRest = {}) {
  for (int32_t day : days) {
    s.Bind(1, childId).Bind(2, sessTypeId).Bind(3, static_cast<int64_t>(day));
    if (bindRest) {
      bindRest(s);
    }
    s.Run();
    s.Reset();
  }
}

}  // namespace

void RegisterBookingOperations(OperationTable& table) {
  const auto& c = contracts::IBookingServices::Get();

  // Whether bookings of the status are charged at the type's session on
  // the date, by the type's own fee schedule (not a family category's) in
  // force then: the one with the greatest EffectiveDate on or before the
  // date. Present (1) and present-cessation (6) bookings are charged,
  // cancelled ones (4) are not; an absence (2) is charged when the
  // schedule's AbsenceChgBasis is 2 (full charge), a late cancellation (3)
  // by its LateCancChgBasis and an approved absence (5) by its
  // SickChgBasis. False for any other status, an unknown type and a date
  // before the type's first schedule. Reads only.
  table.Add(c.NonAttCharged, [](CallContext& ctx, int32_t& sessionDate, int32_t& sessTypeId,
                                uint8_t& status) {
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT IFNULL(AbsenceChgBasis, 0), IFNULL(LateCancChgBasis, 0), "
        "IFNULL(SickChgBasis, 0) FROM FeeScales WHERE SessTypeID = ? AND EffectiveDate "
        "<= ? ORDER BY EffectiveDate DESC LIMIT 1");
    s.Bind(1, static_cast<int64_t>(sessTypeId)).Bind(2, static_cast<int64_t>(sessionDate));
    if (!s.Step()) {
      return false;
    }
    constexpr int64_t kFullCharge = 2;
    switch (status) {
      case 1:
      case 6:
        return true;
      case 2:
        return s.Int(0) == kFullCharge;
      case 3:
        return s.Int(1) == kFullCharge;
      case 5:
        return s.Int(2) == kFullCharge;
      default:
        return false;
    }
  });

  // The days from StartDate to EndDate on which the session type has a
  // session and the Status-1 bookings of every session type of its site and
  // care type reach the Places of that site's and care type's approval (when
  // it has Places above 0); range text, none for an unknown type.
  table.Add(c.FundingPlacesReached,
            [](CallContext& ctx, int32_t& sessTypeId, int32_t& startDate, int32_t& endDate) {
              return RangeTextOf(DayColumn(
                  ctx.Service().Db(),
                  "SELECT Sessions.SessionDate FROM Sessions INNER JOIN SessionTypes AS T ON "
                  "T.SessTypeID = Sessions.SessTypeID INNER JOIN Funding ON Funding.LocationID = "
                  "T.LocationID AND Funding.CareType = T.CareType WHERE Sessions.SessTypeID = ? "
                  "AND Sessions.SessionDate BETWEEN ? AND ? AND Funding.Places > 0 AND "
                  "(SELECT Count(*) FROM Bookings INNER JOIN SessionTypes AS O ON O.SessTypeID = "
                  "Bookings.SessTypeID WHERE Bookings.SessionDate = Sessions.SessionDate AND "
                  "Bookings.Status = 1 AND O.LocationID = T.LocationID AND O.CareType = "
                  "T.CareType) >= Funding.Places ORDER BY Sessions.SessionDate",
                  {sessTypeId, startDate, endDate}));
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
    RequireAttendanceListEdits(ctx);
    SqliteDb& db = ctx.Service().Db();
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

  // The child's days of the session type from FromDate to ToDate, as range
  // texts: Waiting its waiting-list days, Permnt its bookings of BkgType 1,
  // Casual those of BkgType 2 or 3.
  table.Add(c.GetChildBookingDates, [](CallContext& ctx, int32_t& childId, int32_t& sessTypeId,
                                       int32_t& fromDate, int32_t& toDate) {
    SqliteDb& db = ctx.Service().Db();
    const std::string bookings =
        "SELECT SessionDate FROM Bookings WHERE ChildID = ? AND SessTypeID = ? AND SessionDate "
        "BETWEEN ? AND ? AND BkgType ";
    const std::initializer_list<int64_t> values = {childId, sessTypeId, fromDate, toDate};
    contracts::BookingDates dates;
    dates.Waiting = RangeTextOf(DayColumn(db,
                                          "SELECT SessionDate FROM WaitingList WHERE ChildID = ? "
                                          "AND SessTypeID = ? AND SessionDate BETWEEN ? AND ? "
                                          "ORDER BY SessionDate",
                                          values));
    dates.Permnt = RangeTextOf(DayColumn(db, bookings + "= 1 ORDER BY SessionDate", values));
    dates.Casual = RangeTextOf(DayColumn(db, bookings + "IN (2, 3) ORDER BY SessionDate", values));
    return dates;
  });

  // The child's first booking (by date, then session type) on one of the
  // listed days in another session type whose times overlap StartTime to
  // EndTime: the booking's own FromTime to ToTime when it has them, else its
  // type's. Times that only touch do not clash. Key 0, 0 when none does.
  table.Add(c.GetClashingSessionsForChild,
            [](CallContext& ctx, int32_t& childId, int32_t& sessTypeId, int32_t& startTime,
               int32_t& endTime, std::string& sessionDates) {
              const std::vector<int32_t> days = ReadDayList(sessionDates);
              SqliteStatement s = ctx.Service().Db().Prepare(
                  "SELECT Bookings.SessTypeID FROM Bookings INNER JOIN SessionTypes ON "
                  "SessionTypes.SessTypeID = Bookings.SessTypeID WHERE Bookings.ChildID = ? AND "
                  "Bookings.SessionDate = ? AND Bookings.SessTypeID <> ? AND (CASE WHEN "
                  "IFNULL(Bookings.ToTime, 0) > IFNULL(Bookings.FromTime, 0) THEN "
                  "Bookings.FromTime ELSE IFNULL(SessionTypes.StartTime, 0) END) < ? AND ? < (CASE "
                  "WHEN IFNULL(Bookings.ToTime, 0) > IFNULL(Bookings.FromTime, 0) THEN "
                  "Bookings.ToTime ELSE IFNULL(SessionTypes.EndTime, 0) END) ORDER BY "
                  "Bookings.SessTypeID LIMIT 1");
              contracts::SessionKey key;
              for (int32_t day : days) {
                s.Bind(1, static_cast<int64_t>(childId))
                    .Bind(2, static_cast<int64_t>(day))
                    .Bind(3, static_cast<int64_t>(sessTypeId))
                    .Bind(4, static_cast<int64_t>(endTime))
                    .Bind(5, static_cast<int64_t>(startTime));
                if (s.Step()) {
                  key.SessionDate = day;
                  key.SessTypeID = static_cast<int32_t>(s.Int(0));
                  break;
                }
                s.Reset();
              }
              return key;
            });

  // One transaction for the child and session type: AddBkgs become bookings
  // (Status 1, FromTime to ToTime, BkgType, no IS case; a day already booked
  // keeps its booking), UpdateBkgs change the BkgType of the child's
  // bookings, AddWaiting put the child on the waiting list (BookingDT the
  // server's time; a day already listed keeps its row) and DelWaiting take
  // it off. Refuses an unknown child or type, a BkgType other than 1 to 3, a
  // day of AddBkgs or AddWaiting without a session of the type, and any
  // listed day under the bookings page's backdate rule. Several pages write
  // through it, so no page's lock-out applies.
  table.Add(c.AddChildBookings, [](CallContext& ctx, int32_t& childId, int32_t& sessTypeId,
                                   int32_t& fromTime, int32_t& toTime, int32_t& bkgType,
                                   contracts::ChildBookings& lists) {
    const std::vector<int32_t> addBkgs = ReadDayList(lists.AddBkgs);
    const std::vector<int32_t> updateBkgs = ReadDayList(lists.UpdateBkgs);
    const std::vector<int32_t> addWaiting = ReadDayList(lists.AddWaiting);
    const std::vector<int32_t> delWaiting = ReadDayList(lists.DelWaiting);
    if (bkgType < 1 || bkgType > 3) {
      throw EDataServerError(Format(LoadStr(kNoBookingTypeText), bkgType));
    }
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const SessionTypeRow type = RequireSessionType(db, sessTypeId);
    RequireChild(db, childId);
    RequireSessions(db, type.id, addBkgs);
    RequireSessions(db, type.id, addWaiting);
    for (const auto* days : {&addBkgs, &updateBkgs, &addWaiting, &delWaiting}) {
      RequireBookingsNotBackdated(db, type, *days);
    }
    SqliteStatement book = db.Prepare(
        "INSERT OR IGNORE INTO Bookings (ChildID, SessTypeID, SessionDate, Status, FromTime, "
        "ToTime, BkgType, ISCaseDBID) VALUES (?, ?, ?, 1, ?, ?, ?, 0)");
    RunForDays(book, childId, type.id, addBkgs, [&](SqliteStatement& s) {
      s.Bind(4, static_cast<int64_t>(fromTime))
          .Bind(5, static_cast<int64_t>(toTime))
          .Bind(6, static_cast<int64_t>(bkgType));
    });
    SqliteStatement update = db.Prepare(
        "UPDATE Bookings SET BkgType = ? WHERE ChildID = ? AND SessTypeID = ? AND SessionDate = "
        "?");
    for (int32_t day : updateBkgs) {
      update.Bind(1, static_cast<int64_t>(bkgType))
          .Bind(2, static_cast<int64_t>(childId))
          .Bind(3, type.id)
          .Bind(4, static_cast<int64_t>(day));
      update.Run();
      update.Reset();
    }
    SqliteStatement wait = db.Prepare(
        "INSERT OR IGNORE INTO WaitingList (ChildID, SessTypeID, SessionDate, BookingDT) VALUES "
        "(?, ?, ?, ?)");
    const std::string now = NowAsStoredDateTime();
    RunForDays(wait, childId, type.id, addWaiting, [&](SqliteStatement& s) { s.Bind(4, now); });
    SqliteStatement unwait = db.Prepare(
        "DELETE FROM WaitingList WHERE ChildID = ? AND SessTypeID = ? AND SessionDate = ?");
    RunForDays(unwait, childId, type.id, delWaiting);
    transaction.Commit();
  });

  // One transaction for the child and session type: its bookings on the
  // DelBkgs days go with their extra charges and activity bookings, its
  // waiting-list rows on the DelWaiting days go. Refuses an unknown child or
  // type, any listed day under the bookings page's backdate rule, and a user
  // locked out of the block bookings page or of its writes.
  table.Add(c.DeleteChildBookings, [](CallContext& ctx, int32_t& childId, int32_t& sessTypeId,
                                      std::string& delBkgs, std::string& delWaiting) {
    RequireBlockBookings(ctx);
    const std::vector<int32_t> bookingDays = ReadDayList(delBkgs);
    const std::vector<int32_t> waitingDays = ReadDayList(delWaiting);
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    const SessionTypeRow type = RequireSessionType(db, sessTypeId);
    RequireChild(db, childId);
    RequireBookingsNotBackdated(db, type, bookingDays);
    RequireBookingsNotBackdated(db, type, waitingDays);
    for (const char* table : {"Bookings", "ExtraCharges", "SessionActivityBookings"}) {
      SqliteStatement remove = db.Prepare(std::string("DELETE FROM ") + table +
                                          " WHERE ChildID = ? AND SessTypeID = ? AND "
                                          "SessionDate = ?");
      RunForDays(remove, childId, type.id, bookingDays);
    }
    SqliteStatement unwait = db.Prepare(
        "DELETE FROM WaitingList WHERE ChildID = ? AND SessTypeID = ? AND SessionDate = ?");
    RunForDays(unwait, childId, type.id, waitingDays);
    transaction.Commit();
  });
}

}  // namespace qb
