#pragma once
// The two questions the upgrade timer asks the data server in the
// background: has the server downloaded an upgrade of itself, and which
// client package does its downloader offer. Version texts are cut to 8
// characters.

#include <string>

#include "server/service_records.h"
#include "shell/upgrade/upgrade_thread.h"

namespace qb {

class TVyDataModule;

class TGetServerVersionThread : public TUpgradeThread {
 public:
  explicit TGetServerVersionThread(TVyDataModule& gateway, QObject* owner = nullptr);
  ~TGetServerVersionThread() override;

  std::string ServerVersion;
  std::string DownloadedServerVersion;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

class TGetAvailableVersThread : public TUpgradeThread {
 public:
  explicit TGetAvailableVersThread(TVyDataModule& gateway, QObject* owner = nullptr);
  ~TGetAvailableVersThread() override;

  TUpgradeDetailsRec Details;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
