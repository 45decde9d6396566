#pragma once
// The operational profiles of a funding approval as the server keeps them:
// saved unsent from the Service Details page, sent to CCMS all together,
// deleted while unsent. Each call runs inside the caller's transaction; a
// refusal is an EDataServerError thrown before anything is written.

#include <cstdint>
#include <string>

namespace qb {

class SqliteDb;
class TCCMSSim;

namespace contracts {
struct NewOpProfile;
}

// Refuses a site and care type that is not one of the service's funded
// approvals (care type 0 is the service's own row).
void RequireFundedApproval(SqliteDb& db, int32_t locationID, int32_t careType);

// What CCMS tells the service about its decision on a profile or fee set
// dated dateOfEffect: an outbox message (information when accepted, a
// warning when rejected) about the approval.
void AnnounceDecision(SqliteDb& db, TCCMSSim& sim, int32_t locationID, int32_t careType,
                      int32_t dateOfEffect, bool accepted, const std::string& text);

// Stores the profile unsent (StatusID 1, not current) with its lines of
// operating days and hours; answers its OperationalProfileID. Refused: an
// approval that is not funded, a date of effect not after the server's
// date, an unknown operational status, a change reason the status does not
// allow (or none where it requires one), hours per week that are not
// "hhh:mm" or are zero, an unknown day or a time outside the day, an
// unsent profile of the approval on the same date.
int32_t AddOpProfileRow(SqliteDb& db, const contracts::NewOpProfile& profile);

// Deletes an unsent profile with its lines and its pending service detail
// changes. Refused: an unknown profile, one already sent.
void DeleteUnsentOpProfile(SqliteDb& db, int32_t profileID);

// CCMS's decision on each unsent profile of the approval, in date order:
// rejected (StatusID 4 and its reason) for weeks per year outside 1-52,
// more than 168 hours a week, or the status "Operational" (id 3) without
// operating days and hours; otherwise accepted (StatusID 3 and an "OP" row
// id). Both are stamped with the time and the user, and announced. False
// when the approval had no unsent profile.
bool SendOpProfiles(SqliteDb& db, TCCMSSim& sim, int32_t locationID, int32_t careType,
                    const std::string& user);

}  // namespace qb
