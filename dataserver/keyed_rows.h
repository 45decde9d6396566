#pragma once
// The tables of a service that key rows by a column, for removing a family's
// or a child's rows wherever they are kept.

#include <string>
#include <vector>

#include "dataserver/sqlite_db.h"

namespace qb {

// The names of the tables with that column (letter case aside), in name
// order.
std::vector<std::string> TablesWithColumn(SqliteDb& db, const std::string& column);

}  // namespace qb
