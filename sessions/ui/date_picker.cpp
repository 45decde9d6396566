/*
 * Converts between day numbers and Qt dates by counting days from one fixed date, and builds the
 * date edit with its calendar.
 */
#include "sessions/ui/date_picker.h"

#include <QCalendarWidget>

#include "shell/controls/calendar_today.h"

namespace qb {

namespace {

// Day 0, which makes 1 January 1900 day 2.
const QDate kDayZero(1899, 12, 30);

}  // namespace

QDate DayNoToQDate(int32_t dayNo) {
  return kDayZero.addDays(dayNo);
}

int32_t QDateToDayNo(const QDate& date) {
  return static_cast<int32_t>(kDayZero.daysTo(date));
}

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  auto* calendar = new QCalendarWidget(this);
  HideTodayMark(calendar);
  calendar->setMinimumWidth(calendar->minimumSizeHint().width() + 2);
  setCalendarWidget(calendar);
}

}  // namespace qb
