#include "platform/ui/idle_hooks.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <memory>

#include "support/event_loop.h"

namespace qb {
namespace {

TEST(IdleHooks, RunOnlyOnceTheQueueIsEmptyAndDoNotSpin) {
  QObject owner;
  int runs = 0;
  int eventsSeenAtIdle = -1;
  int eventsHandled = 0;
  AddIdleHook(&owner, [&] {
    if (runs++ == 0)
      eventsSeenAtIdle = eventsHandled;
    return true;
  });
  for (int i = 0; i < 5; ++i)
    QTimer::singleShot(0, &owner, [&] { ++eventsHandled; });
  EXPECT_TRUE(RunLoopUntil([&] { return runs > 0; }));
  EXPECT_EQ(eventsSeenAtIdle, 5) << "every queued event was handled before the hook ran";

  // With nothing happening the loop sleeps instead of calling the hook again.
  const int settled = runs;
  RunLoopFor(100);
  EXPECT_LE(runs, settled + 3);
  QTimer::singleShot(0, &owner, [] {});
  const int beforeEvent = runs;
  EXPECT_TRUE(RunLoopUntil([&] { return runs > beforeEvent; }));
}

TEST(IdleHooks, NotDoneAsksForAnotherRoundUntilDone) {
  QObject owner;
  int rounds = 0;
  AddIdleHook(&owner, [&] { return ++rounds >= 7; });
  RunLoopFor(100);
  EXPECT_GE(rounds, 7) << "rounds came without any event";
  EXPECT_LE(rounds, 10) << "a done hook waits for the next event";
}

TEST(IdleHooks, StopWithTheirOwnerAndOthersGoOn) {
  auto owner = std::make_unique<QObject>();
  QObject survivor;
  int runs = 0;
  int survivorRuns = 0;
  AddIdleHook(owner.get(), [&] {
    ++runs;
    return true;
  });
  AddIdleHook(&survivor, [&] {
    ++survivorRuns;
    return true;
  });
  EXPECT_TRUE(RunLoopUntil([&] { return runs > 0; }));
  owner.reset();
  const int before = runs;
  const int survivorBefore = survivorRuns;
  QTimer::singleShot(0, &survivor, [] {});
  RunLoopFor(30);
  EXPECT_EQ(runs, before);
  EXPECT_GT(survivorRuns, survivorBefore);
}

}  // namespace
}  // namespace qb
