#pragma once
// The claim weeks of an IS case (ISClaimWeeks): one face-to-face row
// (ServiceProvisionID 1) per case, funding, week and the lowest payment type
// of the case's support hours, made when the week is first stamped. The CCMS
// job list compares their stamps to decide what to claim, query or cancel.

#include <cstdint>

namespace qb {

class SqliteDb;
namespace contracts {
struct VyNewISCaseClaim;
}

enum class TISClaimWeekStamp { LatestAttRecLT, CarerTimingsLT };

// Sets the stamp to the long time on the week's claim week of each of the
// case's fundings, making the rows that are missing. A case without support
// hours has nothing to claim and gets no row.
void StampISClaimWeeks(SqliteDb& db, int32_t isCaseDBID, int32_t weekEnd, TISClaimWeekStamp stamp,
                       int32_t longTime);

// The claim rules at a given long time, for the demo generator:
// CreateISCaseClaim's answer when CCMS takes the request, and every claim
// moved on by its age.
int32_t MakeISCaseClaim(SqliteDb& db, const contracts::VyNewISCaseClaim& claim, int32_t now);
void AgeISCaseClaims(SqliteDb& db, int32_t now);

}  // namespace qb
