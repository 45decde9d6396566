/*
 * Runs the modal dialogs through which the fee schedule page gathers its input, and holds the fee
 * reading and formatting that the page uses as well. A dialog works on a reference to the caller's
 * data or list, checks the entries when the user confirms, and ends with a result code that tells
 * the caller whether to go on. Data may be written before the checks are finished, so the caller
 * should use it only after a confirmed result. Fees are read as the unbroken run of amounts from
 * the first child on, and times are held in seconds, with a day added for sessions that end the
 * next day.
 */
#include "sessions/ui/fee_schedule_dlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/msgbox/time_entry.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/trim.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"
#include "shell/controls/mini_mask.h"

namespace qb {

namespace {

constexpr int kFeeTextMax = 15;
constexpr int kTimeTextMax = 31;
constexpr int kSessTypeNameMax = 30;
constexpr int32_t kSecondsPerDay = 86400;
constexpr int kMsgFeeMissing = 376;
constexpr int kMsgFirstChildMissing = 102;
constexpr int kMsgOneChildMissing = 103;
constexpr int kMsgRateIncreases = 358;
constexpr int kMsgRateIncreasesCaption = 357;
constexpr int kMsgAboveSessionFee = 362;
constexpr int kMsgAboveSessionFeeCaption = 361;
constexpr int kMsgBadTarget = 378;
constexpr int kMsgBadTargetCaption = 377;
constexpr int kMsgNoSessType = 179;
constexpr int kMsgNoSessTypeCaption = 22;
constexpr int kMsgBadDate = 6;
constexpr int kMsgBadDateCaption = 70;
constexpr int kMsgLongerThanADay = 437;
constexpr int kMsgLongerThanADayCaption = 438;
constexpr int kMsgStartAfterFinish = 17;
constexpr int kMsgStartAfterFinishCaption = 298;
constexpr int kMsgNoFundingCaption = 356;

QLineEdit* DigitsEdit(QWidget* parent, int id) {
  QLineEdit* edit = AddDlgEdit(parent, id, 5);
  // The pattern keeps out signs and letters but lets the edit be emptied, so readers must still
  // handle a blank through EditNumber.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  edit->setText(QStringLiteral("0"));
  return edit;
}

// Four centred fee edits from firstId on, formatted when they lose the focus.
std::array<QLineEdit*, 4> FeeEdits(QWidget* dlg, int firstId) {
  std::array<QLineEdit*, 4> edits{};
  for (int i = 0; i < 4; ++i) {
    QLineEdit* edit = AddDlgEdit(dlg, firstId + i, kFeeTextMax);
    edit->setAlignment(Qt::AlignCenter);
    // The edit is also the context object, so the connection ends when the edit is destroyed.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { FormatFeeEdit(edit); });
    edits[static_cast<size_t>(i)] = edit;
  }
  return edits;
}

void AddColumnLabels(QGridLayout* grid, QWidget* parent, int row, int firstColumn) {
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(QString::number(i + 1), parent);
    // The four labels take the control ids 115 to 118.
    SetDlgItemId(label, 115 + i);
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, row, firstColumn + i);
  }
}

// The number of a digits edit; false when it holds none.
bool EditNumber(const QLineEdit* edit, int& value) {
  bool ok = false;
  // toInt gives 0 when it fails, so value is overwritten even when the result is false; a default
  // set by the caller doesn't survive.
  value = edit->text().toInt(&ok);
  return ok;
}

// Fills spin with a digits edit and a pair of arrows whose value wraps round between min and max.
// Typed numbers aren't limited here; only the arrows bring a value back into range.
void SetUpWrapping(TWrappingUpDown& spin, QWidget* parent, int editId, int arrowsId, int min,
                   int max, int heldStep) {
  spin.Edit = DigitsEdit(parent, editId);
  spin.Arrows = new TUpDown(parent);
  SetDlgItemId(spin.Arrows, arrowsId);
  // The control's own range is made too wide to matter, halved to leave room for stepping without
  // overflow. ArrowMin and ArrowMax are the limits that count.
  spin.Arrows->Min = INT_MIN / 2;
  spin.Arrows->Max = INT_MAX / 2;
  spin.ArrowMin = min;
  spin.ArrowMax = max;
  spin.HeldStep = heldStep;
  for (TArrowButton* button : {spin.Arrows->btnUp, spin.Arrows->btnDown}) {
    button->setAutoRepeat(true);
  }
  // The handler keeps a copy of spin taken at this moment, so the fields must all be filled in
  // above; later changes to the dialog's own member wouldn't reach it.
  spin.Arrows->OnClick = [spin](bool up) {
    // A click while the arrow is still down is an auto-repeat of a held arrow.
    const TArrowButton* button = up ? spin.Arrows->btnUp : spin.Arrows->btnDown;
    const int step = button->isDown() ? spin.HeldStep : 1;
    int value = 0;
    if (!EditNumber(spin.Edit, value)) {
      // A blank edit counts as the minimum before the step is applied: for hours from 0 to 10, up
      // gives 1 and down wraps to 10.
      value = spin.ArrowMin;
    }
    value += up ? step : -step;
    // Passing an end jumps to the other end and drops the remainder. For minutes from 0 to 55,
    // holding up at 53 gives 58 and so 0, and one click down from 0 gives 55. A typed 70 also goes
    // to 0 on either arrow.
    if (value > spin.ArrowMax) {
      value = spin.ArrowMin;
    } else if (value < spin.ArrowMin) {
      value = spin.ArrowMax;
    }
    spin.Edit->setText(QString::number(value));
  };
}

QPushButton* AddButton(QWidget* dlg, int id, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), dlg);
  SetDlgItemId(button, id);
  return button;
}

QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel) {
  // The row has no parent yet; the dialog's layout takes it over in addLayout.
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

// Save's checks: a failure is shown under "Error" and the dialog stays.
template <class Dlg>
void GuardedSave(Dlg* dlg, void (Dlg::*save)()) {
  // The exception is stopped here because Qt doesn't support exceptions leaving a slot. Only those
  // derived from std::exception are caught.
  try {
    (dlg->*save)();
  } catch (const std::exception& e) {
    MessageBox(dlg, e.what(), "Error", MB_OK | MB_ICONERROR);
  }
}

QString TimeText(int32_t secs) {
  return QString::fromStdString(SecondsToTimeText(secs)).trimmed();
}

}  // namespace

// Rewrites the edit as currency text with two decimals, or empties it when the text isn't an
// amount. Running it again on its own result is expected to change nothing, which is why
// ReadFeeEdit accepts the currency sign and separators. Setting the text from code doesn't raise
// editingFinished, so the handler isn't called again.
void FormatFeeEdit(QLineEdit* edit) {
  if (edit->text().isEmpty()) {
    return;
  }
  Currency fee;
  edit->setText(ReadFeeEdit(edit, fee)
                    ? QString::fromStdString(CurrToStrF(fee, TFloatFormat::ffCurrency, 2))
                    : QString());
}

// Turns shown or typed text into an amount: cut to 15 characters, trim, drop one leading "$", drop
// the separators, then convert. With a comma as separator, "$1,250.00" becomes "1250.00". A blank
// edit or a lone "$" gives false, and fee is then not to be used. The page's own fee edits are
// read through this too.
bool ReadFeeEdit(const QLineEdit* edit, Currency& fee) {
  std::string text(Trim(edit->text().left(kFeeTextMax).toStdString()));
  if (!text.empty() && text.front() == '$') {
    text.erase(0, 1);
  }
  // Amounts of a thousand or more are shown with separators: they read back.
  std::erase(text, FormatSettings().ThousandSeparator);
  return !text.empty() && TryStrToCurr(text, fee);
}

// Counts the readable amounts from the first edit on and stops at the first that fails, so "10",
// "9", blank, "8" gives 2. Entries of fees from the returned count on must be ignored. The test of
// count comes first to keep the index within the four edits.
int ReadFeeRow(const std::array<QLineEdit*, 4>& edits, TFourFees& fees) {
  int count = 0;
  while (count < 4 &&
         ReadFeeEdit(edits[static_cast<size_t>(count)], fees[static_cast<size_t>(count)])) {
    ++count;
  }
  return count;
}

// The dialog keeps a reference to data, so data must outlive it. The large form differs only in
// font size and object name. IDCANCEL, given to the base class, is also the result of the Cancel
// button.
TShortStayDlg::TShortStayDlg(QWidget* owner, TShortStayDlgData& data, bool large)
    : TTemplateDialog(owner, QStringLiteral("Add Short Stay Fee"),
                      TemplateFontSize(large ? 13 : 10), IDCANCEL),
      data_(data) {
  setObjectName(large ? QStringLiteral("SHORTSTAYDLG13") : QStringLiteral("SHORTSTAYDLG"));
  auto* group = new QGroupBox(QStringLiteral("Enter period and fees for short stay"), this);
  SetDlgItemId(group, 101);
  // Hours run from 0 to 10 and minutes from 0 to 55. A single click moves either by 1, while a
  // held arrow moves the minutes by 5.
  SetUpWrapping(Hours, group, kHours, kHoursArrows, 0, 10, 1);
  SetUpWrapping(Minutes, group, kMinutes, kMinutesArrows, 0, 55, 5);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Duration"), group), 0, 0);
  auto* duration = new QGridLayout;
  duration->addWidget(Hours.Edit, 0, 0);
  duration->addWidget(Hours.Arrows, 0, 1);
  duration->addWidget(Minutes.Edit, 0, 2);
  duration->addWidget(Minutes.Arrows, 0, 3);
  duration->addWidget(new QLabel(QStringLiteral("Hrs"), group), 1, 0);
  duration->addWidget(new QLabel(QStringLiteral("Mins"), group), 1, 2);
  grid->addLayout(duration, 0, 1, 1, 4);
  auto* children =
      new QLabel(data_.Stepped ? QStringLiteral("Child") : QStringLiteral("Children"), group);
  SetDlgItemId(children, kChildrenLabel);
  grid->addWidget(children, 2, 0);
  AddColumnLabels(grid, group, 2, 1);
  perm_ = FeeEdits(group, kPermFirst);
  cas_ = FeeEdits(group, kCasFirst);
  for (auto [row, caption, id, edits] :
       {std::tuple{3, "Permnt", 105, perm_}, std::tuple{4, "Casual", 110, cas_}}) {
    auto* label = new QLabel(QString::fromUtf8(caption), group);
    SetDlgItemId(label, id);
    grid->addWidget(label, row, 0);
    for (int i = 0; i < 4; ++i) {
      grid->addWidget(edits[static_cast<size_t>(i)], row, i + 1);
      EnableDlgEnterKey(edits[static_cast<size_t>(i)]);
    }
  }
  QPushButton* save = AddButton(this, kSave, "Save");
  QPushButton* cancel = AddButton(this, IDCANCEL, "Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(ButtonRow(save, cancel));
  // The save goes through GuardedSave, so an exception from SaveClick is shown and the dialog
  // stays open.
  connect(save, &QPushButton::clicked, this,
          [this] { GuardedSave(this, &TShortStayDlg::SaveClick); });
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

void TShortStayDlg::SaveClick() {
  // Both counts are reset before any check, so that a return because of a blank duration leaves no
  // counts from an earlier try.
  data_.PermCount = data_.CasCount = 0;
  int hours = 0;
  int minutes = 0;
  if (!EditNumber(Hours.Edit, hours)) {
    MessageBox(this, "Hours cannot be blank.", "No Duration Given", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!EditNumber(Minutes.Edit, minutes)) {
    MessageBox(this, "Minutes cannot be blank.", "No Duration Given", MB_OK | MB_ICONWARNING);
    return;
  }
  // Minutes become a fraction of an hour: 2 h 45 min is 45 / 60 + 2 = 2.75. Dividing by 60.0 keeps
  // this out of integer arithmetic. The comparison with the session's length is made by the page,
  // after the dialog has closed.
  data_.DurationHours = static_cast<float>(minutes / 60.0 + hours);
  data_.PermCount = ReadFeeRow(perm_, data_.PermFees);
  data_.CasCount = ReadFeeRow(cas_, data_.CasFees);
  // The first child's fee is required in both rows; a count of 0 means that the first edit was
  // blank or unreadable.
  if (data_.PermCount == 0 || data_.CasCount == 0) {
    MessageBox(this, "A fee should be entered under child \"1\" for both Permnt and Casual fees.",
               data_.Stepped ? "Fee for First Child Missing" : "Fee for One Child Missing",
               MB_OK | MB_ICONWARNING);
    return;
  }
  EndDialog(kSave);
}

// Any result but IDCANCEL counts as saved. On false, data may still hold values from a failed save
// and should be dropped.
bool ShowShortStayDlg(QWidget* owner, TShortStayDlgData& data, bool large) {
  TShortStayDlg dlg(owner, data, large);
  return dlg.Execute() != IDCANCEL;
}

TAddWeeklyFeesDlg::TAddWeeklyFeesDlg(QWidget* owner, TWeeklyFeeDlgData& data)
    : TTemplateDialog(owner, QStringLiteral("Add Weekly Fee"), TemplateFontSize(10), IDCANCEL),
      data_(data) {
  setObjectName(QStringLiteral("ADDWEEKLYFEESDLG"));
  auto* group =
      new QGroupBox(QStringLiteral("Enter reduced session fee when target reached"), this);
  SetDlgItemId(group, 101);
  edtTarget = DigitsEdit(group, kTarget);
  edtTarget->setText(QString::number(position_));
  udTarget = new TUpDown(group);
  SetDlgItemId(udTarget, kTargetArrows);
  // As with the wrapping arrows, the control's own range is opened wide; TargetStepped keeps the
  // number within 1 to 5.
  udTarget->Min = INT_MIN / 2;
  udTarget->Max = INT_MAX / 2;
  udTarget->OnClick = [this](bool up) { TargetStepped(up); };
  chkShortWeekOnly = new QCheckBox(QStringLiteral("Short Week Only"), group);
  SetDlgItemId(chkShortWeekOnly, kShortWeekOnly);
  // Starts out unavailable; in this dialog only an arrow click, through TargetStepped, can enable
  // it.
  chkShortWeekOnly->setEnabled(false);
  fees_ = FeeEdits(group, kFeeFirst);
  for (int i = 0; i < 3; ++i) {
    EnableDlgEnterKey(fees_[static_cast<size_t>(i)]);
  }
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Target Number of Days"), group), 0, 0, 1, 2);
  grid->addWidget(edtTarget, 0, 2);
  grid->addWidget(udTarget, 0, 3);
  grid->addWidget(chkShortWeekOnly, 1, 0, 1, 4);
  auto* children = new QLabel(QStringLiteral("Children"), group);
  SetDlgItemId(children, 105);
  AddColumnLabels(grid, group, 2, 1);
  grid->addWidget(children, 3, 0);
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(fees_[static_cast<size_t>(i)], 3, i + 1);
  }
  auto* rate = new QGroupBox(QStringLiteral("Sibling Rate"), this);
  SetDlgItemId(rate, 119);
  rbStepped = new QRadioButton(QStringLiteral("Stepped"), rate);
  SetDlgItemId(rbStepped, kStepped);
  auto* flat = new QRadioButton(QStringLiteral("Flat"), rate);
  SetDlgItemId(flat, kFlat);
  // The two buttons exclude each other because they share a parent. Checking one from code doesn't
  // emit clicked, so data_.Stepped isn't touched by this; SaveClick sets it from the button in any
  // case.
  flat->setChecked(true);
  auto* rateLayout = new QHBoxLayout(rate);
  rateLayout->addWidget(rbStepped);
  rateLayout->addWidget(flat);
  connect(rbStepped, &QRadioButton::clicked, this, [this] { data_.Stepped = true; });
  connect(flat, &QRadioButton::clicked, this, [this] { data_.Stepped = false; });

  QPushButton* save = AddButton(this, kSave, "Save");
  QPushButton* cancel = AddButton(this, IDCANCEL, "Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(rate);
  layout->addLayout(ButtonRow(save, cancel));
  connect(save, &QPushButton::clicked, this,
          [this] { GuardedSave(this, &TAddWeeklyFeesDlg::SaveClick); });
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

// The arrows step the number shown within 1 to 5. "Short Week Only" is
// offered only below the full week: an up click from 4 or 5 takes it away,
// any other click offers it. Typing a number changes neither.
void TAddWeeklyFeesDlg::TargetStepped(bool up) {
  int before = position_;
  if (EditNumber(edtTarget, before)) {
    // A typed number is brought into range before the step: 9 counts as 5, so a click down gives
    // 4.
    before = std::clamp(before, 1, 5);
  }
  if (up && before >= 4) {
    // The tick has to go as well as the choice, because SaveClick reads isChecked, which a
    // disabled box still answers.
    chkShortWeekOnly->setChecked(false);
    chkShortWeekOnly->setEnabled(false);
  } else {
    chkShortWeekOnly->setEnabled(true);
  }
  // The ends hold instead of wrapping: up from 5 stays at 5, and down from 1 stays at 1.
  position_ = std::clamp(before + (up ? 1 : -1), 1, 5);
  edtTarget->setText(QString::number(position_));
}

// Makes the checks in order and stops at the first failure with the dialog still open: a first
// fee, no rise from child to child, nothing above the session fee, then the target. Only the last
// line ends the dialog as saved.
void TAddWeeklyFeesDlg::SaveClick() {
  data_.FeeCount = ReadFeeRow(fees_, data_.Fees);
  if (data_.FeeCount == 0) {
    MsgBoxIds(this, kMsgFeeMissing,
              rbStepped->isChecked() ? kMsgFirstChildMissing : kMsgOneChildMissing,
              MB_OK | MB_ICONWARNING);
    return;
  }
  // Equal fees pass: 30, 28, 28 is accepted, while 30, 32 is refused at the second child.
  for (int k = 1; k < data_.FeeCount; ++k) {
    if (data_.Fees[static_cast<size_t>(k)] > data_.Fees[static_cast<size_t>(k - 1)]) {
      MsgBoxIds(this, kMsgRateIncreases, kMsgRateIncreasesCaption, MB_OK | MB_ICONWARNING);
      return;
    }
  }
  // Only children with a fee in both rows can be compared. With three weekly fees and two session
  // fees, the first two are checked and the third has no limit here. An equal fee is accepted.
  for (int k = 0; k < std::min(data_.FeeCount, data_.NormalCount); ++k) {
    if (data_.Fees[static_cast<size_t>(k)] > data_.NormalFees[static_cast<size_t>(k)]) {
      MsgBoxIds(this, kMsgAboveSessionFee, kMsgAboveSessionFeeCaption, MB_OK | MB_ICONWARNING);
      return;
    }
  }
  int target = 0;
  // The arrows keep to 1 to 5 but typing doesn't, so the range is tested again here. This also
  // makes the narrowing to uint8_t below lossless.
  if (!EditNumber(edtTarget, target) || target < 1 || target > 5) {
    MsgBoxIds(this, kMsgBadTarget, kMsgBadTargetCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  data_.TargetDays = static_cast<uint8_t>(target);
  data_.ShortWeekOnly = chkShortWeekOnly->isChecked();
  data_.Stepped = rbStepped->isChecked();
  EndDialog(kSave);
}

bool ShowAddWeeklyFeeDlg(QWidget* owner, TWeeklyFeeDlgData& data) {
  TAddWeeklyFeesDlg dlg(owner, data);
  return dlg.Execute() != IDCANCEL;
}

// Builds the controls, then fills them from data in an order that matters: the site list, the
// stored times of a preset session type, the list of types for that site, and last the selection
// and the time texts.
TNewFeeScaleDlg::TNewFeeScaleDlg(QWidget* owner, TVyDataModule& gateway, TNewFeeScaleData& data,
                                 bool large)
    : TTemplateDialog(owner, QStringLiteral("Create New Fee Schedule"),
                      TemplateFontSize(large ? 13 : 10), IDCANCEL),
      gateway_(gateway),
      data_(data) {
  setObjectName(large ? QStringLiteral("NEWFEESCALEDLG13") : QStringLiteral("NEWFEESCALEDLG"));
  auto* typeGroup = new QGroupBox(QStringLiteral("Session Type and Effective Date"), this);
  SetDlgItemId(typeGroup, 101);
  cboSite = new QComboBox(typeGroup);
  SetDlgItemId(cboSite, kSite);
  cboSessType = new QComboBox(typeGroup);
  SetDlgItemId(cboSessType, kSessType);
  edtStartDate = AddDlgEdit(typeGroup, kStartDate, 10);
  auto* typeGrid = new QGridLayout(typeGroup);
  typeGrid->addWidget(cboSite, 0, 0, 1, 2);
  typeGrid->addWidget(cboSessType, 1, 0, 1, 2);
  auto* dateLabel = new QLabel(QStringLiteral("Start Date:"), typeGroup);
  SetDlgItemId(dateLabel, 103);
  typeGrid->addWidget(dateLabel, 2, 0);
  typeGrid->addWidget(edtStartDate, 2, 1);

  auto* timesGroup = new QGroupBox(QStringLiteral("Confirm Session Timings"), this);
  SetDlgItemId(timesGroup, 105);
  edtStartTime = AddDlgEdit(timesGroup, kStartTime, kTimeTextMax);
  edtFinishTime = AddDlgEdit(timesGroup, kFinishTime, kTimeTextMax);
  chkEndsNextDay = new QCheckBox(QStringLiteral("Ends Next Day"), timesGroup);
  SetDlgItemId(chkEndsNextDay, kEndsNextDay);
  chkEndsNextDay->setLayoutDirection(Qt::RightToLeft);
  chkEndsNextDay->setEnabled(false);
  auto* timesGrid = new QGridLayout(timesGroup);
  timesGrid->addWidget(new QLabel(QStringLiteral("Start Time:"), timesGroup), 0, 0);
  timesGrid->addWidget(edtStartTime, 0, 1);
  timesGrid->addWidget(new QLabel(QStringLiteral("Finish Time:"), timesGroup), 1, 0);
  timesGrid->addWidget(edtFinishTime, 1, 1);
  timesGrid->addWidget(chkEndsNextDay, 2, 0, 1, 2);

  QPushButton* create = AddButton(this, kCreate, "Create");
  QPushButton* cancel = AddButton(this, IDCANCEL, "Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(typeGroup);
  layout->addWidget(timesGroup);
  layout->addLayout(ButtonRow(create, cancel));

  // The list has no count here: GetLocation giving null ends the loop. The id travels as item
  // data, so the later lookups don't depend on the position.
  for (int i = 0; const TLocationRec* site = data_.Locations->GetLocation(i); ++i) {
    cboSite->addItem(QString::fromStdString(LocationName(*site)), site->LocationID);
  }
  // findData gives -1 for an unknown id, which leaves the combo without a selection.
  cboSite->setCurrentIndex(cboSite->findData(data_.LocationID));
  cboSite->setEnabled(data_.MultiSite);
  // Reads the times and care type into data_, which the time edits and the tick further down are
  // filled from. It also decides whether "Ends Next Day" can be used.
  if (data_.SessTypeID > 0) {
    LoadSessTypeTimes();
  }
  FillSessTypeCombo();
  cboSessType->setCurrentIndex(cboSessType->findData(data_.SessTypeID));
  StartDateMask =
      AttachMiniMask(edtStartDate, QStringLiteral("!#9/#9/0000;1;_"),
                     QStringLiteral("Invalid Start Date"), QStringLiteral("__/__/____"));
  if (data_.SessTypeID > 0) {
    edtStartTime->setText(TimeText(data_.StartTime));
    edtFinishTime->setText(TimeText(data_.EndTime));
    // An end beyond 86400 seconds lies on the following day: 108000 is 06:00 the next morning.
    chkEndsNextDay->setChecked(data_.EndTime > kSecondsPerDay);
  }
  // The activated signal comes only from a choice by the user, so setting the index from code,
  // here or in FillSessTypeCombo, doesn't run these handlers.
  connect(cboSessType, &QComboBox::activated, this, &TNewFeeScaleDlg::SessTypeChosen);
  connect(cboSite, &QComboBox::activated, this, &TNewFeeScaleDlg::SiteChosen);
  connect(create, &QPushButton::clicked, this, &TNewFeeScaleDlg::CreateClick);
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

// Lists the session types of data_.LocationID, which must therefore be set before the call.
void TNewFeeScaleDlg::FillSessTypeCombo() {
  cboSessType->clear();
  auto rs = gateway_.GetRecordset(
      Format("SELECT SessTypeID, SessionType \r\nFROM SessionTypes WHERE (LocationID = %d);",
             data_.LocationID));
  for (; !rs->Eof(); rs->MoveNext()) {
    cboSessType->addItem(QString::fromStdString(rs->Fields()[1].AsString()).left(kSessTypeNameMax),
                         rs->Fields()[0].AsInteger());
  }
  // Qt selects the first item added to an empty combo, so the selection is removed again.
  // Otherwise a type would appear chosen while data_.SessTypeID said something else.
  cboSessType->setCurrentIndex(-1);
}

void TNewFeeScaleDlg::LoadSessTypeTimes() {
  auto rs =
      gateway_.GetRecordset(Format("SELECT StartTime, EndTime, CareType FROM SessionTypes\r\nWHERE "
                                   "SessionTypes.SessTypeID = %d;",
                                   data_.SessTypeID));
  // Without a matching row the former times and care type stay in data_.
  if (!rs->Eof()) {
    data_.StartTime = rs->Fields()[0].AsInteger();
    data_.EndTime = rs->Fields()[1].AsInteger();
    data_.CareType = static_cast<uint8_t>(rs->Fields()[2].AsInteger());
  }
  // Only care types 3 and 4 may run past midnight; CreateClick applies the same test before it
  // looks at the tick.
  chkEndsNextDay->setEnabled(data_.CareType == 3 || data_.CareType == 4);
}

void TNewFeeScaleDlg::ClearTimes() {
  edtStartTime->clear();
  edtFinishTime->clear();
  // Disables the box but leaves its tick alone; SessTypeChosen sets the tick afresh for the next
  // type.
  chkEndsNextDay->setEnabled(false);
}

// Replaces the times on screen with those stored for the chosen type, so any times typed before
// are lost. The new id must be in data_ before LoadSessTypeTimes, whose query uses it.
void TNewFeeScaleDlg::SessTypeChosen(int index) {
  if (index < 0) {
    data_.SessTypeID = 0;
    ClearTimes();
    return;
  }
  data_.SessTypeID = cboSessType->itemData(index).toInt();
  LoadSessTypeTimes();
  edtStartTime->setText(TimeText(data_.StartTime));
  edtFinishTime->setText(TimeText(data_.EndTime));
  chkEndsNextDay->setChecked(data_.EndTime > kSecondsPerDay);
}

void TNewFeeScaleDlg::SiteChosen(int index) {
  // The session type belonged to the former site, so it is dropped, and the new site id is stored
  // before the list of types is read again.
  data_.SessTypeID = 0;
  data_.LocationID = index < 0 ? 0 : cboSite->itemData(index).toInt();
  FillSessTypeCombo();
  ClearTimes();
}

// Takes the entries over into data_ while checking them, and ends the dialog only when all checks
// pass. A failure leaves it open with the entries as typed.
void TNewFeeScaleDlg::CreateClick() {
  if (cboSessType->currentIndex() < 0) {
    MsgBoxIds(this, kMsgNoSessType, kMsgNoSessTypeCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  const int32_t date = ParseDateText(StartDateMask->GetText().toStdString());
  // ParseDateText gives 0 for text that isn't a date, so 0 can't be used as a start date.
  if (date == 0) {
    MsgBoxIds(this, kMsgBadDate, kMsgBadDateCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  data_.StartDate = date;
  // The finish time is parsed only if the start time was accepted. Both are read from the edits on
  // every click, so a day added to EndTime by an earlier try that failed later on isn't added
  // twice.
  if (!ParseTimeTextSecs(this, edtStartTime->text().left(kTimeTextMax).toStdString(),
                         data_.StartTime, "Invalid Start Time") ||
      !ParseTimeTextSecs(this, edtFinishTime->text().left(kTimeTextMax).toStdString(),
                         data_.EndTime, "Invalid Finish Time")) {
    return;
  }
  const bool nextDay = (data_.CareType == 3 || data_.CareType == 4) && chkEndsNextDay->isChecked();
  if (nextDay) {
    // With the tick set, the finish must not be later on the clock than the start, or the session
    // would exceed 24 hours: 08:00 to 10:00 the next day is 26 hours and is refused. For 22:00 to
    // 06:00, 79200 isn't below 21600, so EndTime becomes 21600 + 86400 = 108000. Equal times pass
    // as exactly 24 hours.
    if (data_.StartTime < data_.EndTime) {
      MsgBoxIds(this, kMsgLongerThanADay, kMsgLongerThanADayCaption, MB_OK | MB_ICONWARNING);
      return;
    }
    data_.EndTime += kSecondsPerDay;
  } else if (data_.StartTime >= data_.EndTime) {
    MsgBoxIds(this, kMsgStartAfterFinish, kMsgStartAfterFinishCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  const TLocationRec* site = data_.Locations->FindByID(data_.LocationID);
  // Care types outside 1 to kCareTypeCount - 1 skip the funding test, which also keeps the index
  // into CareTypes in range. A site that can't be found counts as having no approval.
  if (data_.CareType > 0 && data_.CareType < kCareTypeCount &&
      (!site || site->CareTypes[data_.CareType] == 0)) {
    std::string text = Format("No funding approval for %s has been entered",
                              TLocations::CareTypeName(data_.CareType));
    text += data_.MultiSite && site ? Format("\r\nfor the %s site.", LocationName(*site)) : ".";
    text +=
        "\r\n\r\nUse the Settings Form (via the Tools menu) to enter a funding\r\napproval of that "
        "type for this site.";
    MsgBoxCaptionId(this, text, kMsgNoFundingCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  EndDialog(kCreate);
}

// Hands back the dialog's own result rather than a bool, so the caller must compare it with the
// code for Create.
int RunNewFeeScaleDlg(QWidget* owner, TVyDataModule& gateway, TNewFeeScaleData& data, bool large) {
  TNewFeeScaleDlg dlg(owner, gateway, data, large);
  return dlg.Execute();
}

// The way to ask for a new category is passed in as a function, so this dialog doesn't name the
// one that does it. Cancel is -1 because 0 is the index of the first category.
TSelectParentCatDlg::TSelectParentCatDlg(
    QWidget* owner, TShortStringList& categories,
    std::function<bool(QWidget* owner, std::string& description)> newCategory)
    : TTemplateDialog(owner, QStringLiteral("Select Parent Category"), TemplateFontSize(10), -1),
      categories_(categories),
      newCategory_(std::move(newCategory)) {
  setObjectName(QStringLiteral("SELECTPARENTCATDLG"));
  cboCategory = new QComboBox(this);
  SetDlgItemId(cboCategory, kCategory);
  for (int i = 0; i < categories_.Count(); ++i) {
    cboCategory->addItem(QString::fromStdString(categories_.GetString(i)));
  }
  // This entry must stay last: its index equals the number of categories, which is how
  // CategoryChosen recognises it, and the others keep the same index in the combo as in the list.
  cboCategory->addItem(QStringLiteral("< add new category >"));
  cboCategory->setCurrentIndex(-1);
  QPushButton* ok = AddButton(this, IDOK, "OK");
  ok->setDefault(true);
  QPushButton* cancel = AddButton(this, IDCANCEL, "Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cboCategory);
  layout->addLayout(ButtonRow(ok, cancel));
  connect(cboCategory, &QComboBox::activated, this, &TSelectParentCatDlg::CategoryChosen);
  // With nothing selected the index is -1, so OK then has the same result as Cancel.
  connect(ok, &QPushButton::clicked, this, [this] { EndDialog(cboCategory->currentIndex()); });
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(-1); });
}

// Choosing "< add new category >" asks for the new category; an existing
// description (ignoring case) is selected instead, a new one is appended
// and ends the dialog with its index. The combo's selection changes are
// posted, to take effect once the choice has been handled.
void TSelectParentCatDlg::CategoryChosen(int index) {
  if (index != categories_.Count()) {
    return;
  }
  std::string description;
  if (!newCategory_(this, description)) {
    // The combo is the timer's context object, so the posted change is dropped if the combo is
    // destroyed first.
    QTimer::singleShot(0, cboCategory, [combo = cboCategory] { combo->setCurrentIndex(-1); });
    return;
  }
  for (int i = 0; i < categories_.Count(); ++i) {
    if (QString::fromStdString(categories_.GetString(i))
            .compare(QString::fromStdString(description), Qt::CaseInsensitive) == 0) {
      QTimer::singleShot(0, cboCategory, [combo = cboCategory, i] { combo->setCurrentIndex(i); });
      return;
    }
  }
  // Only the description is added; the id is attached by the caller once the server has stored the
  // category. With 3 categories before, the result is 3, which the caller recognises as the former
  // count.
  const int added = categories_.Add(description);
  EndDialog(added);
}

int ShowSelectParentCatDlg(QWidget* owner, TShortStringList& categories) {
  TSelectParentCatDlg dlg(owner, categories, [](QWidget* parent, std::string& description) {
    // Turns the numeric result of the other dialog into the yes or no that CategoryChosen expects.
    return ShowNewParentCatDlg(parent, description) > 0;
  });
  return dlg.Execute();
}

TNewParentCatDlg::TNewParentCatDlg(QWidget* owner, std::string& description)
    : TTemplateDialog(owner, QStringLiteral("New Parent Category"), TemplateFontSize(10), 0),
      description_(description) {
  setObjectName(QStringLiteral("NewParentCatDlg"));
  edtDescription = new QLineEdit(this);
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  edtDescription->setMaxLength(kMaxDescription);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // OK starts disabled because the edit is empty, and the handler below enables it only while the
  // text holds more than blanks. An accepted description is therefore not empty.
  ok->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Description of the new category:"), this));
  layout->addWidget(edtDescription);
  layout->addWidget(buttons);
  connect(edtDescription, &QLineEdit::textChanged, ok,
          [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // The caller's string is written only on OK, so a cancel leaves it as it was.
    description_ = edtDescription->text().trimmed().toStdString();
    EndDialog(1);
  });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { EndDialog(0); });
}

// Gives 1 for OK and 0 for Cancel; callers test for a result above 0.
int ShowNewParentCatDlg(QWidget* owner, std::string& description) {
  TNewParentCatDlg dlg(owner, description);
  return dlg.Execute();
}

}  // namespace qb
