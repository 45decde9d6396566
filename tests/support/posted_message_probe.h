#pragma once
// Runs a probe just before and just after every posted window message is
// handled in the main thread, for as long as it lives: the probe sees each
// state a posted message leaves behind, not only the state a wait loop
// happens to find.

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <functional>
#include <utility>

#include "platform/ui/post_message.h"

namespace qb::test {

class PostedMessageProbe : public QObject {
 public:
  explicit PostedMessageProbe(std::function<void()> probe) : probe_(std::move(probe)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~PostedMessageProbe() override { QCoreApplication::instance()->removeEventFilter(this); }

  // Messages handled so far.
  int Handled() const { return handled_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event == delivering_ || !AsWinMsg(event)) {
      return false;
    }
    probe_();
    // Delivered here, so the probe can run once the handler is done.
    QEvent* const outer = std::exchange(delivering_, event);
    QCoreApplication::sendEvent(watched, event);
    delivering_ = outer;
    ++handled_;
    probe_();
    return true;
  }

 private:
  std::function<void()> probe_;
  QEvent* delivering_ = nullptr;
  int handled_ = 0;
};

// Runs the event loop until settled() holds, checked right after each posted
// message is handled, so a wait ends as soon as the message that settles it
// was handled rather than at a later timer tick. Returns at once when it
// already holds.
inline void RunUntilSettled(const std::function<bool()>& settled) {
  if (settled()) {
    return;
  }
  QEventLoop loop;
  const PostedMessageProbe probe([&] {
    if (settled()) {
      loop.quit();
    }
  });
  loop.exec();
}

}  // namespace qb::test
