#pragma once
// Server backups: an online SQLite backup of a service's database into
// <data>/backups, run in a thread of its own, one at a time per service, with
// its progress and result kept for GetBackupResult.

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qb {

class ServiceStore;

struct BackupStatus {
  bool inProgress = false;
  bool finishedOk = false;
  std::string errorMessage;
  std::string file;  // the last backup file written
};

class BackupRunner {
 public:
  explicit BackupRunner(ServiceStore& store);
  ~BackupRunner();
  BackupRunner(const BackupRunner&) = delete;
  BackupRunner& operator=(const BackupRunner&) = delete;

  // False when a backup of the service is running already.
  bool Start(const std::string& dataId);
  BackupStatus Status(const std::string& dataId);
  // Waits for every running backup (tests, shut-down).
  void Wait();

  // Test hooks: the next Start is refused as if a backup were running, and
  // backups started while a failure text is set fail with it (empty: they
  // run).
  void RefuseNextStart();
  void FailBackupsWith(std::string message);

 private:
  void Run(std::string dataId, std::string target, std::string failure);

  ServiceStore& store_;
  std::mutex mutex_;
  std::map<std::string, BackupStatus> status_;
  std::vector<std::thread> threads_;
  bool refuseNextStart_ = false;
  std::string failure_;
};

}  // namespace qb
