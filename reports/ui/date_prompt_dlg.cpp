/*
 * Prompts for a day and one of two sort orders, and closes with OK only when the text reads as a
 * date. The constructor sets up the controls with the debt list's captions; a caller can change
 * these and preset the date through the public members before running the dialog. Afterwards the
 * day comes from Day and the sort order from the radio buttons.
 */
#include "reports/ui/date_prompt_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb {

namespace {

constexpr int kMsgDateIncomplete = 6;
constexpr int kMsgCaptionInvalidDate = 236;
constexpr int kDateChars = 10;

}  // namespace

TDatePromptDlg::TDatePromptDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("DatePromptDlg"));
  setWindowTitle(QStringLiteral("Debt List"));
  Label1 = new QLabel(QStringLiteral("Date for Debt Report:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  edtDate = new TOrvMaskEdit(this);
  edtDate->setObjectName(QStringLiteral("edtDate"));
  // The mask has ten positions, two digits, a slash, two digits, a slash and four digits, which
  // kDateChars matches.
  edtDate->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
  edtDate->setMaxLength(kDateChars);
  Label1->setBuddy(edtDate);
  gbxSortBy = new QGroupBox(QStringLiteral("Sort report by"), this);
  gbxSortBy->setObjectName(QStringLiteral("gbxSortBy"));
  rbAgeOfDebt = new QRadioButton(QStringLiteral("Oldest debts first"), gbxSortBy);
  rbAgeOfDebt->setObjectName(QStringLiteral("rbAgeOfDebt"));
  // The two buttons share the group box as parent, so Qt keeps them exclusive and checking one
  // here guarantees a sort order.
  rbAgeOfDebt->setChecked(true);
  rbFamilyName = new QRadioButton(QStringLiteral("Family Name"), gbxSortBy);
  rbFamilyName->setObjectName(QStringLiteral("rbFamilyName"));
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* sorts = new QVBoxLayout(gbxSortBy);
  sorts->addWidget(rbAgeOfDebt);
  sorts->addWidget(rbFamilyName);
  auto* date = new QHBoxLayout;
  date->addWidget(Label1);
  date->addWidget(edtDate);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(date);
  layout->addWidget(gbxSortBy);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDatePromptDlg::OKBtnClick() {
  // The result is stored before it is checked, so a refused text sets day_ to 0 even if an earlier
  // value was there. Cancelling after that leaves 0, which is why Day counts only after OK.
  day_ = ParseDateText(edtDate->Text().toStdString());
  if (day_ == 0) {
    MsgBoxIds(this, kMsgDateIncomplete, kMsgCaptionInvalidDate, MB_ICONWARNING);
    // Returning without accept keeps the dialog open with the typed text still in place for
    // correction.
    return;
  }
  accept();
}

}  // namespace qb
