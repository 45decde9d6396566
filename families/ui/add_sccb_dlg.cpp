/*
 * Builds a small form for a start date, a number of weeks and a reason, and lets a second form
 * reuse it with other wording and reasons. The buttons only set the dialog's result; the fields
 * are public, for the caller to read once it closes. SetReasons fills the combo box and the list
 * of codes together, since only the shared index links a text to its code.
 */
#include "families/ui/add_sccb_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/saved_strings.h"

namespace qb {

namespace {

constexpr int kMaxWeeks = 13;

}  // namespace

TAddSCCBDlg::TAddSCCBDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("AddSCCBDlg"));
  setWindowTitle(QStringLiteral("Enter Special CCB"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  edtStartDate = new TOrvMaskEdit(this);
  edtStartDate->setObjectName(QStringLiteral("edtStartDate"));
  edtStartDate->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
  // Ten characters hold the filled mask: eight digits and two slashes.
  edtStartDate->setMaxLength(10);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setRange(1, kMaxWeeks);
  SpinEdit1->setValue(1);
  cboReason = new QComboBox(this);
  cboReason->setObjectName(QStringLiteral("cboReason"));
  SavedStrings1 = new TSavedStrings(this);
  SetReasons({QStringLiteral("Temporay Financial Hardship (TFH)=TFH"),
              QStringLiteral("Child at Risk (CRK)=CRK")});
  lblStartDate = new QLabel(QStringLiteral("Start Date for Special CCB:"), this);
  lblStartDate->setBuddy(edtStartDate);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout(this);
  form->addRow(lblStartDate, edtStartDate);
  form->addRow(QStringLiteral("Number of Weeks:"), SpinEdit1);
  form->addRow(QStringLiteral("Reason:"), cboReason);
  form->addRow(buttons);
  // The form takes its size from its layout, so it follows the label that TAddIncHrsDlg changes
  // afterwards.
  form->setSizeConstraint(QLayout::SetFixedSize);
}

void TAddSCCBDlg::SetReasons(const QStringList& reasons) {
  cboReason->clear();
  SavedStrings1->Items().clear();
  for (const QString& reason : reasons) {
    // Split at the last "=", so the text may contain one itself: "Child at Risk (CRK)=CRK" gives
    // "Child at Risk (CRK)" and "CRK". Without any "=" the whole string becomes both text and
    // code.
    const qsizetype eq = reason.lastIndexOf(QLatin1Char('='));
    cboReason->addItem(reason.left(eq));
    SavedStrings1->Items().append(reason.mid(eq + 1));
  }
  // Qt has selected the first reason added; this leaves none chosen.
  cboReason->setCurrentIndex(-1);
}

TAddIncHrsDlg::TAddIncHrsDlg(QWidget* owner) : TAddSCCBDlg(owner) {
  setObjectName(QStringLiteral("AddIncHrsDlg"));
  setWindowTitle(QStringLiteral("Add Increase Hours Reason"));
  lblStartDate->setText(QStringLiteral("Start Date for Increase Hours"));
  // The base constructor has already put in its own reasons; SetReasons clears them before adding
  // these.
  SetReasons({QStringLiteral("Child at Risk (CRK)=CRK"),
              QStringLiteral("Exceptional Circumstances (EXC)=EXC")});
}

}  // namespace qb
