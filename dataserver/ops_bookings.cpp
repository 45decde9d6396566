// IBookingServices: bookings of sessions and what limits them.

#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/session_rules.h"
#include "server/contracts/booking_services.h"

namespace qb {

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
}

}  // namespace qb
