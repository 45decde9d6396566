#include "shell/upgrade/version_threads.h"

#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr size_t kVersionLength = 8;

std::string CutVersion(std::string text) {
  if (text.size() > kVersionLength) {
    text.resize(kVersionLength);
  }
  return text;
}

}  // namespace

TGetServerVersionThread::TGetServerVersionThread(TVyDataModule& gateway, QObject* owner)
    : TUpgradeThread(owner), gateway_(gateway) {}

TGetServerVersionThread::~TGetServerVersionThread() {
  TerminateAndWait();
}

void TGetServerVersionThread::Execute() {
  ServerVersion = CutVersion(gateway_.GetServerVersion());
  DownloadedServerVersion = CutVersion(gateway_.DownloadedServerVersion());
}

TGetAvailableVersThread::TGetAvailableVersThread(TVyDataModule& gateway, QObject* owner)
    : TUpgradeThread(owner), gateway_(gateway) {}

TGetAvailableVersThread::~TGetAvailableVersThread() {
  TerminateAndWait();
}

void TGetAvailableVersThread::Execute() {
  gateway_.GetQuillabyDetails(Details);
  Details.Version = CutVersion(Details.Version);
}

}  // namespace qb
