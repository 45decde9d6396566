#pragma once
// The declared type of every column of a service database, looked up by
// table and column name without regard to case; used to type computed
// columns the way Jet types them.

#include <map>
#include <optional>
#include <string>

#include "dataserver/query_result.h"

namespace qb {

class SqliteDb;

struct DeclaredType {
  FieldType type = FieldType::Text;
  int size = 255;
};

// Maps a declared SQLite type of the service schema to the field type.
std::optional<DeclaredType> FieldTypeOfDeclared(const std::string& decl);

class ColumnCatalog {
 public:
  static ColumnCatalog Read(SqliteDb& db);
  // table may be empty or an alias: then the column name alone decides.
  std::optional<DeclaredType> Find(const std::string& table, const std::string& column) const;

 private:
  std::map<std::string, std::map<std::string, DeclaredType>> tables_;
  std::map<std::string, DeclaredType> columns_;
};

}  // namespace qb
