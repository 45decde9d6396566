/*
 * Fills the dialog from the caller's TBookingDetail and writes the user's choices back into the
 * same block. ChangeClick stores the status and IS case, then ReadFromTime and ReadToTime parse,
 * check and store the times, and the dialog ends with 1 once both accept. The block is written
 * while the dialog is open, so a refused time followed by Cancel can leave it partly changed.
 * Status and booking type are list positions plus 1, with 0 for no choice; the IS case list
 * carries ids.
 */
#include "sessions/ui/change_booking_detail_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/msgbox/time_entry.h"
#include "platform/rtl/format.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"

namespace qb {

namespace {

// ADDT is the fifth entry the constructor puts in the status list (index 4, plus 1), so the two
// must change together.
constexpr int kStatusAddt = 5;
// One second short of 12:00:00 (43,200), so a test for greater than kNoon holds from noon onwards.
constexpr int kNoon = 43199;
constexpr int kDaySecs = 86400;
constexpr int kTimeEditMax = 15;
constexpr int kISCaseTextMax = 15;

// Message table.
constexpr int kStartTooEarlyCaption = 292;
constexpr int kStartTooLateCaption = 293;
constexpr int kStartTooLateText = 294;
constexpr int kFinishTooLateCaption = 295;
constexpr int kFinishTooEarlyCaption = 296;
constexpr int kFinishTooEarlyText = 297;
constexpr int kInvalidTimingsCaption = 298;
constexpr int kInvalidTimingsText = 299;
constexpr int kEarlyStartCaption = 323;
constexpr int kEarlyStartText = 324;
// String table.
constexpr int kISStartQuestion = 64923;
constexpr int kISStartCaption = 64924;
constexpr int kISFinishQuestion = 64925;
constexpr int kISFinishCaption = 64926;
constexpr int kFinishAfterText = 64971;
constexpr int kStartBeforeText = 64972;
constexpr int kInvalidStartCaption = 64973;
constexpr int kInvalidFinishCaption = 64974;
constexpr int kAbsReasonCaption = 64996;
constexpr int kAbsReasonButton = 64997;

// 0 stands for no time and gives an empty text, so a time of exactly midnight shows as blank too.
QString TimeText(int32_t secs) {
  return secs == 0 ? QString() : QString::fromStdString(SecondsToTimeText(secs));
}

std::string TrimmedText(const QLineEdit* edit) {
  std::string text = edit->text().toStdString();
  TrimPChar(text);
  return text;
}

QComboBox* AddList(QWidget* dlg, QGridLayout* grid, int row, int labelId, const char* label,
                   int listId) {
  auto* caption = new QLabel(QString::fromLatin1(label), dlg);
  SetDlgItemId(caption, labelId);
  auto* list = new QComboBox(dlg);
  SetDlgItemId(list, listId);
  caption->setBuddy(list);
  grid->addWidget(caption, row, 0);
  grid->addWidget(list, row, 1);
  return list;
}

QLineEdit* AddTimeEdit(QWidget* dlg, QGridLayout* grid, int row, int labelId, const char* label,
                       int editId) {
  auto* caption = new QLabel(QString::fromLatin1(label), dlg);
  SetDlgItemId(caption, labelId);
  QLineEdit* edit = AddDlgEdit(dlg, editId, kTimeEditMax);
  caption->setBuddy(edit);
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

}  // namespace

// The incoming times are copied because the read methods overwrite the block's own, yet need the
// originals to tell whether the user changed them and to put them back.
TChangeBookingDetailDlg::TChangeBookingDetailDlg(QWidget* owner, TBookingDetail& block)
    : TTemplateDialog(owner, QStringLiteral("Edit Booking Details"), block.FontSize, 0),
      block_(block),
      fromTimeIn_(block.FromTime),
      toTimeIn_(block.ToTime) {
  setObjectName(block.FontSize >= 13 ? QStringLiteral("CHANGEBOOKINGDETAIL13")
                                     : QStringLiteral("CHANGEBOOKINGDETAIL"));
  auto* group = new QGroupBox(QStringLiteral("New Attendance Record Values"), this);
  SetDlgItemId(group, 101);
  auto* grid = new QGridLayout(group);
  status_ = AddList(this, grid, 0, 102, "Attendance Status:", 103);
  from_ = AddTimeEdit(this, grid, 1, 104, "From Time:", 105);
  to_ = AddTimeEdit(this, grid, 2, 106, "To Time:", 107);
  bkgType_ = AddList(this, grid, 3, 108, "Booking Type:", 109);
  isCase_ = AddList(this, grid, 4, 112, "IS Case Id:", 113);
  auto* note = new QLabel(
      QStringLiteral("Fields left blank are ignored, and don't affect existing record values."),
      this);
  SetDlgItemId(note, 110);
  QFont italic(QStringLiteral("Tahoma"), block.FontSize);
  italic.setItalic(true);
  note->setFont(italic);
  note->setWordWrap(true);
  auto* change = new QPushButton(QStringLiteral("Change"), this);
  SetDlgItemId(change, kChange);
  change->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(change);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(note);
  layout->addLayout(buttons);

  for (int id : {103, 109, 105, 107}) {
    EnableDlgEnterKey(this, id);
  }
  for (const char* code : {"PRES", "ABST", "LCAN", "CANC", "ADDT", "CESS"}) {
    status_->addItem(QString::fromLatin1(code));
  }
  // Filling an empty combo box selects its first item, so the index is set afterwards: status 3
  // selects index 2 (LCAN), and 0 clears the selection.
  status_->setCurrentIndex(block.Status != 0 ? block.Status - 1 : -1);
  from_->setText(TimeText(block.FromTime));
  to_->setText(TimeText(block.ToTime));
  for (const char* type : {"Permnt", "Casual", "MakeUp"}) {
    bkgType_->addItem(QString::fromLatin1(type));
  }
  bkgType_->setCurrentIndex(block.BkgType != 0 ? block.BkgType - 1 : -1);
  isCase_->addItem(QStringLiteral("[None]"), 0);
  // Has to stand between the first item, which selects itself, and the loop, which may select the
  // block's current case. A block that comes in with 0 shows a blank list, not [None], and gets -1
  // on Change if the user picks nothing.
  isCase_->setCurrentIndex(-1);
  for (const TSelectItem& item : block.ISCases) {
    isCase_->addItem(QString::fromStdString(CutToChars(item.Text, kISCaseTextMax)), item.Object);
    if (item.Object != 0 && item.Object == block.ISCaseDBID) {
      isCase_->setCurrentIndex(isCase_->count() - 1);
    }
  }

  // activated is sent for the user's choices and not for setCurrentIndex, so presetting or
  // clearing the status in code doesn't open the reason list.
  connect(status_, &QComboBox::activated, this, &TChangeBookingDetailDlg::StatusChanged);
  connect(change, &QPushButton::clicked, this, &TChangeBookingDetailDlg::ChangeClick);
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(0); });
}

void TChangeBookingDetailDlg::StatusChanged(int index) {
  if (index + 1 != kStatusAddt) {
    return;
  }
  TSelectItemParams params;
  params.Caption = LoadStr(kAbsReasonCaption);
  params.OkText = LoadStr(kAbsReasonButton);
  params.Items = block_.AbsReasons;
  params.UseObjects = true;
  // Cancel gives 0, the same as no reason, and the check below then clears the status list so that
  // ADDT isn't left chosen without one.
  params.CancelResult = 0;
  block_.AddAbsReason = ShowSelectItemDlg(this, params);
  if (block_.AddAbsReason == 0) {
    status_->setCurrentIndex(-1);
  }
}

bool TChangeBookingDetailDlg::ReadFromTime() {
  const std::string text = TrimmedText(from_);
  if (text.empty()) {
    block_.FromTime = 0;
    return true;
  }
  int32_t start = 0;
  if (!ParseTimeTextSecs(this, text, start, LoadStr(kInvalidStartCaption))) {
    return false;
  }
  // The test uses the IS case now chosen, which ChangeClick has just stored; 0 and -1 ask nothing,
  // nor does a start equal to the incoming one. No is the default button, and an answer other than
  // Yes puts the old time back and keeps the dialog open.
  if (block_.ISCaseDBID > 0 && start != fromTimeIn_ &&
      MsgBoxTextId(this, kISStartQuestion, LoadStr(kISStartCaption),
                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) != IDYES) {
    from_->setText(TimeText(fromTimeIn_));
    return false;
  }
  block_.FromTime = start;
  if (block_.SessEnd < start) {
    MsgBoxIds(this, kStartTooLateText, kStartTooLateCaption, MB_ICONWARNING);
    return false;
  }
  if (start < block_.SessStart) {
    if (block_.SessStart > kNoon) {
      MessageBox(this, Format(LoadStr(kStartBeforeText), SecondsToTimeText(block_.SessStart)),
                 MessageText(kStartTooEarlyCaption), MB_ICONINFORMATION);
    } else {
      MsgBoxIds(this, kEarlyStartText, kEarlyStartCaption, MB_ICONINFORMATION);
    }
    return false;
  }
  return true;
}

bool TChangeBookingDetailDlg::ReadToTime() {
  const std::string text = TrimmedText(to_);
  if (text.empty()) {
    block_.ToTime = 0;
    return true;
  }
  int32_t finish = 0;
  if (!ParseTimeTextSecs(this, text, finish, LoadStr(kInvalidFinishCaption))) {
    return false;
  }
  // A finish after midnight of a session that runs past it. It is compared
  // with the block's finish once moved, so an unchanged finish after
  // midnight asks nothing.
  if (block_.SessEnd > kDaySecs && finish <= block_.SessStart) {
    finish += kDaySecs;
  }
  if (block_.ISCaseDBID > 0 && finish != toTimeIn_ &&
      MsgBoxTextId(this, kISFinishQuestion, LoadStr(kISFinishCaption),
                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) != IDYES) {
    to_->setText(TimeText(toTimeIn_));
    return false;
  }
  block_.ToTime = finish;
  if (finish < block_.SessStart) {
    MsgBoxIds(this, kFinishTooEarlyText, kFinishTooEarlyCaption, MB_ICONWARNING);
    return false;
  }
  if (finish > block_.SessEnd) {
    MessageBox(this, Format(LoadStr(kFinishAfterText), SecondsToTimeText(block_.SessEnd)),
               MessageText(kFinishTooLateCaption), MB_ICONINFORMATION);
    return false;
  }
  // FromTime is this attempt's start, since ChangeClick runs ReadFromTime first. With a blank
  // start (0) there is nothing to compare; a finish equal to the start passes.
  if (block_.FromTime != 0 && finish < block_.FromTime) {
    MsgBoxIds(this, kInvalidTimingsText, kInvalidTimingsCaption, MB_ICONWARNING);
    return false;
  }
  return true;
}

void TChangeBookingDetailDlg::ChangeClick() {
  block_.Status = status_->currentIndex() + 1;
  // Has to be set before the times are read, because both readers use ISCaseDBID to decide whether
  // to ask. [None] carries 0, so an empty selection needs the separate value -1.
  block_.ISCaseDBID = isCase_->currentIndex() < 0 ? -1 : isCase_->currentData().toInt();
  if (!ReadFromTime() || !ReadToTime()) {
    return;
  }
  block_.BkgType = bkgType_->currentIndex() + 1;
  EndDialog(1);
}

namespace {

bool RunChangeBookingDetail(QWidget* owner, TBookingDetail& block, int fontSize) {
  // Has to come before the dialog is built, as its constructor reads FontSize; a value set by the
  // caller is overwritten.
  block.FontSize = fontSize;
  TChangeBookingDetailDlg dlg(owner, block);
  return dlg.Execute() == 1;
}

}  // namespace

bool ShowChangeBookingDetail(QWidget* owner, TBookingDetail& block) {
  return RunChangeBookingDetail(owner, block, 10);
}

bool ShowChangeBookingDetailLarge(QWidget* owner, TBookingDetail& block) {
  return RunChangeBookingDetail(owner, block, 13);
}

}  // namespace qb
