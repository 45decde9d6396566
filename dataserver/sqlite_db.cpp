/*
 * Wraps one SQLite connection so that destructors free its handles and failures surface as
 * EDataServerError. The connection prepares statements, which bind values, step through rows and
 * read columns; they report errors through it, so it must outlive their use. Transactions first
 * take a ticket in the writers' queue, if the connection has joined one, and then SQLite's own
 * write lock.
 */
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

constexpr int kBusyTimeoutMs = 10000;

// SQLite's memory statistics take one process-wide lock on every allocation,
// on which concurrent calls then queue; nothing here reads them. Only takes
// effect before SQLite's first use in the process.
void TurnOffMemoryStatistics() {
  static const int done = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)done;
}

}  // namespace

void WriterQueue::Enter() {
  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t ticket = next_++;
  // With next_ at 5 and serving_ at 3, the caller gets ticket 5 and sleeps until two Leave calls
  // bring serving_ to 5.
  turn_.wait(lock, [&] { return serving_ == ticket; });
}

void WriterQueue::Leave() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++serving_;
  }
  // Each waiter wants a different ticket, so waking just one could wake the wrong one and leave
  // the queue standing.
  turn_.notify_all();
}

SqliteDb::WriterTurn::WriterTurn(SqliteDb& db) : db_(db) {
  // Only the outermost turn queues. A nested one, such as a SqliteTransaction inside a WriterTurn,
  // would otherwise wait for a ticket its own connection is holding up.
  if (db_.writers_ && db_.turnsHeld_++ == 0) {
    db_.writers_->Enter();
  }
}

SqliteDb::WriterTurn::~WriterTurn() {
  if (db_.writers_ && --db_.turnsHeld_ == 0) {
    db_.writers_->Leave();
  }
}

SqliteDb::SqliteDb(const std::string& path, bool create) {
  TurnOffMemoryStatistics();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  if (create) {
    flags |= SQLITE_OPEN_CREATE;
  }
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the message and must be
    // closed here, since the destructor does not run after a throwing constructor.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw EDataServerError("Cannot open database " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 1);
}

SqliteDb::~SqliteDb() {
  sqlite3_close_v2(db_);
}

void SqliteDb::Fail(const std::string& what) const {
  throw EDataServerError(what + sqlite3_errmsg(db_));
}

void SqliteDb::ExecScript(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw EDataServerError(message);
  }
}

SqliteStatement SqliteDb::Prepare(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) !=
      SQLITE_OK) {
    Fail("");
  }
  // tail points into the caller's sql, so it is copied: "SELECT 1; SELECT 2" leaves " SELECT 2".
  std::string rest = tail ? std::string(tail) : std::string();
  return SqliteStatement(*this, stmt, std::move(rest));
}

int64_t SqliteDb::LastInsertRowId() const {
  return sqlite3_last_insert_rowid(db_);
}

int SqliteDb::Changes() const {
  return sqlite3_changes(db_);
}

SqliteStatement::SqliteStatement(const SqliteDb& db, sqlite3_stmt* stmt, std::string tail)
    : db_(&db), stmt_(stmt), tail_(std::move(tail)) {}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), tail_(std::move(other.tail_)) {
  other.stmt_ = nullptr;
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const std::string& value) {
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool SqliteStatement::Step() {
  // Text of only blanks or comments prepares to a null statement, which yields no rows.
  if (!stmt_) {
    return false;
  }
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  db_->Fail("");
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

void SqliteStatement::Reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bound values; clearing them makes parameters not bound again NULL in
  // the next run.
  sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::ColumnCount() const {
  return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::Real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string SqliteStatement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column));
}

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

SqliteTransaction::SqliteTransaction(SqliteDb& db) : db_(db), turn_(db) {
  db_.ExecScript("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (!done_) {
    // This runs before turn_ is destroyed, so the next writer enters after the lock is released.
    // ExecScript could throw here, in a destructor.
    sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SqliteTransaction::Commit() {
  db_.ExecScript("COMMIT");
  done_ = true;
}

SqliteReadTransaction::SqliteReadTransaction(SqliteDb& db) : db_(db) {
  // A plain BEGIN takes no snapshot yet; the first read does.
  db_.ExecScript("BEGIN");
}

SqliteReadTransaction::~SqliteReadTransaction() {
  sqlite3_exec(db_.Handle(), "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace qb
