/*
 * Runs one translated Jet statement on the leased connection and turns SQLite's loosely typed rows
 * into columns with fixed types and Jet's names. Select and Execute translate first, refuse the
 * wrong kind of statement, then install the authorizer before preparing, because SQLite consults
 * it while compiling. Collect settles each column's type from its declaration, then from the
 * translator's hints, and failing both from the first value that is not Null. ReadValue then
 * converts the values to that type.
 */
#include "dataserver/service_database.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <set>

#include "dataserver/jet_functions.h"
#include "dataserver/jet_sql.h"

namespace qb {

namespace {

// SQLite marks a column it takes from a parenthesised join that repeats a
// name ("ChildID:1"); Jet names it after the column alone.
std::string WithoutDuplicateMark(std::string name) {
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == name.size()) {
    return name;
  }
  // Only digits after the last colon count as a mark: "ChildID:1" becomes "ChildID", while "a:b"
  // stays whole.
  for (size_t i = colon + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') {
      return name;
    }
  }
  name.resize(colon);
  return name;
}

// The sizes are compared first because strncasecmp stops after a.size() characters and would match
// "Child" with "ChildID".
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Client SQL may read and write the service's tables and nothing else: no
// ATTACH, PRAGMA, transactions of its own or the server's private settings.
int ClientSqlAuthorizer(void*, int action, const char* arg1, const char*, const char*,
                        const char*) {
  // SQLite calls this for each action it meets while compiling, subqueries included; one
  // SQLITE_DENY makes the whole prepare fail.
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
    case SQLITE_DROP_TRIGGER:
      return SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_DROP_TABLE:
    case SQLITE_ALTER_TABLE:
      if (arg1 &&
          (strcasecmp(arg1, "ServerSettings") == 0 || strncasecmp(arg1, "sqlite_", 7) == 0)) {
        return SQLITE_DENY;
      }
      return SQLITE_OK;
    case SQLITE_READ:
      if (arg1 && strcasecmp(arg1, "ServerSettings") == 0) {
        return SQLITE_DENY;
      }
      return SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

// A connection holds a single authorizer, so guards must not be nested: the inner one's destructor
// would lift the outer one's rules too. Clearing it on scope exit, exceptions included, leaves the
// server's own statements unrestricted. The connection is borrowed and must outlive the guard.
class ClientSqlGuard {
 public:
  explicit ClientSqlGuard(SqliteDb& db) : db_(db) {
    sqlite3_set_authorizer(db_.Handle(), ClientSqlAuthorizer, nullptr);
  }
  ~ClientSqlGuard() { sqlite3_set_authorizer(db_.Handle(), nullptr, nullptr); }

 private:
  SqliteDb& db_;
};

SqliteStatement PrepareOne(SqliteDb& db, const std::string& sql) {
  SqliteStatement statement = db.Prepare(sql);
  // SQLite compiles only the first statement and hands back the rest. Trailing blanks and
  // semicolons pass; "DELETE ...; DELETE ..." is refused before anything runs.
  if (statement.Tail().find_first_not_of(" \t\r\n;") != std::string::npos) {
    throw EDataServerError("Only one SQL statement may be run at a time");
  }
  // SQLite gives a null statement, not an error, for text holding only blanks or comments.
  if (!statement.Handle()) {
    throw EDataServerError("The SQL text is empty");
  }
  return statement;
}

// SQLite names an unaliased expression by its own text, such as "Sum(Fee)". A space is not in the
// set, so an alias like "First Name" is kept.
bool LooksLikeExpression(const std::string& name) {
  return name.find_first_of("()+-*/'|,=<>%") != std::string::npos;
}

std::optional<DeclaredType> FromHint(const SelectItemHint& hint, const ColumnCatalog& catalog) {
  using K = SelectItemHint::Kind;
  switch (hint.kind) {
    case K::Column:
    case K::Aggregate:
      return catalog.Find(hint.table, hint.column);
    case K::Boolean:
      return DeclaredType{FieldType::Boolean, 0};
    case K::Integer:
      return DeclaredType{FieldType::Integer, 0};
    case K::Double:
      return DeclaredType{FieldType::Double, 0};
    case K::Text:
      return DeclaredType{FieldType::Text, 255};
    // Currency outranks Double, so the search goes on after a Double: hours (Double) times rate
    // (Currency) is Currency. With neither, the type is left to the first value read.
    case K::Expression: {
      bool anyDouble = false;
      for (const auto& [table, column] : hint.columns) {
        std::optional<DeclaredType> t = catalog.Find(table, column);
        if (t && t->type == FieldType::Currency) {
          return t;
        }
        anyDouble = anyDouble || (t && t->type == FieldType::Double);
      }
      if (anyDouble) {
        return DeclaredType{FieldType::Double, 0};
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::string OleDateToStored(double value) {
  // Days since 30 Dec 1899 with the time as fraction, to the second.
  int64_t seconds = static_cast<int64_t>(std::llround(value * 86400.0));
  // Rounding came before this split, so 0.9999999 is 86400 seconds and becomes the next day at
  // 00:00:00, never a 60th second.
  int64_t days = seconds / 86400;
  int64_t secOfDay = seconds % 86400;
  if (secOfDay < 0) {
    secOfDay += 86400;
    --days;
  }
  // Civil-from-days on the 1970 epoch (25569 days after 30 Dec 1899).
  int64_t z = days - 25569 + 719468;
  // Years are counted from 1 March, which puts the leap day last, in eras of 400 years or 146097
  // days. For the value 1.5, z is 693900, era 4 and yoe 299, giving 1899-12-31 12:00:00.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year.
  y += m <= 2;
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
                static_cast<long long>(secOfDay / 3600), static_cast<long long>(secOfDay / 60 % 60),
                static_cast<long long>(secOfDay % 60));
  return text;
}

// Converts by the column's settled type, not by how this row happens to be stored; Null stays Null
// whatever the type.
ResultValue ReadValue(sqlite3_stmt* stmt, int column, FieldType type) {
  int storage = sqlite3_column_type(stmt, column);
  if (storage == SQLITE_NULL) {
    return std::monostate{};
  }
  switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
      if (storage == SQLITE_FLOAT) {
        // Rounds to the nearest whole number, where sqlite3_column_int64 would cut the fraction
        // off.
        return static_cast<int64_t>(std::llround(sqlite3_column_double(stmt, column)));
      }
      return static_cast<int64_t>(sqlite3_column_int64(stmt, column));
    case FieldType::Boolean:
      // Any number but zero is true, so Jet's -1 comes out as 1.
      return static_cast<int64_t>(sqlite3_column_double(stmt, column) != 0.0 ? 1 : 0);
    case FieldType::Double:
      return sqlite3_column_double(stmt, column);
    case FieldType::Currency:
      // Currency has four decimals; rounding drops the binary residue of sums.
      return std::round(sqlite3_column_double(stmt, column) * 10000.0) / 10000.0;
    case FieldType::DateTime:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
        return OleDateToStored(sqlite3_column_double(stmt, column));
      }
      [[fallthrough]];
    default: {
      // The text must be fetched before its byte count, since fetching may convert the value and
      // change its length.
      const unsigned char* text = sqlite3_column_text(stmt, column);
      return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column));
    }
  }
}

FieldType TypeOfStorage(int storage) {
  switch (storage) {
    case SQLITE_INTEGER:
      return FieldType::Integer;
    case SQLITE_FLOAT:
      return FieldType::Double;
    default:
      return FieldType::Text;
  }
}

}  // namespace

// Collect dereferences the catalog unchecked, so it starts as a default one and must not be set to
// null.
ServiceDatabase::ServiceDatabase(SqliteLease db)
    : db_(std::move(db)), catalog_(std::make_shared<const ColumnCatalog>()) {}

QueryResult ServiceDatabase::Select(std::string_view jetSql) {
  TranslatedSql translated = TranslateJetSql(jetSql);
  if (translated.kind != JetStatementKind::Select) {
    throw EDataServerError("GetRecordset runs SELECT statements only");
  }
  ClientSqlGuard guard(*db_);
  SqliteStatement statement = PrepareOne(*db_, translated.sql);
  return Collect(statement, &translated);
}

int ServiceDatabase::Execute(std::string_view jetSql) {
  TranslatedSql translated = TranslateJetSql(jetSql);
  if (translated.kind == JetStatementKind::Select) {
    throw EDataServerError("ExecuteSQL does not run SELECT statements");
  }
  // Declared first and so released last, after the statement and the guard are gone.
  SqliteDb::WriterTurn turn(*db_);
  ClientSqlGuard guard(*db_);
  SqliteStatement statement = PrepareOne(*db_, translated.sql);
  if (sqlite3_stmt_readonly(statement.Handle()) && translated.kind == JetStatementKind::Other) {
    throw EDataServerError("ExecuteSQL runs statements that change data only");
  }
  statement.Run();
  // SQLite's change count still holds the last INSERT, UPDATE or DELETE after other statements, so
  // those report 0.
  return translated.kind == JetStatementKind::Other ? 0 : db_->Changes();
}

QueryResult ServiceDatabase::Collect(SqliteStatement& statement, const TranslatedSql* translated) {
  sqlite3_stmt* stmt = statement.Handle();
  QueryResult result;
  int count = sqlite3_column_count(stmt);
  std::vector<bool> decided(count, false);
  for (int i = 0; i < count; ++i) {
    ResultColumn column;
    const char* name = sqlite3_column_name(stmt, i);
    column.name = WithoutDuplicateMark(name ? name : "");
    std::optional<DeclaredType> type;
    // SQLite gives a declared type only for a result that is directly a table's column, not for
    // expressions.
    if (const char* decl = sqlite3_column_decltype(stmt, i)) {
      type = FieldTypeOfDeclared(decl);
    }
    // Hints are matched by the name SQLite reports, so typing must precede the renaming below; the
    // first match decides.
    if (!type && translated) {
      for (const SelectItemHint& hint : translated->items) {
        if (SameText(hint.name, column.name)) {
          type = FromHint(hint, *catalog_);
          break;
        }
      }
    }
    if (type) {
      column.type = type->type;
      column.size = type->size;
      decided[i] = true;
    }
    result.columns.push_back(column);
  }
  // Jet names unaliased expressions Expr1000, Expr1001, ... and prefixes a
  // name that two tables share with its table.
  int expr = 1000;
  // Only expressions use up numbers: ChildID, Sum(Fee), A+B become ChildID, Expr1000, Expr1001.
  for (int i = 0; i < count; ++i) {
    if (LooksLikeExpression(result.columns[i].name)) {
      result.columns[i].name = "Expr" + std::to_string(expr++);
    }
  }
  // Worked out for all columns before any is renamed; otherwise prefixing the first of a pair
  // would make the second look unique.
  std::vector<bool> shared(count, false);
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      shared[i] = shared[i] || (i != j && SameText(result.columns[j].name, result.columns[i].name));
    }
  }
  std::set<std::string> seen;
  for (int i = 0; i < count; ++i) {
    if (!shared[i]) {
      continue;
    }
    const char* table = sqlite3_column_table_name(stmt, i);
    std::string qualified = std::string(table ? table : "T") + "." + result.columns[i].name;
    // A self-join repeats the table as well, so Child.Name is followed by Child.Name_.
    while (seen.count(qualified)) {
      qualified += "_";
    }
    seen.insert(qualified);
    result.columns[i].name = qualified;
  }
  while (statement.Step()) {
    std::vector<ResultValue> row;
    row.reserve(count);
    for (int i = 0; i < count; ++i) {
      // The first value that is not Null fixes the type for all later rows; a column with none
      // keeps ResultColumn's default.
      if (!decided[i] && sqlite3_column_type(stmt, i) != SQLITE_NULL) {
        result.columns[i].type = TypeOfStorage(sqlite3_column_type(stmt, i));
        decided[i] = true;
        // Earlier rows were all Null; their values stay Null.
      }
      row.push_back(ReadValue(stmt, i, result.columns[i].type));
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

}  // namespace qb
