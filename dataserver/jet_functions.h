#pragma once
// The Jet scalar functions the client's SQL may call, made available to a
// SQLite connection: Nz, Left, Right, Mid, Len, Int, CInt, CLng, CStr, Now.

#include <sqlite3.h>

#include <string>

namespace qb {

void RegisterJetFunctions(sqlite3* db);

// Current local date-time as 'YYYY-MM-DD HH:MM:SS', the DATETIME storage form.
std::string NowAsStoredDateTime();

}  // namespace qb
