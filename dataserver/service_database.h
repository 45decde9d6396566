#pragma once
// A connection to a service's database, lent for one call: runs the
// client's Jet SQL (translated, one statement, no access outside the
// service's own tables) and gives the server's own operations the
// connection itself.

#include <memory>
#include <string>
#include <string_view>

#include "dataserver/column_catalog.h"
#include "dataserver/query_result.h"
#include "dataserver/sqlite_db.h"
#include "dataserver/sqlite_pool.h"

namespace qb {

class ServiceDatabase {
 public:
  explicit ServiceDatabase(SqliteLease db);
  void SetCatalog(std::shared_ptr<const ColumnCatalog> catalog) { catalog_ = std::move(catalog); }

  // A SELECT of the client; refuses every other statement.
  QueryResult Select(std::string_view jetSql);
  // An INSERT, UPDATE, DELETE or DDL statement of the client; returns the
  // rows affected. Refuses a SELECT.
  int Execute(std::string_view jetSql);
  // Runs a prepared server-side SELECT and types its columns.
  QueryResult Collect(SqliteStatement& statement, const struct TranslatedSql* translated);

  SqliteDb& Db() { return *db_; }

 private:
  SqliteLease db_;
  std::shared_ptr<const ColumnCatalog> catalog_;
};

}  // namespace qb
