#pragma once
// The threads that serve the data server's connections, one connection per
// thread at a time. Threads are started as connections need them, up to a
// maximum. A connection that finds none free waits; an idle kept-alive
// connection gives its thread up to it (ClaimYield), and one that still
// waits after the wait limit is answered "busy" by a thread of its own
// (TurningAway) instead of hanging.

#include <httplib.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qb {

class ConnectionPool : public httplib::TaskQueue {
 public:
  using Clock = std::chrono::steady_clock;

  ConnectionPool(size_t maxThreads, std::chrono::milliseconds waitLimit);
  ~ConnectionPool() override;
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  void enqueue(std::function<void()> job) override;
  // Runs what is queued, then joins every thread.
  void shutdown() override;

  // Asked by a connection idling between requests on a pool thread: true
  // when accepted connections wait for a thread that no other will free;
  // the caller then ends its connection and its thread takes one of them.
  bool ClaimYield();
  // True on the thread that answers connections that waited too long.
  static bool TurningAway();

 private:
  struct Job {
    std::function<void()> run;
    Clock::time_point queuedAt;
  };
  void Work();
  void TurnAway();

  const size_t maxThreads_;
  const std::chrono::milliseconds waitLimit_;
  std::mutex mutex_;
  std::condition_variable jobQueued_;
  std::condition_variable overdueCheck_;
  std::deque<Job> jobs_;
  std::vector<std::thread> workers_;
  std::thread turnAway_;
  size_t starting_ = 0;
  size_t idle_ = 0;
  size_t yielding_ = 0;
  bool shuttingDown_ = false;
};

}  // namespace qb
