#include <gtest/gtest.h>

#include <QMessageBox>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

#include "shell/controls/widget_test_helpers.h"
#include "shell/preview/background_worker.h"

namespace qb::test {
namespace {

// A feedback object that counts how many of its kind are alive.
struct Counted : TObject {
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() override { --alive; }
  int value;
  static inline std::atomic<int> alive{0};
};

struct Record {
  std::vector<int> ids;
  std::vector<int> values;
  std::vector<std::string> events;
  bool allInMainThread = true;
  int completions = 0;
  bool cancelled = false;
};

void Watch(TBackgroundWorker& worker, Record& r) {
  QThread* main = QThread::currentThread();
  worker.OnWorkFeedback = [&r, main](TBackgroundWorker&, int id, std::unique_ptr<TObject> value) {
    r.allInMainThread = r.allInMainThread && QThread::currentThread() == main;
    r.ids.push_back(id);
    r.values.push_back(value ? dynamic_cast<Counted&>(*value).value : -1);
    r.events.push_back("feedback");
  };
  worker.OnWorkComplete = [&r, main](TBackgroundWorker& w, bool cancelled) {
    r.allInMainThread = r.allInMainThread && QThread::currentThread() == main;
    EXPECT_FALSE(w.IsRunning());
    r.events.push_back("complete");
    ++r.completions;
    r.cancelled = cancelled;
  };
}

TEST(BackgroundWorkerTest, FeedbackAndCompletionArriveInOrderInTheMainThread) {
  TBackgroundWorker worker;
  worker.setObjectName(QStringLiteral("bwNotes"));
  Record r;
  Watch(worker, r);
  std::atomic<bool> workInOtherThread{false};
  QThread* main = QThread::currentThread();
  worker.OnWork = [&](TBackgroundWorker& w) {
    workInOtherThread = QThread::currentThread() != main;
    for (int i = 1; i <= 50; ++i)
      w.ReportFeedback(i, std::make_unique<Counted>(i * 10));
  };
  worker.Start();
  EXPECT_TRUE(worker.IsRunning());
  ASSERT_TRUE(WaitFor([&] { return r.completions == 1; }));
  EXPECT_TRUE(workInOtherThread);
  EXPECT_TRUE(r.allInMainThread);
  ASSERT_EQ(r.ids.size(), 50u);
  for (int i = 1; i <= 50; ++i) {
    EXPECT_EQ(r.ids[i - 1], i);
    EXPECT_EQ(r.values[i - 1], i * 10);
  }
  EXPECT_EQ(r.events.back(), "complete");
  EXPECT_FALSE(r.cancelled);
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.GetThreadID(), nullptr);
  EXPECT_EQ(Counted::alive, 0) << "the handler took each object over";
}

TEST(BackgroundWorkerTest, StartingTwiceRaisesAndLeavesTheFirstRun) {
  TBackgroundWorker worker;
  worker.setObjectName(QStringLiteral("bwList"));
  Record r;
  Watch(worker, r);
  std::atomic<bool> release{false};
  worker.OnWork = [&](TBackgroundWorker& w) {
    while (!release)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w.ReportFeedback(7);
  };
  worker.Start();
  try {
    worker.Start();
    ADD_FAILURE() << "no exception";
  } catch (const EBackgroundWorker& e) {
    EXPECT_STREQ(e.what(), "The background worker named 'bwList' is already running");
  }
  release = true;
  ASSERT_TRUE(WaitFor([&] { return r.completions == 1; }));
  EXPECT_EQ(r.ids, std::vector<int>{7});
  EXPECT_FALSE(r.cancelled);
}

TEST(BackgroundWorkerTest, CompletionHandlerMayStartTheWorkerAgain) {
  TBackgroundWorker worker;
  int runs = 0;
  int completions = 0;
  worker.OnWork = [&runs](TBackgroundWorker&) { ++runs; };
  worker.OnWorkComplete = [&](TBackgroundWorker& w, bool) {
    if (++completions < 3)
      w.Start();
  };
  worker.Start();
  ASSERT_TRUE(WaitFor([&] { return completions == 3 && !worker.IsRunning(); }));
  EXPECT_EQ(runs, 3);
}

TEST(BackgroundWorkerTest, WorkerThreadCallsRaiseElsewhere) {
  TBackgroundWorker worker;
  worker.setObjectName(QStringLiteral("bwText"));
  struct Case {
    const char* method;
    std::function<void()> call;
  };
  const Case cases[] = {{"ReportFeedback", [&] { worker.ReportFeedback(1); }},
                        {"AcceptCancellation", [&] { worker.AcceptCancellation(); }}};
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.method;
    } catch (const EBackgroundWorker& e) {
      EXPECT_EQ(std::string(e.what()), std::string("You must call 'bwText.") + c.method +
                                           "' only inside the OnWork event handler");
    }
  }
  // Not from the main thread while a run goes on either.
  std::atomic<bool> release{false};
  worker.OnWork = [&release](TBackgroundWorker&) {
    while (!release)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  worker.Start();
  EXPECT_THROW(worker.ReportFeedback(1), EBackgroundWorker);
  release = true;
  ASSERT_TRUE(WaitFor([&] { return !worker.IsRunning(); }));
}

TEST(BackgroundWorkerTest, CancellationAndFailuresCompleteAsCancelled) {
  TBackgroundWorker worker;
  Record r;
  Watch(worker, r);
  // The owner asks; the work sees it and accepts.
  worker.OnWork = [](TBackgroundWorker& w) {
    while (!w.CancellationPending())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    w.AcceptCancellation();
  };
  worker.Start();
  worker.SetCancellationPending(true);
  ASSERT_TRUE(WaitFor([&] { return r.completions == 1; }));
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(worker.Cancelled());
  EXPECT_FALSE(worker.CancellationPending());

  // A failing run shows its message first, then completes cancelled.
  worker.OnWork = [](TBackgroundWorker& w) {
    w.ReportFeedback(1);
    throw Exception("The notes could not be read");
  };
  QString shown;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    shown = box->text();
    r.events.push_back("box");
    box->accept();
  });
  r.events.clear();
  worker.Start();
  EXPECT_FALSE(worker.Cancelled()) << "Start clears it";
  ASSERT_TRUE(WaitFor([&] { return r.completions == 2; }));
  EXPECT_EQ(shown, QStringLiteral("The notes could not be read"));
  EXPECT_EQ(r.events, (std::vector<std::string>{"feedback", "box", "complete"}));
  EXPECT_TRUE(r.cancelled);

  // And the worker is usable again.
  worker.OnWork = [](TBackgroundWorker&) {};
  worker.Start();
  ASSERT_TRUE(WaitFor([&] { return r.completions == 3; }));
  EXPECT_FALSE(r.cancelled);
}

TEST(BackgroundWorkerTest, DestroyingARunningWorkerStopsItsThreadAndDropsFeedback) {
  std::atomic<bool> finished{false};
  int delivered = 0;
  {
    TBackgroundWorker worker;
    worker.OnWorkFeedback = [&delivered](TBackgroundWorker&, int, std::unique_ptr<TObject>) {
      ++delivered;
    };
    worker.OnWork = [&finished](TBackgroundWorker& w) {
      w.ReportFeedback(1, std::make_unique<Counted>(1));
      while (!w.CancellationPending())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      finished = true;
    };
    worker.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(finished) << "the thread ended before the worker went";
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(Counted::alive, 0) << "queued feedback is freed";
}

TEST(BackgroundWorkerTest, AbandonEndsTheRunWithoutItsCompletionAndAllowsAnother) {
  TBackgroundWorker worker;
  Record r;
  Watch(worker, r);
  std::atomic<bool> failOnce{true};
  worker.OnWork = [&failOnce](TBackgroundWorker& w) {
    w.ReportFeedback(1, std::make_unique<Counted>(1));
    if (failOnce.exchange(false)) {
      while (!w.CancellationPending())
        std::this_thread::yield();
      throw Exception("no box for this");
    }
  };
  worker.Start();
  worker.Abandon();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.GetThreadID(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(r.events.empty()) << "neither feedback, box nor completion";
  EXPECT_EQ(Counted::alive, 0);

  worker.Start();
  ASSERT_TRUE(WaitFor([&r] { return r.completions == 1; }));
  EXPECT_EQ(r.events, (std::vector<std::string>{"feedback", "complete"}));
  EXPECT_FALSE(r.cancelled);
}

}  // namespace
}  // namespace qb::test
