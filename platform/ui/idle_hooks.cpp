#include "platform/ui/idle_hooks.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <vector>

namespace qb {

namespace {

// One per application. When the main loop is about to wait, and something
// happened since the hooks last ran, it queues a low-priority event behind
// every posted event; the hooks run when that event arrives. Events the hooks
// cause count as activity, so idle work that moves widgets gets its next
// round as the moves are handled, while a quiet program sleeps.
class IdleRunner : public QObject {
 public:
  static IdleRunner& Instance() {
    static auto* runner = new IdleRunner(QCoreApplication::instance());
    return *runner;
  }

  void Add(QObject* owner, IdleHook hook) {
    hooks_.push_back({owner, std::move(hook)});
    activity_ = true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != this && event->type() != QEvent::DeferredDelete)
      activity_ = true;
    return false;
  }

  bool event(QEvent* e) override {
    if (e->type() != TriggerType())
      return QObject::event(e);
    triggerQueued_ = false;
    RunHooks();
    return true;
  }

 private:
  struct Entry {
    QPointer<QObject> owner;
    IdleHook hook;
  };

  static QEvent::Type TriggerType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  explicit IdleRunner(QObject* parent) : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &IdleRunner::AboutToBlock, Qt::DirectConnection);
  }

  void AboutToBlock() {
    if (activity_ && !triggerQueued_)
      QueueTrigger();
  }

  void QueueTrigger() {
    triggerQueued_ = true;
    QCoreApplication::postEvent(this, new QEvent(TriggerType()), Qt::LowEventPriority);
  }

  void RunHooks() {
    // A hook that opens a modal dialog reaches idle moments of its own loop.
    if (running_)
      return;
    running_ = true;
    activity_ = false;
    bool allDone = true;
    // Hooks added while running wait for the next round.
    const std::size_t count = hooks_.size();
    for (std::size_t i = 0; i < count && i < hooks_.size(); ++i) {
      if (!hooks_[i].owner)
        continue;
      // A copy: the hook may add hooks or free its owner while it runs.
      const IdleHook hook = hooks_[i].hook;
      if (!hook())
        allDone = false;
    }
    std::erase_if(hooks_, [](const Entry& e) { return e.owner.isNull(); });
    running_ = false;
    if (!allDone)
      QueueTrigger();
  }

  std::vector<Entry> hooks_;
  bool activity_ = true;
  bool triggerQueued_ = false;
  bool running_ = false;
};

}  // namespace

void AddIdleHook(QObject* owner, IdleHook hook) {
  IdleRunner::Instance().Add(owner, std::move(hook));
}

}  // namespace qb
