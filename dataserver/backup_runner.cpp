/*
 * Copies a service's database to a new file on a background thread. Start marks the service as
 * running and launches Run, which copies without holding the mutex and takes it at the end to
 * store the result that Status reads. The mutex guards the status map, the thread list and the
 * test hooks.
 */
#include "dataserver/backup_runner.h"

#include <ctime>
#include <filesystem>

#include "dataserver/service_store.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace fs = std::filesystem;

namespace {
constexpr int kPagesPerStep = 256;
}

BackupRunner::BackupRunner(ServiceStore& store) : store_(store) {}

BackupRunner::~BackupRunner() {
  Wait();
}

bool BackupRunner::Start(const std::string& dataId) {
  std::string id = ServiceStore::CheckDataId(dataId);
  if (!store_.Exists(id)) {
    throw EDataServerError("Unknown service " + id);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  BackupStatus& status = status_[id];
  // The hook works once: the refusal clears it.
  if (status.inProgress || refuseNextStart_) {
    refuseNextStart_ = false;
    return false;
  }
  fs::path folder = fs::path(store_.DataDir()) / "backups";
  fs::create_directories(folder);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  fs::path target = folder / (id + "-" + stamp + ".db");
  // The stamp is to the second, so a second backup within one second gets "-2" before ".db", the
  // next "-3".
  for (int n = 2; fs::exists(target); ++n) {
    target = folder / (id + "-" + stamp + "-" + std::to_string(n) + ".db");
  }
  status = BackupStatus{true, false, std::string(), target.string()};
  // The thread gets its own copies of the strings, so a later FailBackupsWith does not touch a
  // backup already started.
  threads_.emplace_back(&BackupRunner::Run, this, id, target.string(), failure_);
  return true;
}

void BackupRunner::Run(std::string dataId, std::string target, std::string failure) {
  std::string error;
  try {
    if (!failure.empty()) {
      throw EDataServerError(failure);
    }
    SqliteDb source(store_.PathOf(dataId), false);
    SqliteDb destination(target, true);
    sqlite3_backup* backup =
        sqlite3_backup_init(destination.Handle(), "main", source.Handle(), "main");
    if (!backup) {
      destination.Fail("Backup failed: ");
    }
    int rc = SQLITE_OK;
    // SQLITE_OK means pages remain; a busy or locked database is retried after 50 ms without
    // limit. SQLITE_DONE or another error ends the loop.
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      rc = sqlite3_backup_step(backup, kPagesPerStep);
      if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        sqlite3_sleep(50);
      }
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
      error = std::string("Backup failed: ") + sqlite3_errstr(rc);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) {
    std::error_code ec;
    // The error_code form does not throw for a file that cannot be removed; an exception leaving
    // the thread would end the process.
    fs::remove(target, ec);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  BackupStatus& status = status_[dataId];
  status.inProgress = false;
  status.finishedOk = error.empty();
  status.errorMessage = error;
}

BackupStatus BackupRunner::Status(const std::string& dataId) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = status_.find(ServiceStore::CheckDataId(dataId));
  return found == status_.end() ? BackupStatus{} : found->second;
}

void BackupRunner::RefuseNextStart() {
  std::lock_guard<std::mutex> lock(mutex_);
  refuseNextStart_ = true;
}

void BackupRunner::FailBackupsWith(std::string message) {
  std::lock_guard<std::mutex> lock(mutex_);
  failure_ = std::move(message);
}

void BackupRunner::Wait() {
  std::vector<std::thread> threads;
  {
    // The threads are joined outside the lock, because Run needs the mutex to store its result and
    // would otherwise deadlock with this call.
    std::lock_guard<std::mutex> lock(mutex_);
    threads.swap(threads_);
  }
  for (std::thread& t : threads) {
    t.join();
  }
}

}  // namespace qb
