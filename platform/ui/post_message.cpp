#include "platform/ui/post_message.h"

#include <QCoreApplication>
#include <QObject>
#include <QVariant>

#include <mutex>
#include <unordered_map>

#include "core/thread_handover.h"

namespace qb {

namespace {

// Handles of live windows. Posting holds the lock across postEvent, and a
// window leaves the table (in its destroyed signal) before Qt discards the
// events still queued for it, so no post can reach a freed object.
struct Registry {
  std::mutex lock;
  std::unordered_map<HWND, QObject*> windows;
  HWND lastHandle = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

const char* const kHandleProperty = "qbWindowHandle";

}  // namespace

TWinMsgEvent::TWinMsgEvent(unsigned msg, WPARAM wParam, LPARAM lParam, TPayload wObject,
                           TPayload lObject)
    : QEvent(EventType()),
      msg_(msg),
      wParam_(wParam),
      lParam_(lParam),
      wObject_(std::move(wObject)),
      lObject_(std::move(lObject)) {}

QEvent::Type TWinMsgEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

TWinMsgEvent* AsWinMsg(QEvent* event) {
  if (!event || event->type() != TWinMsgEvent::EventType())
    return nullptr;
  TakeOver(event);
  return static_cast<TWinMsgEvent*>(event);
}

HWND WindowHandle(QObject* window) {
  if (!window)
    return 0;
  const QVariant known = window->property(kHandleProperty);
  if (known.isValid())
    return known.value<quint64>();
  Registry& registry = TheRegistry();
  HWND handle;
  {
    std::lock_guard guard(registry.lock);
    handle = ++registry.lastHandle;
    registry.windows.emplace(handle, window);
  }
  window->setProperty(kHandleProperty, QVariant::fromValue<quint64>(handle));
  QObject::connect(window, &QObject::destroyed, [handle] {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.windows.erase(handle);
  });
  return handle;
}

QObject* FindWindowObject(HWND handle) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  const auto it = registry.windows.find(handle);
  return it == registry.windows.end() ? nullptr : it->second;
}

namespace {

// The event is freed outside the lock when nobody takes it, so a payload's
// destructor may post again.
bool Post(HWND target, std::unique_ptr<TWinMsgEvent> event) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  const auto it = registry.windows.find(target);
  if (it == registry.windows.end())
    return false;
  HandOver(event.get());
  QCoreApplication::postEvent(it->second, event.release());
  return true;
}

}  // namespace

bool PostMessage(HWND target, unsigned msg, WPARAM wParam, LPARAM lParam) {
  return Post(target, std::make_unique<TWinMsgEvent>(msg, wParam, lParam, TPayload(), TPayload()));
}

bool PostMessage(HWND target, unsigned msg, WPARAM wParam, TPayload lObject) {
  return Post(target,
              std::make_unique<TWinMsgEvent>(msg, wParam, 0, TPayload(), std::move(lObject)));
}

bool PostMessage(HWND target, unsigned msg, TPayload wObject, TPayload lObject) {
  return Post(target,
              std::make_unique<TWinMsgEvent>(msg, 0, 0, std::move(wObject), std::move(lObject)));
}

}  // namespace qb
