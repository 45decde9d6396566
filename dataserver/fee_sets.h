#pragma once
// The fee sets of a funding approval as the server keeps them: each sent to
// CCMS at once from the Service Details page and stored with CCMS's
// decision. Each call runs inside the caller's transaction; a refusal is an
// EDataServerError thrown before anything is written.

#include <cstdint>
#include <string>

namespace qb {

class SqliteDb;
class TCCMSSim;

namespace contracts {
struct VyUpdateFeesHeader;
}

// Stores the fee set (FeeHeaders, its FeeDetails, its comment as a
// PublishedComments row) with CCMS's decision as a FeeUpdates row stamped
// with the time: "Accepted" with an "FH" row id, or "Rejected" with the
// reason (no age group fee; an age group or fee period that is 0 or not
// offered for the care type; a negative rate or levy); the decision is
// announced. Answers the new FeeHeaderID either way. Refused: an approval
// that is not funded, a date of effect not after the server's date or more
// than 14 days after it, an unknown fee option or contact person, an
// amount that cannot be read, an e-mail, phone or website longer than its
// column; then a CCMS refusal.
int32_t StoreFeeSet(SqliteDb& db, TCCMSSim& sim, int32_t locationID, int32_t careType,
                    const contracts::VyUpdateFeesHeader& fees);

// The text of a published comment; empty for an unknown id.
std::string PublishedComment(SqliteDb& db, int32_t commentID);

}  // namespace qb
