/*
 * Asks the user which families or children to include and turns the answer into one condition
 * string. The constructor builds the controls, fills the session types from the server and sets
 * the default choices; after that each click on a radio button only updates what is enabled.
 * Nothing is collected until OK, when the controls are read into a TCustomerCriteria and
 * CustomerCondition makes the string from it. ShowMailMergeDlg runs the dialog and hands that
 * string back, or nullopt when it ended any other way.
 */
#include "reports/email/mail_merge_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/variant.h"
#include "reports/email/customer_condition.h"
#include "server/vy_data_module.h"
#include "sessions/ui/date_picker.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

using namespace mail_merge_dlg;

constexpr int kSessionTypesSql = 71605;
// Limits only the text shown in the list; a choice is identified by the ID stored with the item,
// so two names that look alike once cut remain distinct.
constexpr int kSessionTypeChars = 30;
constexpr int kOkResult = 1;
constexpr int kCancelResult = 2;

// The wording and icon of one mode. The pointers refer to string literals, so copies need no
// ownership, and the texts are read with fromLatin1, so they must stay within Latin-1.
struct TModeTexts {
  const char* Caption;
  const char* Families;
  const char* AllFamilies;
  const char* Attended;
  const char* Ok;
  QStyle::StandardPixmap Icon;
};

TModeTexts TextsOf(TCriteriaMode mode) {
  switch (mode) {
    case TCriteriaMode::EmailAddresses:
      return {"Export Email Addresses",
              "Families for email address export",
              "All families (with current children)",
              "Families whose children attended",
              "Continue",
              QStyle::SP_DirLinkIcon};
    case TCriteriaMode::Report:
      return {"Select Report Criteria",
              "Children to include on report",
              "All currently active children",
              "Children who have attended",
              "Continue",
              QStyle::SP_DirHomeIcon};
    // Breaks out to the return below the switch, so that a value outside the enumeration also gets
    // the mail merge texts instead of running off the end of the function.
    case TCriteriaMode::MailMerge:
      break;
  }
  return {"Mail Merge Criteria",
          "Families for mail merge export",
          "All families (with current children)",
          "Families whose children attended",
          "Export to Mail Merge Data File",
          QStyle::SP_FileIcon};
}

class TMailMergeDlg : public TTemplateDialog {
 public:
  TMailMergeDlg(QWidget* owner, TVyDataModule& gateway, TCriteriaMode mode);

  // Empty until OkClick has accepted the choices, so read it only after Execute has returned
  // kOkResult.
  const std::string& Condition() const { return condition_; }

 private:
  // Returns the pointer with its own type, so creating a control, giving it its dialog ID and
  // storing it fit in one expression. The control belongs to the Qt parent it was constructed
  // with, not to this class.
  template <class T>
  T* Add(T* control, int id) {
    SetDlgItemId(control, id);
    return control;
  }
  QRadioButton* Radio(QWidget* parent, int id, const char* text) {
    return Add(new QRadioButton(QString::fromLatin1(text), parent), id);
  }
  void FillSessionTypes(TVyDataModule& gateway);
  void UpdateEnabling();
  void OkClick();

  QRadioButton* allFamilies_;
  QRadioButton* attended_;
  QGroupBox* typesGroup_;
  QRadioButton* anyType_;
  QRadioButton* selectedTypes_;
  QLabel* severalNote_;
  QGroupBox* periodGroup_;
  QRadioButton* anyPeriod_;
  QRadioButton* onOrAfter_;
  QRadioButton* onDate_;
  TDatePicker* date_;
  QListWidget* types_;
  std::string condition_;
};

TMailMergeDlg::TMailMergeDlg(QWidget* owner, TVyDataModule& gateway, TCriteriaMode mode)
    : TTemplateDialog(owner, QString(), 10, kCancelResult) {
  const TModeTexts texts = TextsOf(mode);
  setObjectName(QStringLiteral("MAILMERGEDLG"));
  setWindowTitle(QString::fromLatin1(texts.Caption));
  setWindowIcon(style()->standardIcon(texts.Icon));

  auto* families = Add(new QGroupBox(QString::fromLatin1(texts.Families), this), kFamiliesGroup);
  allFamilies_ = Radio(families, kAllFamilies, texts.AllFamilies);
  attended_ = Radio(families, kAttended, texts.Attended);
  typesGroup_ = Add(new QGroupBox(QStringLiteral("At Sessions of Type"), families), kTypesGroup);
  anyType_ = Radio(typesGroup_, kAnyType, "Any session type");
  selectedTypes_ = Radio(typesGroup_, kSelectedTypes, "Selected session type(s)");
  severalNote_ =
      Add(new QLabel(QStringLiteral("More than one may be selected"), typesGroup_), kSeveralNote);
  severalNote_->setAlignment(Qt::AlignCenter);
  types_ = Add(new QListWidget(typesGroup_), kTypes);
  types_->setSelectionMode(QAbstractItemView::MultiSelection);
  periodGroup_ = Add(new QGroupBox(QStringLiteral("Attended over period"), families), kPeriodGroup);
  anyPeriod_ = Radio(periodGroup_, kAnyPeriod, "Any period");
  onOrAfter_ = Radio(periodGroup_, kOnOrAfter, "On or after");
  onDate_ = Radio(periodGroup_, kOnDate, "Selected date only");
  date_ = Add(new TDatePicker(periodGroup_), kDate);
  date_->setDisplayFormat(QStringLiteral("d/MM/yyyy"));
  date_->setAlignment(Qt::AlignRight);
  date_->setDate(QDate::currentDate());
  auto* ok = Add(new QPushButton(QString::fromLatin1(texts.Ok), this), kOk);
  ok->setDefault(true);
  auto* cancel = Add(new QPushButton(QStringLiteral("Cancel"), this), kCancel);

  // Each row of radios is a group of its own, as in the template.
  for (const auto& group : {std::vector<QRadioButton*>{allFamilies_, attended_},
                            std::vector<QRadioButton*>{anyType_, selectedTypes_},
                            std::vector<QRadioButton*>{anyPeriod_, onOrAfter_, onDate_}}) {
    // A QButtonGroup is exclusive by default: checking one radio button unchecks the others of its
    // row and leaves the other two rows alone.
    auto* buttons = new QButtonGroup(this);
    for (QRadioButton* radio : group) {
      buttons->addButton(radio);
      // The clicked signal comes from user action and not from setChecked, which is why the
      // constructor has to call UpdateEnabling itself after setting the defaults.
      connect(radio, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
    }
  }

  auto* typesLayout = new QVBoxLayout(typesGroup_);
  typesLayout->addWidget(anyType_);
  typesLayout->addWidget(selectedTypes_);
  typesLayout->addWidget(severalNote_);
  typesLayout->addWidget(types_);
  auto* periodLayout = new QGridLayout(periodGroup_);
  periodLayout->addWidget(anyPeriod_, 0, 0);
  periodLayout->addWidget(onOrAfter_, 1, 0);
  periodLayout->addWidget(onDate_, 2, 0);
  // Spans rows 1 and 2, beside the two choices that use the date.
  periodLayout->addWidget(date_, 1, 1, 2, 1);
  auto* familiesLayout = new QVBoxLayout(families);
  familiesLayout->addWidget(allFamilies_);
  familiesLayout->addWidget(attended_);
  auto* criteria = new QHBoxLayout;
  criteria->addWidget(typesGroup_);
  criteria->addWidget(periodGroup_, 0, Qt::AlignTop);
  familiesLayout->addLayout(criteria);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(families);
  layout->addLayout(buttons);

  allFamilies_->setChecked(true);
  anyType_->setChecked(true);
  anyPeriod_->setChecked(true);
  FillSessionTypes(gateway);
  UpdateEnabling();
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &TTemplateDialog::reject);
}

// Expects the type's ID in column 0 and its name in column 1, and keeps the order of the query.
// With no rows the list stays empty, and OK is then refused for "Selected session type(s)".
void TMailMergeDlg::FillSessionTypes(TVyDataModule& gateway) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(LoadStr(kSessionTypesSql));
  for (; !rs->Eof(); rs->MoveNext()) {
    // Passing types_ as the parent appends the item to the list, which then owns it.
    auto* item = new QListWidgetItem(
        QString::fromStdString(CutToChars(VarToStr(rs->Fields()[1].Value()), kSessionTypeChars)),
        types_);
    item->setData(Qt::UserRole, rs->Fields()[0].AsInteger());
  }
}

// Derives every state afresh from the radio buttons, so it can run at any time. With "Families
// whose children attended", "Any session type" and "On or after" checked, for example, the list is
// disabled and the date enabled. Disabling does not clear a selection or a date, so they are still
// there when the user switches back.
void TMailMergeDlg::UpdateEnabling() {
  const bool attended = attended_->isChecked();
  for (QWidget* control :
       std::initializer_list<QWidget*>{typesGroup_, anyType_, selectedTypes_, severalNote_,
                                       periodGroup_, anyPeriod_, onOrAfter_, onDate_}) {
    control->setEnabled(attended);
  }
  types_->setEnabled(attended && selectedTypes_->isChecked());
  date_->setEnabled(attended && !anyPeriod_->isChecked());
}

void TMailMergeDlg::OkClick() {
  TCustomerCriteria criteria;
  // For all families the remaining criteria keep their defaults, whatever the disabled controls
  // still hold.
  criteria.AllActive = allFamilies_->isChecked();
  if (!criteria.AllActive) {
    criteria.Period = onOrAfter_->isChecked() ? TAttendedPeriod::OnOrAfter
                      : onDate_->isChecked()  ? TAttendedPeriod::OnDay
                                              : TAttendedPeriod::Any;
    // Set even for "Any period", where it is just the date left in the disabled picker; Period
    // tells whether the user chose it.
    criteria.Day = date_->DayNo();
    if (selectedTypes_->isChecked()) {
      for (int row = 0; row < types_->count(); ++row) {
        if (types_->item(row)->isSelected()) {
          // Collects IDs in row order: if the rows hold 4, 7 and 9 and the first and third are
          // selected, the result is 4, 9.
          criteria.SessTypeIDs.push_back(types_->item(row)->data(Qt::UserRole).toInt());
        }
      }
      // An empty list is also what "Any session type" produces, so letting it through would lose
      // the difference between the two choices. Returning here leaves the dialog open with its
      // selections intact.
      if (criteria.SessTypeIDs.empty()) {
        MessageBox(this,
                   "You must click on one or more session types if you have\r\nchosen \"Selected "
                   "session types\" as part of the criteria.",
                   "No Session Types Selected", MB_OK | MB_ICONWARNING);
        return;
      }
    }
  }
  // Must be stored before the dialog ends, because the caller reads it once Execute returns.
  condition_ = CustomerCondition(criteria);
  EndDialog(kOkResult);
}

}  // namespace

// Cancelling gives nullopt, so callers should test for a value and not for an empty string. The
// mode changes only the texts and the icon; the same choices give the same condition in each mode.
// The result is a copy, since the dialog is destroyed on return.
std::optional<std::string> ShowMailMergeDlg(QWidget* owner, TVyDataModule& gateway,
                                            TCriteriaMode mode) {
  TMailMergeDlg dlg(owner, gateway, mode);
  if (dlg.Execute() != kOkResult) {
    return std::nullopt;
  }
  return dlg.Condition();
}

std::optional<std::string> SelectCustomerCriteria(QWidget* owner, TVyDataModule& gateway) {
  return ShowMailMergeDlg(owner, gateway, TCriteriaMode::Report);
}

}  // namespace qb
