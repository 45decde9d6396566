/*
 * Gives today's date its weekday's text format; the date is read once, so a new day needs another
 * call.
 */
#include "shell/controls/calendar_today.h"

#include <QCalendarWidget>
#include <QDate>
#include <QTextCharFormat>

namespace qb {

void HideTodayMark(QCalendarWidget* calendar) {
  const QDate today = QDate::currentDate();
  calendar->setDateTextFormat(
      today, calendar->weekdayTextFormat(static_cast<Qt::DayOfWeek>(today.dayOfWeek())));
}

}  // namespace qb
