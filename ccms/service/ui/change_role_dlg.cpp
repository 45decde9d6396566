/*
 * Builds a dialog for choosing a role and a date of effect, and converts that date between the
 * picker's calendar form and a day number. The role combo is left empty and the funding type is a
 * placeholder, so the caller fills both through the public members, sets the date with SetDoE and
 * reads it back with DoE.
 */
#include "ccms/service/ui/change_role_dlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

#include "ccms/service/ui/ok_cancel_buttons.h"

namespace qb {

namespace {

// Day 0 of the day numbers.
const QDate kDayZero(1899, 12, 30);

}  // namespace

TChangeRoleDlg::TChangeRoleDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ChangeRoleDlg"));
  setWindowTitle(QStringLiteral("Change Role"));
  dtpDoE = new QDateEdit(this);
  dtpDoE->setObjectName(QStringLiteral("dtpDoE"));
  dtpDoE->setDisplayFormat(QStringLiteral("d/MM/yyyy"));
  dtpDoE->setCalendarPopup(true);
  cboNewRole = new QComboBox(this);
  cboNewRole->setObjectName(QStringLiteral("cboNewRole"));
  lblFundingType = new QLabel(QStringLiteral("<not set>"), this);
  lblFundingType->setObjectName(QStringLiteral("lblFundingType"));
  lblFundingType->setTextFormat(Qt::PlainText);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Funding Type:"), this), 0, 0);
  fields->addWidget(lblFundingType, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Date of Effect:"), this), 1, 0);
  fields->addWidget(dtpDoE, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("New Role:"), this), 2, 0);
  fields->addWidget(cboNewRole, 2, 1);
  const TOkCancelButtons buttons = AddOkCancelButtons(this, fields);
  OKBtn = buttons.OKBtn;
  CancelBtn = buttons.CancelBtn;
}

// Counts days from 30 December 1899, so 1 January 1900 gives 2 and an earlier date than day 0
// gives a negative number.
int32_t TChangeRoleDlg::DoE() const {
  return static_cast<int32_t>(kDayZero.daysTo(dtpDoE->date()));
}

void TChangeRoleDlg::SetDoE(int32_t dayNo) {
  dtpDoE->setDate(kDayZero.addDays(dayNo));
}

}  // namespace qb
