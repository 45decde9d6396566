#pragma once
// Checks and writes on one family's Parents row that several operations
// share.

#include <cstdint>
#include <string>

namespace qb {

class SqliteDb;

// Refuses an unknown family ("There is no family %d.").
void RequireFamily(SqliteDb& db, int32_t parentID);

// Sets one text column of the family's row; an empty text is stored as Null.
void SetFamilyText(SqliteDb& db, int32_t parentID, const std::string& column,
                   const std::string& text);

}  // namespace qb
