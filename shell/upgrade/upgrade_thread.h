#pragma once
// The base of the upgrade check's worker threads. A thread is told to
// terminate rather than stopped; its work checks Terminated() and may wait
// in steps that end early once it is told. OnTerminate runs in the thread
// that called Start, after the work has ended; with FreeOnTerminate the
// thread deletes itself after that handler.

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace qb {

class TUpgradeThread : public QThread {
  Q_OBJECT

 public:
  explicit TUpgradeThread(QObject* owner = nullptr);
  ~TUpgradeThread() override;

  bool FreeOnTerminate = false;
  std::function<void()> OnTerminate;
  // Set when the work raised; valid once OnTerminate runs.
  bool Failed = false;
  std::string ErrorText;

  void Start();
  // Safe from any thread; wakes a waiting work at once.
  void Terminate();
  bool Terminated() const { return terminated_.load(); }

 protected:
  virtual void Execute() = 0;
  // Tells the work to terminate and waits for it. Every class with work of
  // its own calls it first in its destructor, while its fields still live.
  void TerminateAndWait();
  // Waits up to one second; false when told to terminate.
  bool WaitOneSecond();

 private:
  void run() final;

  std::atomic<bool> terminated_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace qb
