/*
 * Asks for the invoices' close date and lets only a Sunday through. The date is kept as a day
 * number, 0 meaning none, and passes through the mask's text whenever it is shown or read. The
 * arrows step it by weeks; Prepare checks it and either stores it in the caller's params and ends
 * the dialog, or offers the nearest Sunday and stays open.
 */
#include "billing/ui/inv_close_date_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "billing/close_date.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"

namespace qb {

namespace {

// "Date is incomplete or invalid." under "Invalid Date".
constexpr int kMsgDateIncomplete = 6;
constexpr int kMsgCaptionInvalidDate = 236;
// "Close Date must be a Sunday"
constexpr int kStrNotSundayCaption = 70540;
// Takes the entered date first, then the suggested Sunday twice.
constexpr const char* kNotSundayText =
    "%s is not a Sunday.\r\nThe nearest Sunday to that date is %s\r\n\r\nDo you want to use %s "
    "instead?";

// Day number 0 shows as the blank mask and not as a date.
QString MaskDateText(int32_t dayNo) {
  return dayNo == 0 ? kBlankMaskDate : FormatMaskDate(static_cast<TDateTime>(dayNo));
}

}  // namespace

// The params are held by reference and written while the dialog runs, so they must outlive it.
TInvCloseDateDlg::TInvCloseDateDlg(QWidget* owner, TInvCloseDateParams& params)
    : TTemplateDialog(owner, QStringLiteral("Prepare Invoices"), 10, IDCANCEL), params_(params) {
  setObjectName(QStringLiteral("INVCLOSEDATEDLG"));
  auto* label = new QLabel(QStringLiteral("Enter Close Date for Invoices:"), this);
  SetDlgItemId(label, kDateLabelId);
  auto* edit = new QLineEdit(this);
  SetDlgItemId(edit, kDateEditId);
  edit->setMaxLength(10);
  label->setBuddy(edit);
  upDown_ = new TUpDown(this);
  SetDlgItemId(upDown_, kUpDownId);
  // The position carries no value; the range only leaves one step each way from the middle.
  upDown_->Min = -1;
  upDown_->Max = 1;
  chkReminders_ = new QCheckBox(QStringLiteral("Prepare Reminders for overdue accounts"), this);
  SetDlgItemId(chkReminders_, kRemindersId);
  chkOverrideInterval_ =
      new QCheckBox(QStringLiteral("Override parents' preferred invoice intervals"), this);
  SetDlgItemId(chkOverrideInterval_, kOverrideIntervalId);
  auto* prepare = new QPushButton(QStringLiteral("Prepare"), this);
  SetDlgItemId(prepare, kPrepareId);
  prepare->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);

  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(label);
  dateRow->addWidget(edit);
  dateRow->addWidget(upDown_);
  dateRow->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(prepare);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(dateRow);
  layout->addWidget(chkReminders_);
  layout->addWidget(chkOverrideInterval_);
  layout->addLayout(buttons);

  // For a close date alone the boxes stay unticked and disabled, and the caller's two options are
  // neither shown nor changed.
  if (params_.CloseDateOnly) {
    setWindowTitle(QStringLiteral("Close Date for Invoice"));
    chkReminders_->setEnabled(false);
    chkOverrideInterval_->setEnabled(false);
  } else {
    chkReminders_->setChecked(params_.Reminders);
    chkOverrideInterval_->setChecked(params_.OverrideInterval);
  }
  dateMask_ = AttachDateMask(edit, MaskDateText(params_.CloseDate));

  upDown_->OnClick = [this](bool up) { UpDownClick(up); };
  // The clicked signal comes from the user and not from setChecked, so the ticks set above do not
  // write back. A click reaches the params at once and stays there even after Cancel.
  connect(chkReminders_, &QCheckBox::clicked, this,
          [this](bool checked) { params_.Reminders = checked; });
  connect(chkOverrideInterval_, &QCheckBox::clicked, this,
          [this](bool checked) { params_.OverrideInterval = checked; });
  connect(prepare, &QPushButton::clicked, this, &TInvCloseDateDlg::PrepareClick);
  connect(cancel, &QPushButton::clicked, this, &TInvCloseDateDlg::reject);
}

void TInvCloseDateDlg::SetDate(int32_t dayNo) {
  dateMask_->SetText(MaskDateText(dayNo));
}

void TInvCloseDateDlg::UpDownClick(bool up) {
  // Back to the middle, so the next click has room in either direction.
  upDown_->SetPosition(0);
  const int32_t shown = ParseDateText(dateMask_->GetText().toStdString());
  // A blank or unreadable date gives no starting point, so the arrows bring back the date in the
  // params.
  if (shown == 0) {
    SetDate(params_.CloseDate);
    return;
  }
  // From a Sunday this moves exactly one week. From a Wednesday, up goes to the next Wednesday and
  // then back 3 days to its nearest Sunday, 4 days after the date shown.
  SetDate(CloseDateNearestSunday(shown + (up ? 7 : -7)));
}

void TInvCloseDateDlg::PrepareClick() {
  const int32_t date = ParseDateText(dateMask_->GetText().toStdString());
  if (date == 0) {
    MsgBoxIds(this, kMsgDateIncomplete, kMsgCaptionInvalidDate, MB_ICONWARNING);
    return;
  }
  // Weekday 7 is Sunday. This is the only place where CloseDate is written, so a cancelled dialog
  // leaves it as it came.
  if (WeekdayOfDayNo(date) == 7) {
    params_.CloseDate = date;
    if (!params_.CloseDateOnly) {
      params_.Reminders = chkReminders_->isChecked();
      params_.OverrideInterval = chkOverrideInterval_->isChecked();
    }
    EndDialog(kPrepareId);
    return;
  }
  const std::string suggestion = DayNoToText(CloseDateNearestSunday(date));
  const std::string text = Format(kNotSundayText, DayNoToText(date), suggestion, suggestion);
  // Yes only puts the Sunday in the edit; the user still has to press Prepare again. No leaves the
  // entered date for correction. For a Tuesday the suggestion is the Sunday 2 days earlier.
  if (MessageBox(this, text, LoadStr(kStrNotSundayCaption), MB_YESNO | MB_ICONQUESTION) == IDYES) {
    SetDate(CloseDateNearestSunday(date));
  }
}

// True only when Prepare ended the dialog, so params.CloseDate is then a Sunday.
bool ShowInvCloseDateDlg(QWidget* owner, TInvCloseDateParams& params) {
  TInvCloseDateDlg dlg(owner, params);
  return dlg.Execute() == TInvCloseDateDlg::kPrepareId;
}

}  // namespace qb
