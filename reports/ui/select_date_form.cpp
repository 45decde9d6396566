/*
 * Takes one date, typed or clicked, and keeps the edit and the calendar in step. Typed text passes
 * through DateParts and IsValidDate to become the day number in Date; a click goes the other way
 * and writes its day into the edit. Each handler blocks the signals of the control it updates, so
 * one change does not set off another, and both finish in SetValid.
 */
#include "reports/ui/select_date_form.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>
#include <string>

#include "core/day_numbers.h"
#include "sessions/ui/date_picker.h"
#include "shell/controls/calendar_today.h"
#include "shell/controls/date_mask_text.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb {

namespace {

constexpr int kDateChars = 10;
constexpr int kMaxPartDigits = 4;

// The day, month and year of a typed text: its three "/" parts, each kept
// to its digits (at most four); 0 when the text has not three parts or a
// part holds no digit.
std::array<int, 3> DateParts(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('/'));
  std::array<int, 3> values{0, 0, 0};
  if (parts.size() != 3) {
    return values;
  }
  for (int i = 0; i < 3; ++i) {
    QString digits;
    for (const QChar c : parts[i]) {
      // Anything but a digit is skipped, so "_5/03/2024" gives 5, 3 and 2024. The limit of four
      // digits keeps toInt far from overflow.
      if (c.isDigit() && digits.size() < kMaxPartDigits) {
        digits += c;
      }
    }
    values[static_cast<size_t>(i)] = digits.isEmpty() ? 0 : digits.toInt();
  }
  return values;
}

// A day past the end of its month is refused rather than rolled over into
// the next month, which would report on a date that was not typed.
bool IsValidDate(const std::array<int, 3>& parts) {
  const auto [day, month, year] = parts;
  // Leap years count: 29/02/2024 passes, while 29/02/2023 fails because that month has 28 days.
  // The zeros DateParts returns for an incomplete text fail here as well.
  return year >= 1901 && year <= 2099 && month >= 1 && month <= 12 && day >= 1 &&
         day <= QDate(year, month, 1).daysInMonth();
}

}  // namespace

TSelectDateForm::TSelectDateForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("SelectDateForm"));
  setWindowTitle(QStringLiteral("Date for Report"));
  Label1 = new QLabel(QStringLiteral("Enter or select date: "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  edtDate = new TOrvMaskEdit(this);
  edtDate->setObjectName(QStringLiteral("edtDate"));
  edtDate->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
  edtDate->setMaxLength(kDateChars);
  Label1->setBuddy(edtDate);
  MonthCalendar1 = new QCalendarWidget(this);
  MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
  MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
  HideTodayMark(MonthCalendar1);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  SetValid(false);

  auto* date = new QHBoxLayout;
  date->addWidget(Label1);
  date->addWidget(edtDate);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(date);
  layout->addWidget(MonthCalendar1);
  layout->addLayout(buttons);

  // textChanged also fires for text set by code, which is how a day from SetDate gets checked. The
  // calendar's clicked signal comes from the mouse only, so moving its selection by code does not
  // run MonthCalendar1Click.
  connect(edtDate, &QLineEdit::textChanged, this, [this] { edtDateChange(); });
  connect(MonthCalendar1, &QCalendarWidget::clicked, this, [this] { MonthCalendar1Click(); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelectDateForm::SetDate(int32_t day) {
  Date = day;
  // When this changes the text, edtDateChange runs before SetText returns and sets Date again from
  // what the edit holds. A day outside the years 1901 to 2099 therefore ends up as 0 with OK
  // disabled.
  edtDate->SetText(QString::fromStdString(DateTimeToPaddedDMY(day)));
  // Day 0 means no date and leaves the calendar where it was.
  if (day != 0) {
    MonthCalendar1->setSelectedDate(DayNoToQDate(day));
  }
}

void TSelectDateForm::edtDateChange() {
  const std::array<int, 3> parts = DateParts(edtDate->EditText());
  // Date drops to 0 as soon as the text is no longer a valid date, so an earlier choice does not
  // survive half-typed text. The parts are in day, month, year order and are passed on in reverse.
  Date = IsValidDate(parts) ? EncodeDayNo(parts[2], parts[1], parts[0]) : 0;
  if (Date != 0) {
    const QSignalBlocker quiet(MonthCalendar1);
    MonthCalendar1->setSelectedDate(DayNoToQDate(Date));
  }
  SetValid(Date != 0);
}

void TSelectDateForm::MonthCalendar1Click() {
  Date = QDateToDayNo(MonthCalendar1->selectedDate());
  {
    // With the edit's signals blocked edtDateChange does not run, so this handler has to call
    // SetValid itself.
    const QSignalBlocker quiet(edtDate);
    edtDate->SetText(QString::fromStdString(DateTimeToPaddedDMY(Date)));
  }
  SetValid(true);
}

// Both handlers go through here, which keeps DateValid and the OK button from drifting apart.
void TSelectDateForm::SetValid(bool valid) {
  DateValid = valid;
  btnOK->setEnabled(valid);
}

}  // namespace qb
