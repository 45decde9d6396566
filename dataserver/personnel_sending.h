#pragma once
// What the simulated CCMS does with a person's personnel updates at an
// approval: the updates not yet sent (no PersonnelRowId), accepting them,
// and the error row of a rejection. The Personnel page's and Send Now's
// UpdatePersonnel and the demo generator share it.

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class SqliteDb;
class TCCMSSim;

struct TPendingUpdate {
  int32_t DoE;
  int64_t RoleID;
};

// The person's unsent updates at the approval, in date order.
std::vector<TPendingUpdate> PendingPersonnelUpdates(SqliteDb& db, int32_t locationID,
                                                    int32_t careType, int32_t personID);

// CCMS accepts the updates at the time given (long time), sent by the user:
// each gets a row id and status "Accepted"; the person and the service get
// CCMS's ids the first time; the service's authorisation follows the last
// role sent (nominated supervisors and responsible persons are
// authorised); supervisors and administrators are contacts. The IsCurrent
// flags are left to RefreshCurrentPersonnel.
void AcceptPersonnelUpdates(SqliteDb& db, TCCMSSim& sim, int32_t locationID, int32_t careType,
                            int32_t personID, const std::vector<TPendingUpdate>& pending,
                            int32_t sentAt, const std::string& user);

// CCMS's rejection of the update of that date, at the time given.
void AddPersonnelError(SqliteDb& db, int32_t locationID, int32_t careType, int32_t personID,
                       int32_t doe, const std::string& error, int32_t at);

}  // namespace qb
