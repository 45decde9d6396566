#pragma once
// Runs a real event loop (one that blocks when it has nothing to do, so idle
// moments happen) until a condition holds or the time runs out. QTest::qWait
// never blocks, so idle work never runs under it.

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace qb {

inline bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done())
      loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  if (!done())
    loop.exec();
  return done();
}

// Runs the loop for the given time with no other timer of its own.
inline void RunLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace qb
