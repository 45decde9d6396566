#pragma once
// Checks and writes on one family's Parents row that several operations
// share.

#include <cstdint>
#include <string>

namespace qb {

class SqliteDb;

// Refuses an unknown family ("There is no family %d.").
void RequireFamily(SqliteDb& db, int32_t parentID);

// The family's first second from now on at which the table (Payments,
// Adjustments: rows keyed by the family and their EntryDT) has no row.
int32_t NextFreeEntryTime(SqliteDb& db, const std::string& table, int32_t parentID, int32_t now);

// Sets one text column of the family's row; an empty text is stored as Null.
void SetFamilyText(SqliteDb& db, int32_t parentID, const std::string& column,
                   const std::string& text);

}  // namespace qb
