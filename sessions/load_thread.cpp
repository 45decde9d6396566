#include "sessions/load_thread.h"

#include <QThreadPool>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

#include "core/thread_handover.h"

namespace qb {

namespace {

// Enough for every page's loads at once and for loads held up by a server
// that does not answer; a worker is only made when none is waiting.
constexpr int kMaxLoadWorkers = 64;

class TLoadWorkers : public QThreadPool {
 public:
  TLoadWorkers() {
    setExpiryTimeout(-1);
    setMaxThreadCount(kMaxLoadWorkers);
  }
};

const char kLoadStarts = 0;

QThreadPool& LoadWorkers() {
  static TLoadWorkers workers;
  return workers;
}

}  // namespace

struct TLoadThread::TRunState {
  std::mutex lock;
  std::condition_variable ended;
  bool running = false;
};

TLoadThread::TLoadThread() {
  // Queued to this object's thread ahead of the page's own handlers, so what
  // the load wrote is taken over before any of them reads it.
  connect(this, &TLoadThread::finished, this, [this] { TakeOver(this); });
}

TLoadThread::~TLoadThread() {
  TerminateAndWait();
}

void TLoadThread::TerminateAndWait() {
  Terminate();
  wait();
}

void TLoadThread::start() {
  std::shared_ptr<TRunState> state = std::make_shared<TRunState>();
  state->running = true;
  run_ = state;
  std::function<void()> job = [this, state] {
    TakeOver(&kLoadStarts);
    Run();
    std::lock_guard<std::mutex> lock(state->lock);
    state->running = false;
    state->ended.notify_all();
  };
  // What the page set up before the start, the job included, is ordered by
  // the pool's lock, which ThreadSanitizer cannot see. The job is handed over
  // under a key the worker can name before it reads any of the job.
  HandOver(&kLoadStarts);
  LoadWorkers().start(std::move(job));
}

void TLoadThread::wait() {
  if (!run_) {
    return;
  }
  std::unique_lock<std::mutex> lock(run_->lock);
  run_->ended.wait(lock, [this] { return !run_->running; });
}

void TLoadThread::Run() {
  try {
    Execute();
  } catch (const std::exception& e) {
    Error = true;
    ErrorText = e.what();
  }
  HandOver(this);
  Q_EMIT finished();
}

}  // namespace qb
