#pragma once
// Open connections to one of the server's database files, lent to one call
// at a time and kept open between calls: a call neither opens the file nor
// reads its schema again. At most a few are open; a call that finds them
// all lent waits for one. Writers on the file take turns in order.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dataserver/sqlite_db.h"

namespace qb {

class SqlitePool;

// One connection lent by a pool; given back when the lease ends, with any
// transaction the call left open rolled back.
class SqliteLease {
 public:
  SqliteLease(std::shared_ptr<SqlitePool> pool, std::unique_ptr<SqliteDb> db);
  SqliteLease(SqliteLease&&) noexcept = default;
  SqliteLease& operator=(SqliteLease&&) = delete;
  ~SqliteLease();

  SqliteDb& operator*() const { return *db_; }
  SqliteDb* operator->() const { return db_.get(); }

 private:
  std::shared_ptr<SqlitePool> pool_;
  std::unique_ptr<SqliteDb> db_;
};

class SqlitePool : public std::enable_shared_from_this<SqlitePool> {
 public:
  // What every new connection needs besides the pool's own settings (SQL
  // functions, for one).
  using Setup = std::function<void(SqliteDb&)>;

  static std::shared_ptr<SqlitePool> Create(std::string path, Setup setup = {});

  const std::string& Path() const { return path_; }
  // An idle connection, a new one while fewer than the limit are open, or
  // else the next one given back. A thread that holds a lease already gets
  // one without waiting, so that it cannot wait for itself.
  SqliteLease Lease();

 private:
  friend class SqliteLease;
  SqlitePool(std::string path, Setup setup);
  std::unique_ptr<SqliteDb> Connect();
  void GiveBack(std::unique_ptr<SqliteDb> db);
  bool HeldByThisThread() const;

  std::string path_;
  Setup setup_;
  std::shared_ptr<WriterQueue> writers_ = std::make_shared<WriterQueue>();
  std::mutex mutex_;
  std::condition_variable givenBack_;
  std::vector<std::unique_ptr<SqliteDb>> idle_;
  size_t open_ = 0;
};

}  // namespace qb
