#include "platform/ui/post_message.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ui/window_messages.h"

namespace qb {
namespace {

// Counts live payload objects so that a leak or a double free shows.
struct Payload {
  explicit Payload(int v) : value(v) { ++alive; }
  ~Payload() { --alive; }
  int value;
  static inline std::atomic<int> alive = 0;
};

struct Received {
  unsigned msg;
  WPARAM w;
  LPARAM l;
  int wObject;  // -1 when none was taken
  int lObject;
};

class Window : public QObject {
 public:
  bool takeObjects = true;
  std::vector<Received> got;

 protected:
  bool event(QEvent* e) override {
    TWinMsgEvent* m = AsWinMsg(e);
    if (!m)
      return QObject::event(e);
    Received r{m->Msg(), m->WParam(), m->LParam(), -1, -1};
    if (takeObjects) {
      if (auto w = m->TakeWObject<Payload>())
        r.wObject = w->value;
      if (auto l = m->TakeLObject<Payload>())
        r.lObject = l->value;
    }
    got.push_back(r);
    return true;
  }
};

TEST(PostMessage, ArrivesLaterInPostedOrderWithParametersAndObjects) {
  Window wnd;
  const HWND h = WindowHandle(&wnd);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(WindowHandle(&wnd), h);
  EXPECT_EQ(FindWindowObject(h), &wnd);

  EXPECT_TRUE(PostMessage(h, WM_RECONNECT));
  EXPECT_TRUE(PostMessage(h, WM_CUSTOMERPAGESHOWN, 1, -7));
  EXPECT_TRUE(PostMessage(h, WM_ACCTHISTORY, 42, std::make_unique<Payload>(5)));
  EXPECT_TRUE(PostMessage(h, WM_ATTLISTBOOKINGS, std::make_unique<Payload>(8),
                          std::make_unique<Payload>(9)));
  EXPECT_TRUE(wnd.got.empty()) << "posted, not sent";
  QCoreApplication::processEvents();

  ASSERT_EQ(wnd.got.size(), 4u);
  EXPECT_EQ(wnd.got[0].msg, 1025u);
  EXPECT_EQ(wnd.got[1].msg, 1027u);
  EXPECT_EQ(wnd.got[1].w, 1u);
  EXPECT_EQ(wnd.got[1].l, -7);
  EXPECT_EQ(wnd.got[2].w, 42u);
  EXPECT_EQ(wnd.got[2].lObject, 5);
  EXPECT_EQ(wnd.got[3].wObject, 8);
  EXPECT_EQ(wnd.got[3].lObject, 9);
  EXPECT_EQ(Payload::alive.load(), 0);
}

TEST(PostMessage, ObjectsNobodyTakesAreFreed) {
  Window wnd;
  wnd.takeObjects = false;
  PostMessage(WindowHandle(&wnd), WM_SUMMARY, 3, std::make_unique<Payload>(1));
  EXPECT_EQ(Payload::alive.load(), 1);
  QCoreApplication::processEvents();
  ASSERT_EQ(wnd.got.size(), 1u);
  EXPECT_EQ(Payload::alive.load(), 0);
}

TEST(PostMessage, ObjectOfAnotherTypeIsNotHandedOut) {
  TPayload payload(std::make_unique<Payload>(4));
  EXPECT_EQ(payload.Take<int>(), nullptr);
  EXPECT_FALSE(payload.Empty());
  auto p = payload.Take<Payload>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->value, 4);
  EXPECT_TRUE(payload.Empty());
}

TEST(PostMessage, ToAWindowThatIsGoneIsDroppedAndFreesItsObjects) {
  HWND h;
  {
    auto wnd = std::make_unique<Window>();
    h = WindowHandle(wnd.get());
    // Queued before the window dies: freed with the queue entry.
    EXPECT_TRUE(PostMessage(h, WM_CHILDDETAILS, 1, std::make_unique<Payload>(1)));
    EXPECT_EQ(Payload::alive.load(), 1);
  }
  EXPECT_EQ(Payload::alive.load(), 0);
  EXPECT_EQ(FindWindowObject(h), nullptr);
  // Posted after it died.
  EXPECT_FALSE(PostMessage(h, WM_CHILDDETAILS, 1, std::make_unique<Payload>(2)));
  EXPECT_FALSE(PostMessage(0, WM_RECONNECT));
  EXPECT_EQ(Payload::alive.load(), 0);
  QCoreApplication::processEvents();

  // A new window never gets the old handle.
  Window other;
  EXPECT_NE(WindowHandle(&other), h);
}

TEST(PostMessage, WorkerThreadsPostInOrderWhileTheWindowMayDie) {
  Window wnd;
  const HWND h = WindowHandle(&wnd);
  std::thread worker([h] {
    for (int i = 0; i < 200; ++i)
      PostMessage(h, WM_WORKFEEDBACK, static_cast<WPARAM>(i), std::make_unique<Payload>(i));
    PostMessage(h, WM_WORKCOMPLETE, 0);
  });
  QTRY_VERIFY_WITH_TIMEOUT(!wnd.got.empty() && wnd.got.back().msg == WM_WORKCOMPLETE, 5000);
  worker.join();
  ASSERT_EQ(wnd.got.size(), 201u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(wnd.got[i].w, static_cast<WPARAM>(i));
    EXPECT_EQ(wnd.got[i].lObject, i);
  }

  // A window destroyed while a thread keeps posting: nothing leaks or crashes.
  auto doomed = std::make_unique<Window>();
  const HWND d = WindowHandle(doomed.get());
  std::atomic<bool> stop = false;
  std::thread poster([d, &stop] {
    while (!stop)
      PostMessage(d, WM_WORKFEEDBACK, 0, std::make_unique<Payload>(0));
  });
  QTest::qWait(20);
  doomed.reset();
  stop = true;
  poster.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(Payload::alive.load(), 0);
}

}  // namespace
}  // namespace qb
