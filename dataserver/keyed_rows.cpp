/*
 * Asks SQLite's own schema on each call instead of keeping a list, so tables added later are
 * found; views are left out.
 */
#include "dataserver/keyed_rows.h"

namespace qb {

std::vector<std::string> TablesWithColumn(SqliteDb& db, const std::string& column) {
  std::vector<std::string> tables;
  SqliteStatement list = db.Prepare(
      "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS (SELECT 1 FROM "
      "pragma_table_info(m.name) p WHERE p.name = ? COLLATE NOCASE) ORDER BY m.name");
  list.Bind(1, column);
  while (list.Step()) {
    tables.push_back(list.Text(0));
  }
  return tables;
}

}  // namespace qb
