#include "sessions/load_thread.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

namespace qb {
namespace {

pid_t ThisThreadID() {
  return static_cast<pid_t>(syscall(SYS_gettid));
}

// The threads of this process now.
std::set<pid_t> LiveThreads() {
  std::set<pid_t> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
  }
  return ids;
}

// A load that notes the thread it ran on and then runs its body.
class TProbeLoad : public TLoadThread {
 public:
  explicit TProbeLoad(std::function<void(TProbeLoad&)> body = {}) : body_(std::move(body)) {}
  ~TProbeLoad() override { TerminateAndWait(); }

  pid_t RanOn = 0;
  bool SawTerminate = false;

 protected:
  void Execute() override {
    RanOn = ThisThreadID();
    if (body_) {
      body_(*this);
    }
    SawTerminate = Terminated();
  }

 private:
  std::function<void(TProbeLoad&)> body_;
};

// Starts the load and runs this thread's event loop until its finished()
// arrives; the number of finished() signals delivered.
int RunToEnd(TLoadThread& load) {
  int delivered = 0;
  QEventLoop loop;
  QObject::connect(&load, &TLoadThread::finished, &loop, [&] {
    ++delivered;
    loop.quit();
  });
  load.start();
  loop.exec();
  load.wait();
  QCoreApplication::processEvents();
  return delivered;
}

// A page's loads follow one another; each is handed to a worker kept from
// the loads before instead of a thread made for it.
TEST(LoadThreadTest, LoadsOneAfterAnotherRunOnKeptWorkers) {
  constexpr int kLoads = 40;
  const auto runLoads = [] {
    std::set<pid_t> workers;
    for (int i = 0; i < kLoads; ++i) {
      TProbeLoad load;
      EXPECT_EQ(RunToEnd(load), 1);
      EXPECT_FALSE(load.Error);
      workers.insert(load.RanOn);
    }
    return workers;
  };
  const std::set<pid_t> first = runLoads();
  // Workers kept from earlier loads of the program may serve the second
  // round as well as the first round's; none may be new.
  const std::set<pid_t> before = LiveThreads();
  const std::set<pid_t> second = runLoads();
  EXPECT_EQ(first.count(ThisThreadID()), 0u);
  EXPECT_TRUE(std::includes(before.begin(), before.end(), second.begin(), second.end()))
      << "a load was given a thread made for it";
}

TEST(LoadThreadTest, AFailureEndsTheLoadWithItsText) {
  TProbeLoad load([](TProbeLoad&) { throw std::runtime_error("the server went away"); });
  EXPECT_EQ(RunToEnd(load), 1);
  EXPECT_TRUE(load.Error);
  EXPECT_EQ(load.ErrorText, "the server went away");
}

// Told to terminate while it runs, the load sees it; wait() returns only
// once the load has ended, and a load never started is not waited for.
TEST(LoadThreadTest, WaitReturnsOnceATerminatedLoadHasEnded) {
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false, released = false;
  auto load = std::make_unique<TProbeLoad>([&](TProbeLoad&) {
    std::unique_lock<std::mutex> held(lock);
    entered = true;
    changed.notify_all();
    changed.wait(held, [&] { return released; });
  });
  load->start();
  {
    std::unique_lock<std::mutex> held(lock);
    ASSERT_TRUE(changed.wait_for(held, std::chrono::seconds(10), [&] { return entered; }));
  }
  load->Terminate();
  {
    std::lock_guard<std::mutex> held(lock);
    released = true;
    changed.notify_all();
  }
  load->wait();
  EXPECT_TRUE(load->SawTerminate);
  // Freed at once after the wait: the worker no longer touches it.
  load.reset();

  TProbeLoad never;
  never.wait();
  EXPECT_EQ(never.RanOn, 0);
}

}  // namespace
}  // namespace qb
