/*
 * Reads and records the outcome of sending a person's updates in the service's database. A null
 * PersonnelRowId marks an update as unsent: PendingPersonnelUpdates collects those, and
 * AcceptPersonnelUpdates fills the column, which takes them off the list. AddPersonnelError only
 * adds an error row, so a refused update stays pending. The order by DoE matters, because
 * acceptance takes the last entry as the role that counts.
 */
#include "dataserver/personnel_sending.h"

#include "dataserver/ccms_sim.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

const char kAccepted[] = "Accepted";
const char kAuthorised[] = "Authorised";
constexpr int64_t kRefusalCode = 1;

int64_t I(int32_t value) {
  return static_cast<int64_t>(value);
}

}  // namespace

std::vector<TPendingUpdate> PendingPersonnelUpdates(SqliteDb& db, int32_t locationID,
                                                    int32_t careType, int32_t personID) {
  // A missing role is read as 0, which counts neither as a contact nor as authorised when the
  // update is accepted.
  SqliteStatement s = db.Prepare(
      "SELECT DoE, IFNULL(RoleID, 0) FROM PersonnelUpdates WHERE LocationID = ? AND CareType = ? "
      "AND PersonID = ? AND PersonnelRowId IS NULL ORDER BY DoE");
  s.Bind(1, I(locationID)).Bind(2, I(careType)).Bind(3, I(personID));
  std::vector<TPendingUpdate> pending;
  while (s.Step()) {
    pending.push_back({static_cast<int32_t>(s.Int(0)), s.Int(1)});
  }
  return pending;
}

void AddPersonnelError(SqliteDb& db, int32_t locationID, int32_t careType, int32_t personID,
                       int32_t doe, const std::string& error, int32_t at) {
  db.Prepare(
        "INSERT INTO UpdatePersonnelErrors (LocationID, CareType, PersonID, DoE, CCMSLT, "
        "ReturnCode, ReturnError, ReturnMessage) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, I(locationID))
      .Bind(2, I(careType))
      .Bind(3, I(personID))
      .Bind(4, I(doe))
      .Bind(5, I(at))
      .Bind(6, kRefusalCode)
      .Bind(7, error)
      .Bind(8, "UpdatePersonnel: " + error)
      .Run();
}

// The list must hold at least one update, as its last element is read below. Parameters are
// numbered in the SQL, so their order in the text is free.
void AcceptPersonnelUpdates(SqliteDb& db, TCCMSSim& sim, int32_t locationID, int32_t careType,
                            int32_t personID, const std::vector<TPendingUpdate>& pending,
                            int32_t sentAt, const std::string& user) {
  for (const TPendingUpdate& update : pending) {
    db.Prepare(
          "UPDATE PersonnelUpdates SET PersonnelRowId = ?5, Status = ?6, IsContact = ?7 WHERE "
          "LocationID = ?1 AND CareType = ?2 AND PersonID = ?3 AND DoE = ?4")
        .Bind(1, I(locationID))
        .Bind(2, I(careType))
        .Bind(3, I(personID))
        .Bind(4, I(update.DoE))
        .Bind(5, sim.NextId("PR"))
        .Bind(6, std::string(kAccepted))
        .Bind(7, int64_t{update.RoleID == 1 || update.RoleID == 4 ? 1 : 0})
        .Run();
  }
  SqliteStatement spid = db.Prepare(
      "SELECT IFNULL(P.SPPersonnelId, ''), IFNULL(S.CCMSPersonnelId, '') FROM Personnel AS P "
      "INNER JOIN ServicePersonnel AS S ON S.PersonID = P.PersonID WHERE S.LocationID = ? AND "
      "S.CareType = ? AND S.PersonID = ?");
  spid.Bind(1, I(locationID)).Bind(2, I(careType)).Bind(3, I(personID));
  spid.Step();
  // An id already present is kept; a new one is drawn only when the column is null or empty. The
  // same goes for the service's id below.
  if (spid.Text(0).empty()) {
    db.Prepare("UPDATE Personnel SET SPPersonnelId = ? WHERE PersonID = ?")
        .Bind(1, sim.NextId("SP"))
        .Bind(2, I(personID))
        .Run();
  }
  const std::string ccmsID = spid.Text(1).empty() ? sim.NextId("PE") : spid.Text(1);
  const int64_t lastRole = pending.back().RoleID;
  SqliteStatement service = db.Prepare(
      "UPDATE ServicePersonnel SET CCMSPersonnelId = ?4, CCMSHasSPID = 1, AuthorisationStatus = "
      "?5, LastUpdatedOn = ?6, LastUpdatedBy = ?7 WHERE LocationID = ?1 AND CareType = ?2 AND "
      "PersonID = ?3");
  service.Bind(1, I(locationID)).Bind(2, I(careType)).Bind(3, I(personID)).Bind(4, ccmsID);
  // Only the last role decides. With role 1 followed by role 4, both updates are marked as
  // contacts, yet the status becomes null, clearing an earlier "Authorised".
  if (lastRole == 1 || lastRole == 2) {
    service.Bind(5, std::string(kAuthorised));
  } else {
    service.BindNull(5);
  }
  service.Bind(6, I(sentAt)).Bind(7, user.substr(0, 30)).Run();
}

}  // namespace qb
