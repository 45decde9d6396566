#include "shell/upgrade/upgrade_thread.h"

#include <chrono>

namespace qb {

TUpgradeThread::TUpgradeThread(QObject* owner) : QThread(owner) {}

TUpgradeThread::~TUpgradeThread() {
  TerminateAndWait();
}

void TUpgradeThread::TerminateAndWait() {
  Terminate();
  wait();
}

void TUpgradeThread::Start() {
  // The thread object lives in the starting thread, so the handler is queued
  // there.
  connect(this, &QThread::finished, this, [this] {
    if (OnTerminate) {
      OnTerminate();
    }
    if (FreeOnTerminate) {
      deleteLater();
    }
  });
  start();
}

void TUpgradeThread::Terminate() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    terminated_.store(true);
  }
  wake_.notify_all();
}

bool TUpgradeThread::WaitOneSecond() {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::seconds(1), [this] { return terminated_.load(); });
  return !terminated_.load();
}

void TUpgradeThread::run() {
  try {
    Execute();
  } catch (const std::exception& e) {
    Failed = true;
    ErrorText = e.what();
  } catch (...) {
    Failed = true;
    ErrorText = "Unknown error";
  }
}

}  // namespace qb
