/*
 * Works out field types from the column types declared in a SQLite schema and answers lookups by
 * table and column. Read walks the tables once, passes each declared type through
 * FieldTypeOfDeclared and fills two maps: one by table and column, one by column name alone. Find
 * tries the first and falls back to the second. Names are lower-cased on both sides, so lookups
 * ignore ASCII case.
 */
#include "dataserver/column_catalog.h"

#include <cctype>
#include <cstdlib>

#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool Contains(const std::string& upper, const char* word) {
  return upper.find(word) != std::string::npos;
}

}  // namespace

std::optional<DeclaredType> FieldTypeOfDeclared(const std::string& decl) {
  std::string upper;
  for (char c : decl) {
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (upper.empty()) {
    return std::nullopt;
  }
  if (Contains(upper, "BOOL")) {
    return DeclaredType{FieldType::Boolean, 0};
  }
  if (Contains(upper, "CURRENCY")) {
    return DeclaredType{FieldType::Currency, 0};
  }
  if (Contains(upper, "DATETIME")) {
    return DeclaredType{FieldType::DateTime, 0};
  }
  // Tested before INT, which SMALLINT also contains; the other way round it would come out as
  // Integer.
  if (Contains(upper, "SMALLINT")) {
    return DeclaredType{FieldType::SmallInt, 0};
  }
  if (Contains(upper, "INT")) {
    return DeclaredType{FieldType::Integer, 0};
  }
  if (Contains(upper, "DOUB") || Contains(upper, "REAL") || Contains(upper, "FLOA")) {
    return DeclaredType{FieldType::Double, 0};
  }
  if (Contains(upper, "MEMO")) {
    return DeclaredType{FieldType::Memo, 0};
  }
  if (Contains(upper, "CHAR") || Contains(upper, "TEXT")) {
    // VARCHAR(50) gives 50; TEXT, or a length that is zero or not a number, keeps 255.
    int size = 255;
    size_t open = upper.find('(');
    if (open != std::string::npos) {
      int n = std::atoi(upper.c_str() + open + 1);
      if (n > 0) {
        size = n;
      }
    }
    return DeclaredType{FieldType::Text, size};
  }
  return std::nullopt;
}

ColumnCatalog ColumnCatalog::Read(SqliteDb& db) {
  ColumnCatalog catalog;
  SqliteStatement tables =
      db.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  std::vector<std::string> names;
  while (tables.Step()) {
    names.push_back(tables.Text(0));
  }
  for (const std::string& table : names) {
    SqliteStatement info = db.Prepare("SELECT name, type FROM pragma_table_info(?)");
    info.Bind(1, table);
    while (info.Step()) {
      std::optional<DeclaredType> type = FieldTypeOfDeclared(info.Text(1));
      // A column without a recognised type enters neither map.
      if (!type) {
        continue;
      }
      std::string column = Lower(info.Text(0));
      catalog.tables_[Lower(table)][column] = *type;
      // emplace keeps the first entry, so when tables share a column name, the first table in name
      // order decides the type found by column alone.
      catalog.columns_.emplace(column, *type);
    }
  }
  return catalog;
}

std::optional<DeclaredType> ColumnCatalog::Find(const std::string& table,
                                                const std::string& column) const {
  std::string col = Lower(column);
  if (!table.empty()) {
    auto t = tables_.find(Lower(table));
    if (t != tables_.end()) {
      auto c = t->second.find(col);
      if (c != t->second.end()) {
        return c->second;
      }
    }
  }
  // Also reached when the table is known but lacks the column, so the type may come from another
  // table.
  auto c = columns_.find(col);
  if (c != columns_.end()) {
    return c->second;
  }
  return std::nullopt;
}

}  // namespace qb
