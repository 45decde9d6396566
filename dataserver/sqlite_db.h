#pragma once
// A thin RAII layer over SQLite: one open database, prepared statements and
// the errors raised as EDataServerError with SQLite's own message.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/rtl/exception.h"

namespace qb {

class EDataServerError : public Exception {
  using Exception::Exception;
};

class SqliteStatement;

// The writers of one database file, let in one at a time in the order they
// came: a writer waits for its turn instead of polling SQLite's lock.
class WriterQueue {
 public:
  void Enter();
  void Leave();

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  uint64_t next_ = 0;
  uint64_t serving_ = 0;
};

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

  // Writes on this connection take turns with the other connections in the
  // queue (see WriterTurn).
  void JoinWriters(std::shared_ptr<WriterQueue> writers) { writers_ = std::move(writers); }

  // Held while this connection writes: its place in the writers' queue, once
  // however deeply nested.
  class WriterTurn {
   public:
    explicit WriterTurn(SqliteDb& db);
    ~WriterTurn();
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;

   private:
    SqliteDb& db_;
  };

 private:
  sqlite3* db_ = nullptr;
  std::shared_ptr<WriterQueue> writers_;
  int turnsHeld_ = 0;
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

// BEGIN IMMEDIATE ... COMMIT in the connection's writer turn, rolled back
// when left by an exception.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDb& db);
  ~SqliteTransaction();
  void Commit();

 private:
  SqliteDb& db_;
  SqliteDb::WriterTurn turn_;
  bool done_ = false;
};

// BEGIN ... COMMIT around reads only: every statement in it sees the same
// snapshot of the file, whatever other connections write meanwhile.
class SqliteReadTransaction {
 public:
  explicit SqliteReadTransaction(SqliteDb& db);
  ~SqliteReadTransaction();
  SqliteReadTransaction(const SqliteReadTransaction&) = delete;
  SqliteReadTransaction& operator=(const SqliteReadTransaction&) = delete;

 private:
  SqliteDb& db_;
};

}  // namespace qb
