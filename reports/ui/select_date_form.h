#pragma once
// "Date for Report": the one-date criteria dialog of the reports page. A
// masked date edit and a month calendar kept in step; OK is enabled only
// while the edit holds a valid date (day 1-31 within its month, month 1-12,
// year 1901-2099) or after a calendar click.

#include <QDialog>
#include <cstdint>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace qb {

class TOrvMaskEdit;

class TSelectDateForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSelectDateForm(QWidget* owner);

  // Shows the day in the edit (its change handling runs) and the calendar.
  void SetDate(int32_t day);
  // The day chosen; 0 when the edit holds no valid date.
  int32_t Date = 0;
  // Mirrors whether OK is enabled.
  bool DateValid = false;

  QLabel* Label1;
  TOrvMaskEdit* edtDate;
  QCalendarWidget* MonthCalendar1;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  void edtDateChange();
  void MonthCalendar1Click();
  void SetValid(bool valid);
};

}  // namespace qb
