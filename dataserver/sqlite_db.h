#pragma once
// A thin RAII layer over SQLite: one open database, prepared statements and
// the errors raised as EDataServerError with SQLite's own message.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/rtl/exception.h"

namespace qb {

class EDataServerError : public Exception {
  using Exception::Exception;
};

class SqliteStatement;

class SqliteDb {
 public:
  // Opens (and creates when asked) the database file with a busy timeout so
  // that concurrent sessions wait for each other instead of failing.
  SqliteDb(const std::string& path, bool create);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  sqlite3* Handle() const { return db_; }
  // Runs one or more statements of trusted text (schema, seeds).
  void ExecScript(const std::string& sql);
  SqliteStatement Prepare(const std::string& sql);
  int64_t LastInsertRowId() const;
  int Changes() const;
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement(const SqliteDb& db, sqlite3_stmt* stmt, std::string tail);
  SqliteStatement(SqliteStatement&&) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) = delete;
  ~SqliteStatement();

  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, double value);
  SqliteStatement& Bind(int index, const std::string& value);
  SqliteStatement& BindNull(int index);
  // True while a row is available.
  bool Step();
  void Run();
  void Reset();
  int ColumnCount() const;
  int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;
  sqlite3_stmt* Handle() const { return stmt_; }
  // Text left after the first statement when preparing.
  const std::string& Tail() const { return tail_; }

 private:
  const SqliteDb* db_;
  sqlite3_stmt* stmt_;
  std::string tail_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDb& db);
  ~SqliteTransaction();
  void Commit();

 private:
  SqliteDb& db_;
  bool done_ = false;
};

}  // namespace qb
