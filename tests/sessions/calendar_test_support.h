#pragma once
// Driving the year calendar with the mouse as a user does: press on a day,
// move over others with the button held (the pressed panel keeps the mouse,
// so every move reaches it in its own coordinates) and release.

#include <QApplication>
#include <QMouseEvent>

#include "sessions/ui/calendar_panel.h"
#include "sessions/ui/year_calendar_frame.h"

namespace qb::test {

inline void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The centre of a day (0-259) in the coordinates of the given panel.
inline QPoint DayCentre(TYearCalendarFrame& frame, int box, TCalendarPanel* in) {
  TCalendarPanel* panel = frame.Panel(box / TCalendarPanel::kBoxCount);
  const QPoint centre = panel->GetBox(box % TCalendarPanel::kBoxCount).Rect.center();
  return in->mapFromGlobal(panel->mapToGlobal(centre));
}

// Drags from the first day over the others in turn and releases on the last.
inline void DragDays(TYearCalendarFrame& frame, std::initializer_list<int> days) {
  const int first = *days.begin();
  TCalendarPanel* pressed = frame.Panel(first / TCalendarPanel::kBoxCount);
  SendMouse(pressed, QEvent::MouseButtonPress, DayCentre(frame, first, pressed), Qt::LeftButton,
            Qt::LeftButton);
  int last = first;
  for (int day : days) {
    SendMouse(pressed, QEvent::MouseMove, DayCentre(frame, day, pressed), Qt::NoButton,
              Qt::LeftButton);
    last = day;
  }
  SendMouse(pressed, QEvent::MouseButtonRelease, DayCentre(frame, last, pressed), Qt::LeftButton,
            Qt::NoButton);
}

}  // namespace qb::test
