#pragma once
// Posted window messages: a window registers for a handle, and any thread may
// post it a message (number, two integer parameters and up to two owned
// objects). Messages arrive in the window's thread, in the order posted, as a
// TWinMsgEvent. A message for a window that is gone is dropped and the objects
// it carries are freed.

#include <QEvent>

#include <cstdint>
#include <memory>
#include <typeinfo>

class QObject;

namespace qb {

using HWND = std::uintptr_t;  // 0 is no window; handles are never reused
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

// An owned object of any type travelling with a message.
class TPayload {
 public:
  TPayload() = default;
  template <class T>
  TPayload(std::unique_ptr<T> object)  // NOLINT: implicit on purpose
      : object_(object.release(), [](void* p) { delete static_cast<T*>(p); }), type_(&typeid(T)) {}

  bool Empty() const { return object_ == nullptr; }

  // The object when it is a T (ownership passes to the caller), else null and
  // the payload keeps it.
  template <class T>
  std::unique_ptr<T> Take() {
    if (!object_ || *type_ != typeid(T))
      return nullptr;
    type_ = nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object_.release()));
  }

 private:
  using Deleter = void (*)(void*);
  std::unique_ptr<void, Deleter> object_{nullptr, [](void*) {}};
  const std::type_info* type_ = nullptr;
};

class TWinMsgEvent : public QEvent {
 public:
  TWinMsgEvent(unsigned msg, WPARAM wParam, LPARAM lParam, TPayload wObject, TPayload lObject);

  static QEvent::Type EventType();

  unsigned Msg() const { return msg_; }
  WPARAM WParam() const { return wParam_; }
  LPARAM LParam() const { return lParam_; }
  // The objects carried in place of WParam and LParam; what the handler does
  // not take is freed with the event.
  template <class T>
  std::unique_ptr<T> TakeWObject() {
    return wObject_.Take<T>();
  }
  template <class T>
  std::unique_ptr<T> TakeLObject() {
    return lObject_.Take<T>();
  }

 private:
  unsigned msg_;
  WPARAM wParam_;
  LPARAM lParam_;
  TPayload wObject_;
  TPayload lObject_;
};

// The event as a window message, or null for any other event.
TWinMsgEvent* AsWinMsg(QEvent* event);

// The window's handle, registering it on first use. Call from the window's
// own thread; the handle dies with the window.
HWND WindowHandle(QObject* window);

// The live window of a handle, or null. Only meaningful in the window's own
// thread (another thread may see it destroyed at any moment).
QObject* FindWindowObject(HWND handle);

// Queues the message for the window; false (and the objects freed) when the
// handle names no live window. Safe from any thread.
bool PostMessage(HWND target, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostMessage(HWND target, unsigned msg, WPARAM wParam, TPayload lObject);
bool PostMessage(HWND target, unsigned msg, TPayload wObject, TPayload lObject);

}  // namespace qb
