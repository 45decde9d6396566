/*
 * Holds two independent dialogs. TJFAOverrideDlg fills its lists from the gateway for the ParentID
 * already set in the caller's params; SaveClick checks the choices and writes them back through
 * that same reference. TSetJFADaysOfWeekDlg needs no data source: SetDays turns a bit mask into
 * five check boxes before it is shown, and Days turns the boxes back into a mask afterwards.
 */
#include "families/ui/jfa_override_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/day_numbers.h"
#include "families/approval_choices.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"

namespace qb {

namespace {

const char* const kSqlFamilyChildren =
    "SELECT Child.ChildID, Child.FirstName\r\nFROM Child\r\nWHERE ((Child.ParentID)=%d);";
constexpr int kMaxJFADays = 5;
// The number of weekday boxes, kept apart from the highest number of JFA days although both are 5.
constexpr int kWeekdays = 5;

// Returns the control with its own type, so it can be created, given its id and stored or laid out
// in one expression.
template <class T>
T* Item(T* control, int id) {
  SetDlgItemId(control, id);
  return control;
}

// The list's only item chosen, or none when it has more or fewer.
void ChooseOnlyItem(QComboBox* combo) {
  // One entry gives index 0; none, or two and more, give -1. The -1 has to be set because Qt
  // selects the first entry by itself when it is added to an empty combo box.
  combo->setCurrentIndex(combo->count() == 1 ? 0 : -1);
}

}  // namespace

TJFAOverrideDlg::TJFAOverrideDlg(QWidget* owner, TVyDataModule& gateway, TJFAOverrideParams& params)
    : TTemplateDialog(owner, QStringLiteral("Override JFA Days"), 10, IDCANCEL), params_(params) {
  setObjectName(QStringLiteral("JFAOVERRIDEDLG"));
  auto* group = Item(new QGroupBox(this), kGroupId);
  // Qt's default tab order follows creation, so the order of these lines decides it: child,
  // funding, week end, days, Cancel, Save.
  cboChild_ = Item(new QComboBox(group), kChildId);
  cboFunding_ = Item(new QComboBox(group), kFundingId);
  QLineEdit* edtWeekEnd = AddDlgEdit(group, kWeekEndId, 10);
  cboDays_ = Item(new QComboBox(group), kDaysId);
  auto* cancel = Item(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
  auto* save = Item(new QPushButton(QStringLiteral("Save"), this), kSaveId);
  save->setDefault(true);

  auto* grid = new QGridLayout(group);
  grid->addWidget(Item(new QLabel(QStringLiteral("Child:"), group), kChildCaptionId), 0, 0);
  grid->addWidget(cboChild_, 0, 1);
  grid->addWidget(Item(new QLabel(QStringLiteral("Funding:"), group), kFundingCaptionId), 1, 0);
  grid->addWidget(cboFunding_, 1, 1);
  grid->addWidget(Item(new QLabel(QStringLiteral("Week End:"), group), kWeekEndCaptionId), 2, 0);
  grid->addWidget(edtWeekEnd, 2, 1);
  grid->addWidget(Item(new QLabel(QStringLiteral("JFA Days"), group), kDaysCaptionId), 3, 0);
  grid->addWidget(cboDays_, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);

  // Only ParentID is read from the params here; the other fields are not shown as starting values.
  std::unique_ptr<Recordset> children =
      gateway.GetRecordset(Format(kSqlFamilyChildren, params_.ParentID));
  for (children->MoveFirst(); !children->Eof(); children->MoveNext()) {
    Fields& f = children->Fields();
    // A child without a first name gets a blank entry but can still be chosen, since the ChildID
    // travels as item data.
    cboChild_->addItem(
        QString::fromStdString(f["FirstName"].IsNull() ? std::string() : f["FirstName"].AsString()),
        f["ChildID"].AsInteger());
  }
  ChooseOnlyItem(cboChild_);
  {
    // The locations are needed only to build the labels. The combo box keeps its own copies of the
    // text, so they can be freed at the end of the block.
    const std::unique_ptr<TLocations> sites = LoadLocations(gateway);
    for (const TApprovalChoice& choice : ReadApprovalChoices(gateway)) {
      cboFunding_->addItem(
          QString::fromStdString(sites->CareTypeLabel(choice.LocationID, choice.CareType)),
          ApprovalKey(choice.LocationID, choice.CareType));
    }
  }
  ChooseOnlyItem(cboFunding_);
  weekEndMask_ = AttachDateMask(edtWeekEnd);
  // Entries run from 0 to 5 without gaps, so an entry's index is its number of days. SaveClick
  // relies on this and reads the index instead of the text.
  for (int days = 0; days <= kMaxJFADays; ++days) {
    cboDays_->addItem(QString::number(days));
  }
  // Undoes Qt's own selection of the first entry, which would otherwise offer 0 days as if the
  // user had chosen it.
  cboDays_->setCurrentIndex(-1);

  connect(save, &QPushButton::clicked, this, &TJFAOverrideDlg::SaveClick);
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

void TJFAOverrideDlg::SaveClick() {
  if (cboChild_->currentIndex() < 0) {
    MessageBox(this, "Please select child required.", "No Child Selected", MB_ICONWARNING);
    return;
  }
  // ParseDateText gives 0 for text that is no date, so a blank mask and a mistyped date end in the
  // same message.
  const int32_t weekEnd = ParseDateText(weekEndMask_->GetText().toStdString());
  if (weekEnd == 0) {
    MessageBox(this, "Please re-enter Week End date.", "Date Invalid Or Missing", MB_ICONWARNING);
    return;
  }
  // WeekEndingSunday gives the Sunday that closes a date's week, so only a Sunday comes back
  // unchanged. A Wednesday gives a later day, differs from the input and is refused.
  if (WeekEndingSunday(weekEnd) != weekEnd) {
    MessageBox(this, "Please enter a Sunday for the Week End", "Date not a Sunday", MB_ICONWARNING);
    return;
  }
  if (cboFunding_->currentIndex() < 0 || cboDays_->currentIndex() < 0) {
    return;
  }
  // All four results are written together after the last check, so the caller never sees a
  // half-filled override.
  params_.ChildID = cboChild_->currentData().toInt();
  params_.WeekEnd = weekEnd;
  // The key packs both parts into one number: location 3 with care type 2 gives 3 * 256 + 2 = 770.
  params_.FundingKey = cboFunding_->currentData().toInt();
  params_.JFADays = cboDays_->currentIndex();
  EndDialog(kSaveId);
}

// Any ending other than Save returns false, and params are then as the caller passed them.
bool ShowJFAOverrideDlg(QWidget* owner, TVyDataModule& gateway, TJFAOverrideParams& params) {
  TJFAOverrideDlg dlg(owner, gateway, params);
  return dlg.Execute() == TJFAOverrideDlg::kSaveId;
}

TSetJFADaysOfWeekDlg::TSetJFADaysOfWeekDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("SetJFADaysOfWeekDlg"));
  setWindowTitle(QStringLiteral("Set JFA Days"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // The table holds the addresses of the members because the boxes do not exist yet; the loop
  // creates each one and stores it there. Its order, Monday to Friday, is the order on screen.
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
  } days[] = {{&chkMonday, "chkMonday", "Monday"},
              {&chkTuesday, "chkTuesday", "Tuesday"},
              {&chkWednesday, "chkWednesday", "Wednesday"},
              {&chkThursday, "chkThursday", "Thursday"},
              {&chkFriday, "chkFriday", "Friday"}};
  auto* layout = new QVBoxLayout(this);
  for (const auto& day : days) {
    *day.box = new QCheckBox(QString::fromLatin1(day.caption), this);
    (*day.box)->setObjectName(QString::fromLatin1(day.name));
    layout->addWidget(*day.box);
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("btnCancel"));
  // Cancel does not restore the boxes, so a caller must look at the dialog's result before using
  // Days.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Ties the window to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// day counts from 0 for Monday to 4 for Friday and must stay in that range. The order of this
// array fixes which bit belongs to which weekday in SetDays and Days.
QCheckBox* TSetJFADaysOfWeekDlg::Box(int day) const {
  QCheckBox* const boxes[] = {chkMonday, chkTuesday, chkWednesday, chkThursday, chkFriday};
  return boxes[day];
}

// Sets every box, clearing those whose bit is missing: 5 is 1 + 4 and checks Monday and Wednesday
// only. Bits above 16 are ignored.
void TSetJFADaysOfWeekDlg::SetDays(int32_t bits) {
  for (int day = 0; day < kWeekdays; ++day) {
    Box(day)->setChecked((bits & (1 << day)) != 0);
  }
}

// The reverse of SetDays: Tuesday and Friday give 2 + 16 = 18. The result lies between 0 for no
// day and 31 for all five.
int32_t TSetJFADaysOfWeekDlg::Days() const {
  int32_t bits = 0;
  for (int day = 0; day < kWeekdays; ++day) {
    if (Box(day)->isChecked()) {
      bits |= 1 << day;
    }
  }
  return bits;
}

}  // namespace qb
