#include "dataserver/sqlite_pool.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace qb {

namespace {

// Connections open at once to one file: more calls at a time than this
// gain nothing from the machine's cores and would each read the schema.
constexpr size_t kConnectionsPerFile = 16;

// How much of a file its connections map into memory; what lies beyond is
// read by system calls.
constexpr int64_t kMappedBytesPerFile = int64_t{1} << 30;

// The pools whose connections this thread holds, once per lease.
thread_local std::vector<const SqlitePool*> tlLeasedFrom;

bool Reusable(SqliteDb& db) {
  if (!sqlite3_get_autocommit(db.Handle()) &&
      sqlite3_exec(db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return false;
  }
  return sqlite3_next_stmt(db.Handle(), nullptr) == nullptr;
}

}  // namespace

SqliteLease::SqliteLease(std::shared_ptr<SqlitePool> pool, std::unique_ptr<SqliteDb> db)
    : pool_(std::move(pool)), db_(std::move(db)) {
  tlLeasedFrom.push_back(pool_.get());
}

SqliteLease::~SqliteLease() {
  if (!db_) {
    return;
  }
  const auto mine = std::find(tlLeasedFrom.begin(), tlLeasedFrom.end(), pool_.get());
  if (mine != tlLeasedFrom.end()) {
    tlLeasedFrom.erase(mine);
  }
  pool_->GiveBack(std::move(db_));
}

std::shared_ptr<SqlitePool> SqlitePool::Create(std::string path, Setup setup) {
  return std::shared_ptr<SqlitePool>(new SqlitePool(std::move(path), std::move(setup)));
}

SqlitePool::SqlitePool(std::string path, Setup setup)
    : path_(std::move(path)), setup_(std::move(setup)) {}

std::unique_ptr<SqliteDb> SqlitePool::Connect() {
  auto db = std::make_unique<SqliteDb>(path_, false);
  // The server's files are made in WAL mode, where calls read while another
  // writes. The server is the one program that works on its files, on a
  // local disk, so WAL's shared-memory index serves every connection. With
  // synchronous=NORMAL a commit does not wait for the disk: a crash of the
  // server loses nothing committed, a power cut may lose the last commits
  // before a checkpoint, and neither leaves a damaged file. Pages are read
  // through a memory map of the file, so that a read beyond the connection's
  // own page cache is a copy from the system's shared one rather than a
  // system call for each page.
  db->ExecScript("PRAGMA synchronous=NORMAL");
  db->ExecScript("PRAGMA mmap_size=" + std::to_string(kMappedBytesPerFile));
  db->JoinWriters(writers_);
  if (setup_) {
    setup_(*db);
  }
  return db;
}

bool SqlitePool::HeldByThisThread() const {
  return std::find(tlLeasedFrom.begin(), tlLeasedFrom.end(), this) != tlLeasedFrom.end();
}

SqliteLease SqlitePool::Lease() {
  const bool mayExceed = HeldByThisThread();
  std::unique_lock<std::mutex> lock(mutex_);
  givenBack_.wait(lock, [&] { return !idle_.empty() || open_ < kConnectionsPerFile || mayExceed; });
  if (!idle_.empty()) {
    std::unique_ptr<SqliteDb> db = std::move(idle_.back());
    idle_.pop_back();
    return SqliteLease(shared_from_this(), std::move(db));
  }
  ++open_;
  lock.unlock();
  try {
    return SqliteLease(shared_from_this(), Connect());
  } catch (...) {
    lock.lock();
    --open_;
    givenBack_.notify_one();
    throw;
  }
}

void SqlitePool::GiveBack(std::unique_ptr<SqliteDb> db) {
  const bool reusable = Reusable(*db);
  std::unique_ptr<SqliteDb> closing;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reusable && open_ <= kConnectionsPerFile) {
      idle_.push_back(std::move(db));
    } else {
      --open_;
      closing = std::move(db);
    }
  }
  givenBack_.notify_one();
}

}  // namespace qb
