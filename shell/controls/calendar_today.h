#pragma once
// The month calendars mark no "today": today is drawn as any other day of
// its weekday.

class QCalendarWidget;

namespace qb {

void HideTodayMark(QCalendarWidget* calendar);

}  // namespace qb
