/*
 * Hands queued connection jobs to worker threads that are started on demand and kept until
 * shutdown, while one extra thread runs the jobs that waited too long. One mutex guards the queue
 * and the idle, starting and yielding counts; comparing their sum with the queue length tells
 * whether each waiting job already has a thread coming. Jobs run with the mutex released.
 */
#include "dataserver/connection_pool.h"

namespace qb {

namespace {

thread_local bool tlTurningAway = false;
thread_local bool tlYielded = false;

}  // namespace

ConnectionPool::ConnectionPool(size_t maxThreads, std::chrono::milliseconds waitLimit)
    : maxThreads_(std::max<size_t>(maxThreads, 1)), waitLimit_(waitLimit) {
  turnAway_ = std::thread([this] { TurnAway(); });
}

ConnectionPool::~ConnectionPool() {
  shutdown();
}

bool ConnectionPool::TurningAway() {
  return tlTurningAway;
}

void ConnectionPool::enqueue(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  jobs_.push_back({std::move(job), Clock::now()});
  // The new job is already counted: with 1 idle thread, none starting and 2 jobs queued, 1 < 2
  // starts another worker. Leaving out starting_ would start too many threads in a burst.
  if (idle_ + starting_ < jobs_.size() && workers_.size() < maxThreads_) {
    ++starting_;
    workers_.emplace_back([this] { Work(); });
  }
  jobQueued_.notify_one();
  overdueCheck_.notify_one();
}

bool ConnectionPool::ClaimYield() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (tlYielded || workers_.size() < maxThreads_ || jobs_.size() <= idle_ + starting_ + yielding_) {
    return false;
  }
  ++yielding_;
  // A thread is counted in yielding_ once at most; Work() takes both marks back when the job
  // returns.
  tlYielded = true;
  return true;
}

void ConnectionPool::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  --starting_;
  for (;;) {
    ++idle_;
    jobQueued_.wait(lock, [this] { return !jobs_.empty() || shuttingDown_; });
    --idle_;
    // An empty queue ends the wait only at shutdown, so jobs still queued then are run first.
    if (jobs_.empty()) {
      return;
    }
    std::function<void()> run = std::move(jobs_.front().run);
    jobs_.pop_front();
    lock.unlock();
    run();
    // Destroys what the job captured while the mutex is still free.
    run = nullptr;
    lock.lock();
    if (tlYielded) {
      tlYielded = false;
      --yielding_;
    }
  }
}

void ConnectionPool::TurnAway() {
  tlTurningAway = true;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!shuttingDown_) {
    // While every queued connection has a free, starting or yielding thread
    // coming for it, none waits for a busy one, however slowly a loaded
    // machine runs that thread: only a new connection can change that.
    if (jobs_.size() <= idle_ + starting_ + yielding_) {
      overdueCheck_.wait(lock);
      continue;
    }
    const Clock::time_point due = jobs_.front().queuedAt + waitLimit_;
    if (Clock::now() < due) {
      overdueCheck_.wait_until(lock, due);
      continue;
    }
    std::function<void()> run = std::move(jobs_.front().run);
    jobs_.pop_front();
    lock.unlock();
    run();
    run = nullptr;
    lock.lock();
  }
}

void ConnectionPool::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shuttingDown_) {
      return;
    }
    shuttingDown_ = true;
  }
  jobQueued_.notify_all();
  overdueCheck_.notify_all();
  turnAway_.join();
  for (std::thread& worker : workers_) {
    worker.join();
  }
}

}  // namespace qb
