/*
 * Builds the form for one adjustment and accepts it only when the amount can be read and a reason
 * is given. The constructor lays out the controls and then has FormCreate fill the list of
 * reasons. btnAddClick checks the input and copies it into Amount and Description just before
 * accept, so the owner reads these, and DRCRIndex, after the form was accepted.
 */
#include "families/ui/add_adjmt_dlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/input_checks.h"
#include "families/adjmt_descrips.h"
#include "families/ui/list_views.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

// Limits the reason in characters. The line edit also cuts a listed reason to this length when it
// is chosen, not only typed text.
constexpr int kDescriptionMax = 50;
constexpr int kDroppedItems = 8;

}  // namespace

TAddAdjmtDlg::TAddAdjmtDlg(QWidget* owner, TVyDataModule& gateway) : QDialog(owner) {
  setObjectName(QStringLiteral("AddAdjmtDlg"));
  setWindowTitle(QStringLiteral("Add Adjustment"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  auto* amountColumn = new QVBoxLayout();
  amountColumn->addWidget(new QLabel(QStringLiteral("Amount"), this));
  edtAmount = new QLineEdit(this);
  edtAmount->setObjectName(QStringLiteral("edtAmount"));
  edtAmount->setAlignment(Qt::AlignRight);
  amountColumn->addWidget(edtAmount);
  amountColumn->addStretch();
  top->addLayout(amountColumn);
  auto* rgDRCR = new QGroupBox(QStringLiteral("Debit or Credit"), this);
  rgDRCR->setObjectName(QStringLiteral("rgDRCR"));
  auto* radios = new QVBoxLayout(rgDRCR);
  rbDR = new QRadioButton(QStringLiteral("DR - Increases what the parent owes"), rgDRCR);
  rbCR = new QRadioButton(QStringLiteral("CR - Reduces what the parent owes."), rgDRCR);
  rbDR->setObjectName(QStringLiteral("rbDR"));
  rbCR->setObjectName(QStringLiteral("rbCR"));
  auto* group = new QButtonGroup(rgDRCR);
  // The ids match what DRCRIndex returns: 0 for DR and 1 for CR.
  group->addButton(rbDR, 0);
  group->addButton(rbCR, 1);
  // One radio is checked from the start and the group is exclusive, so there is no state without a
  // choice.
  rbDR->setChecked(true);
  radios->addWidget(rbDR);
  radios->addWidget(rbCR);
  top->addWidget(rgDRCR);
  layout->addLayout(top);
  layout->addWidget(new QLabel(QStringLiteral("Reason for Adjustment"), this));
  cboDescription = new QComboBox(this);
  cboDescription->setObjectName(QStringLiteral("cboDescription"));
  // Must come before the length limit below, since a combo box has no line edit until it is
  // editable.
  cboDescription->setEditable(true);
  // Enter in the box would otherwise add the typed reason to the list.
  cboDescription->setInsertPolicy(QComboBox::NoInsert);
  cboDescription->lineEdit()->setMaxLength(kDescriptionMax);
  cboDescription->setMaxVisibleItems(kDroppedItems);
  layout->addWidget(cboDescription);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnAdd = new QPushButton(QStringLiteral("Add"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnAdd->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  layout->addWidget(new QLabel(QStringLiteral("Parent's Adjustment History"), this));
  lvwAdjmtHist = NewReportList(this, "lvwAdjmtHist",
                               {QStringLiteral("Entered date/time"), QStringLiteral("Description"),
                                QStringLiteral("Amount")});
  lvwAdjmtHist->setColumnWidth(0, 75);
  lvwAdjmtHist->setColumnWidth(1, 265);
  lvwAdjmtHist->setColumnWidth(2, 80);
  lvwAdjmtHist->headerItem()->setTextAlignment(2, Qt::AlignRight);
  layout->addWidget(lvwAdjmtHist);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because FormCreate needs cboDescription to exist.
  FormCreate(gateway);
}

// The texts are copied into the combo box, so the list may go out of scope at the end.
void TAddAdjmtDlg::FormCreate(TVyDataModule& gateway) {
  TAdjmtDescripsList list;
  LoadAdjmtDescriptions(gateway, list);
  for (const TAdjmtDescrip* descrip : list) {
    cboDescription->addItem(QString::fromStdString(descrip->Description));
  }
  // Adding the first item to an empty combo box selects it. Without this line that reason would be
  // preselected and could be accepted without anyone having chosen it.
  cboDescription->setCurrentIndex(-1);
}

// Testing one radio is enough: when CR is not checked, DR is.
int TAddAdjmtDlg::DRCRIndex() const {
  return rbCR->isChecked() ? 1 : 0;
}

// Stops at the first failed check and leaves the form open with the input as typed. Both values
// stay in locals until both checks pass, so a refused attempt changes neither Amount nor
// Description.
void TAddAdjmtDlg::btnAddClick() {
  Currency amount;
  if (!TryParseMoney(edtAmount->text().toStdString(), amount)) {
    MessageBox(this, "Unable to interpret amount entered.", "Invalid Amount", MB_ICONWARNING);
    return;
  }
  // Trimmed before the test, so a reason of three spaces counts as empty and is refused, while "
  // Late fee " is kept as "Late fee".
  const std::string description(Trim(cboDescription->currentText().toStdString()));
  if (description.empty()) {
    MessageBox(this, "A description of the adjustment must be entered.", "No Reason Entered",
               MB_ICONWARNING);
    return;
  }
  Amount = amount;
  Description = description;
  accept();
}

}  // namespace qb
