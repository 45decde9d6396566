/*
 * Asks for a start and a finish time and hands them back in the caller's TBkgTimings. The
 * constructor fills both boxes from the block's times and durations; ContinueClick parses the
 * boxes' texts, checks them against the block's Start and Finish, and overwrites the block only
 * after the last check. The block is held by reference, so it must outlive the dialog, and until
 * that moment it still holds the session's own limits. ShowBkgTimingsDlg wraps all this in one
 * call.
 */
#include "sessions/ui/booking_timings_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/msgbox/time_entry.h"
#include "platform/rtl/format.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

constexpr int kStartTooEarlyText = 64972;
constexpr int kFinishTooLateText = 64971;
constexpr int kInvalidStartCaption = 64973;
constexpr int kInvalidFinishCaption = 64974;
constexpr int kStartTooEarlyCaption = 292;
constexpr int kStartTooLateCaption = 293;
constexpr int kStartTooLateMsg = 294;
constexpr int kFinishTooLateCaption = 295;
constexpr int kFinishTooEarlyCaption = 296;
constexpr int kFinishTooEarlyMsg = 297;
constexpr int kInvalidTimingsCaption = 298;
constexpr int kInvalidTimingsMsg = 299;

QString TimeItem(double time) {
  return QString::fromStdString(TimeToText12(time));
}

// A time of day compared to the second, so that a typed time equal to the
// session's is equal whatever the rounding of the fractions.
long Seconds(double time) {
  // A day has 86400 seconds, so 0.375 gives 32400, which is 9:00. Cutting instead of rounding
  // could turn a fraction just under it into 32399 and refuse the session's own start as too
  // early.
  return std::lround(time * 86400.0);
}

QComboBox* TimesBox(QWidget* dlg, int id) {
  auto* box = new QComboBox(dlg);
  box->setEditable(true);
  box->lineEdit()->setMaxLength(31);
  SetDlgItemId(box, id);
  return box;
}

// The box's text when it holds more than two characters, else nothing.
std::string TypedTime(const QComboBox& box) {
  const QString text = box.currentText();
  // "10" is too short and gives an empty text, while "9am" passes. The cut to 31 matches the limit
  // set on the line edit.
  return text.size() > 2 ? text.left(31).toStdString() : std::string();
}

}  // namespace

TBkgTimingsDlg::TBkgTimingsDlg(QWidget* owner, bool largeFont, TBkgTimings& timings)
    : TTemplateDialog(owner, QStringLiteral("Booking Timings"), largeFont ? 13 : 10, IDCANCEL),
      timings_(timings) {
  setObjectName(largeFont ? QStringLiteral("BKGTIMINGSDLG13") : QStringLiteral("BKGTIMINGSDLG"));
  auto* timesGroup = new QGroupBox(QStringLiteral("Timings for bookings to be added"), this);
  SetDlgItemId(timesGroup, 101);
  auto* startLabel = new QLabel(QStringLiteral("Start time:"), timesGroup);
  SetDlgItemId(startLabel, 102);
  start_ = TimesBox(timesGroup, kStartTimes);
  auto* finishLabel = new QLabel(QStringLiteral("Finish time:"), timesGroup);
  SetDlgItemId(finishLabel, 104);
  finish_ = TimesBox(timesGroup, kFinishTimes);
  startLabel->setBuddy(start_);
  finishLabel->setBuddy(finish_);
  auto* times = new QGridLayout(timesGroup);
  times->addWidget(startLabel, 0, 0);
  times->addWidget(start_, 0, 1);
  times->addWidget(finishLabel, 1, 0);
  times->addWidget(finish_, 1, 1);

  auto* continueButton = new QPushButton(QStringLiteral("Continue"), this);
  SetDlgItemId(continueButton, kContinue);
  continueButton->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);

  auto* optionGroup = new QGroupBox(QStringLiteral("Option"), this);
  SetDlgItemId(optionGroup, 107);
  dontShow_ =
      new QCheckBox(QStringLiteral("Don't show this dialog for this type of session"), optionGroup);
  SetDlgItemId(dontShow_, kDontShow);
  auto* hint = new QLabel(QStringLiteral("Tick this if you always book children initially for "
                                         "the full period, then mark in the short stays after."),
                          optionGroup);
  SetDlgItemId(hint, 109);
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  auto* option = new QVBoxLayout(optionGroup);
  option->addWidget(dontShow_);
  option->addWidget(hint);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(continueButton);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(timesGroup, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(optionGroup);

  // Starts: the session's start, then its finish less each duration, the
  // longest first; finishes: its start plus each duration, the shortest
  // first, then the session's finish.
  start_->addItem(TimeItem(timings_.Start));
  finish_->addItem(TimeItem(timings_.Finish));
  // With a session from 8:00 to 18:00 and stays of 3 and 5 hours, k = 2 appends start 13:00 and
  // puts finish 13:00 on top; k = 1 appends start 15:00 and puts finish 11:00 on top. The starts
  // then read 8:00, 13:00, 15:00 and the finishes 11:00, 13:00, 18:00. This order needs Durations
  // sorted upwards, and Count must not exceed the array.
  for (int k = timings_.Count; k >= 1; --k) {
    const double duration = timings_.Durations[k - 1];
    start_->addItem(TimeItem(timings_.Finish - duration));
    finish_->insertItem(0, TimeItem(timings_.Start + duration));
  }
  start_->setCurrentIndex(0);
  // Each stay pushed the session's finish down by one, so it now stands at index Count, and the
  // dialog opens on the full period.
  finish_->setCurrentIndex(timings_.Count);

  connect(continueButton, &QPushButton::clicked, this, &TBkgTimingsDlg::ContinueClick);
  connect(cancel, &QPushButton::clicked, this, &TBkgTimingsDlg::reject);
}

// A failed check returns with the dialog open and the block untouched, so the entry can be
// corrected. The start is checked before the finish is even parsed, so the user deals with one
// entry at a time.
void TBkgTimingsDlg::ContinueClick() {
  TDateTime start = 0;
  if (!ParseTimeText(this, TypedTime(*start_), start, LoadStr(kInvalidStartCaption))) {
    return;
  }
  if (Seconds(start) < Seconds(timings_.Start)) {
    MsgBoxCaptionId(this, Format(LoadStr(kStartTooEarlyText), TimeToText12(timings_.Start)),
                    kStartTooEarlyCaption, MB_ICONINFORMATION);
    return;
  }
  // A start equal to the session's finish passes here. The last check stops it, because the finish
  // can be no later than that same time.
  if (Seconds(start) > Seconds(timings_.Finish)) {
    MsgBoxIds(this, kStartTooLateMsg, kStartTooLateCaption, MB_ICONWARNING);
    return;
  }
  TDateTime finish = 0;
  if (!ParseTimeText(this, TypedTime(*finish_), finish, LoadStr(kInvalidFinishCaption))) {
    return;
  }
  if (Seconds(finish) > Seconds(timings_.Finish)) {
    MsgBoxCaptionId(this, Format(LoadStr(kFinishTooLateText), TimeToText12(timings_.Finish)),
                    kFinishTooLateCaption, MB_ICONINFORMATION);
    return;
  }
  // A finish equal to the session's start passes too and is stopped by the last check, since the
  // start can be no earlier.
  if (Seconds(finish) < Seconds(timings_.Start)) {
    MsgBoxIds(this, kFinishTooEarlyMsg, kFinishTooEarlyCaption, MB_ICONWARNING);
    return;
  }
  // Equal times are refused, so a booking lasts at least one second.
  if (Seconds(finish) <= Seconds(start)) {
    MsgBoxIds(this, kInvalidTimingsMsg, kInvalidTimingsCaption, MB_ICONWARNING);
    return;
  }
  // From here on the block no longer holds the session's limits, so these lines must stay below
  // the checks.
  timings_.Start = start;
  timings_.Finish = finish;
  // The tick counts only with Continue; Cancel goes through reject, and the block keeps the value
  // it came with.
  timings_.PromptShortStay = !dontShow_->isChecked();
  EndDialog(kContinue);
}

int ShowBkgTimingsDlg(QWidget* owner, bool largeFont, TBkgTimings& timings) {
  TBkgTimingsDlg dlg(owner, largeFont, timings);
  return dlg.Execute();
}

}  // namespace qb
