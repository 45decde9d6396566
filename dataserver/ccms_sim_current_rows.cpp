// Which operational profile and fee set of an approval are in force, as
// CCMS decides it from what it accepted (see ccms_sim.h).

#include <optional>
#include <string>

#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

// OpProfileStatuses 3: CCMS accepted the profile.
constexpr int64_t kProfileAccepted = 3;

// Indexed by DetailID minus one, so the order is part of the data's meaning: DetailID 8 is
// PostalStreet. Moving an entry would send pending values to the wrong column.
const char* const kPendingDetailColumns[] = {"ServiceName",    "ServiceBuilding", "ServiceStreet",
                                             "ServiceSuburb",  "ServiceState",    "ServicePostcode",
                                             "PostalBuilding", "PostalStreet",    "PostalSuburb",
                                             "PostalState",    "PostalPostcode"};

// The placeholder takes the name or alias by which the enclosing query knows FeeHeaders. One
// accepted update is enough, whatever the status of the set's other updates.
const char kAcceptedFeeSet[] =
    "EXISTS (SELECT 1 FROM FeeUpdates AS U WHERE U.FeeHeaderID = %s.FeeHeaderID AND U.FeeStatus "
    "= 'Accepted')";

SqliteStatement& BindApproval(SqliteStatement& s, int32_t locationID, int32_t careType) {
  return s.Bind(1, static_cast<int64_t>(locationID)).Bind(2, static_cast<int64_t>(careType));
}

// The profile to be current that is not current yet.
std::optional<int64_t> ProfileComingIntoForce(SqliteDb& db, int32_t locationID, int32_t careType) {
  // Latest date of effect first, the higher id on a tie. The subquery in RefreshCurrentProfiles
  // repeats this choice, and the two must stay alike, or one profile's details would be applied
  // while another is marked current.
  SqliteStatement s = db.Prepare(
      "SELECT OperationalProfileID, IsCurrent FROM OperationalProfiles WHERE LocationID = ?1 AND "
      "CareType = ?2 AND StatusID = ?3 AND DateOfEffect <= ?4 ORDER BY DateOfEffect DESC, "
      "OperationalProfileID DESC LIMIT 1");
  BindApproval(s, locationID, careType)
      .Bind(3, kProfileAccepted)
      .Bind(4, static_cast<int64_t>(ServerDayNo()));
  // Empty both when no accepted profile has taken effect and when the chosen one is already
  // current, so its details are not written again on every refresh.
  if (!s.Step() || s.Int(1) != 0) {
    return std::nullopt;
  }
  return s.Int(0);
}

void ApplyPendingDetails(SqliteDb& db, int32_t locationID, int32_t careType, int64_t profileID) {
  SqliteStatement pending = db.Prepare(
      "SELECT DetailID, IFNULL(DetailValue, '') FROM NewServiceDetails WHERE "
      "OperationalProfileID = ? ORDER BY DetailID");
  pending.Bind(1, profileID);
  while (pending.Step()) {
    const char* column = PendingDetailColumn(pending.Int(0));
    if (!column) {
      continue;
    }
    // A column name cannot be a bound parameter, so it goes into the SQL text. It comes only from
    // the fixed table above, while the value itself is bound. An approval without a ServiceDetails
    // row is left without one.
    SqliteStatement s = db.Prepare(Format(
        "UPDATE ServiceDetails SET %s = ?3 WHERE LocationID = ?1 AND CareType = ?2", column));
    BindApproval(s, locationID, careType).Bind(3, pending.Text(1)).Run();
  }
}

void RefreshCurrentProfiles(SqliteDb& db, int32_t locationID, int32_t careType) {
  // Has to precede the update below: that update sets IsCurrent, which is how a profile newly in
  // force is recognised. In the reverse order no pending detail would ever be applied.
  if (const std::optional<int64_t> coming = ProfileComingIntoForce(db, locationID, careType)) {
    ApplyPendingDetails(db, locationID, careType, *coming);
  }
  // Sets and clears the flag in one statement. With no profile in force the subquery is NULL, the
  // comparison is not true, and every profile of the approval gets 0.
  SqliteStatement s = db.Prepare(
      "UPDATE OperationalProfiles SET IsCurrent = CASE WHEN OperationalProfileID = (SELECT "
      "P.OperationalProfileID FROM OperationalProfiles AS P WHERE P.LocationID = ?1 AND "
      "P.CareType = ?2 AND P.StatusID = ?3 AND P.DateOfEffect <= ?4 ORDER BY P.DateOfEffect "
      "DESC, P.OperationalProfileID DESC LIMIT 1) THEN 1 ELSE 0 END WHERE LocationID = ?1 AND "
      "CareType = ?2");
  BindApproval(s, locationID, careType)
      .Bind(3, kProfileAccepted)
      .Bind(4, static_cast<int64_t>(ServerDayNo()))
      .Run();
}

void RefreshCurrentFeeSets(SqliteDb& db, int32_t locationID, int32_t careType) {
  const std::string approval = "LocationID = ?1 AND CareType = ?2";
  const std::string inForce =
      "SELECT N.FeeHeaderID FROM FeeHeaders AS N WHERE N.LocationID = ?1 AND N.CareType = ?2 AND "
      "N.DoE <= ?3 AND " +
      Format(kAcceptedFeeSet, "N");
  SqliteStatement current = db.Prepare(
      "UPDATE FeeHeaders SET IsCurrent = CASE WHEN FeeHeaderID = (" + inForce +
      " ORDER BY N.DoE DESC, N.FeeHeaderID DESC LIMIT 1) THEN 1 ELSE 0 END WHERE " + approval);
  BindApproval(current, locationID, careType).Bind(3, static_cast<int64_t>(ServerDayNo())).Run();
  // The start of the nearest later accepted set that is already in force. Sets starting on the
  // same day do not end each other, as the comparison is strict.
  const std::string next =
      "SELECT Min(N.DoE) FROM FeeHeaders AS N WHERE N.LocationID = FeeHeaders.LocationID AND "
      "N.CareType = FeeHeaders.CareType AND N.DoE > FeeHeaders.DoE AND N.DoE <= ?3 AND " +
      Format(kAcceptedFeeSet, "N");
  // Sets starting on days 100 and 130 leave the first without an expiry until day 130, when it
  // gets 129. An expiry already there is kept, and the last condition keeps NULL from being
  // written where no set follows. The subquery appears twice, but its numbered parameters need
  // binding only once.
  SqliteStatement ended =
      db.Prepare("UPDATE FeeHeaders SET ExpiryDate = (" + next + ") - 1 WHERE " + approval +
                 " AND IFNULL(ExpiryDate, 0) = 0 AND " + Format(kAcceptedFeeSet, "FeeHeaders") +
                 " AND (" + next + ") IS NOT NULL");
  BindApproval(ended, locationID, careType).Bind(3, static_cast<int64_t>(ServerDayNo())).Run();
}

}  // namespace

// The range is checked before the subtraction, so 1 gives ServiceName, 11 gives PostalPostcode,
// and 0 or 12 gives null, which ApplyPendingDetails skips.
const char* PendingDetailColumn(int64_t detailID) {
  return detailID >= 1 && detailID <= static_cast<int64_t>(std::size(kPendingDetailColumns))
             ? kPendingDetailColumns[detailID - 1]
             : nullptr;
}

void RefreshCurrentServiceRows(SqliteDb& db, int32_t locationID, int32_t careType) {
  RefreshCurrentProfiles(db, locationID, careType);
  RefreshCurrentFeeSets(db, locationID, careType);
}

}  // namespace qb
