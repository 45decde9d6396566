#pragma once
// Helpers for driving widgets and modal dialogs offscreen.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>

namespace qb {

inline void ShowActive(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  (void)QTest::qWaitForWindowActive(w, 1000);
}

// Polls the event loop until done() holds; false after the time limit.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  for (int waited = 0; waited <= timeoutMs; waited += 10) {
    if (done()) {
      return true;
    }
    QTest::qWait(10);
  }
  return done();
}

// Runs action on the first modal widget of type T that appears (polled from
// the event loop, so it works for exec() started after this call). A modal
// that does not appear within the time limit fails the test.
template <class T>
void WhenModal(std::function<void(T*)> action, int timeoutMs = 5000) {
  auto* timer = new QTimer();
  auto elapsed = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, action, elapsed, timeoutMs] {
    *elapsed += 10;
    if (T* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(w);
    } else if (*elapsed > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " appeared";
      if (QWidget* other = QApplication::activeModalWidget()) {
        other->close();
      }
    }
  });
  timer->start(10);
}

}  // namespace qb
