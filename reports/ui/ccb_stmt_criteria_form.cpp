/*
 * Builds a fixed-size dialog with two drop-downs and fills both from the gateway before the
 * constructor returns. The caller runs the dialog and then reads the choice from the current
 * item's data in the public combo boxes, since the form keeps no result of its own. OK and Cancel
 * go straight to accept and reject, so after OK the approval can still be unselected.
 */
#include "reports/ui/ccb_stmt_criteria_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/day_numbers.h"
#include "reports/ccb_statement_lists.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

// Both ends are inclusive and index the CareTypes flags of a site.
constexpr int kFirstFundedCareType = 1;
constexpr int kLastFundedCareType = 5;

}  // namespace

TCCBStmtCriteriaForm::TCCBStmtCriteriaForm(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner) {
  setObjectName(QStringLiteral("CCBStmtCriteriaForm"));
  setWindowTitle(QStringLiteral("CCB Statement Criteria"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  lblApprovalID = new QLabel(QStringLiteral("Select funding approval:"), this);
  cboApprovalID = new QComboBox(this);
  cboApprovalID->setObjectName(QStringLiteral("cboApprovalID"));
  lblApprovalID->setBuddy(cboApprovalID);
  lblPeriodEnd = new QLabel(QStringLiteral("Select week ending date:"), this);
  cboPeriodEnd = new QComboBox(this);
  cboPeriodEnd->setObjectName(QStringLiteral("cboPeriodEnd"));
  lblPeriodEnd->setBuddy(cboPeriodEnd);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* fields = new QGridLayout;
  fields->addWidget(lblApprovalID, 0, 0);
  fields->addWidget(cboApprovalID, 0, 1);
  fields->addWidget(lblPeriodEnd, 1, 0);
  fields->addWidget(cboPeriodEnd, 1, 1);
  fields->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  LoadApprovals(gateway);
  LoadPeriodEnds(gateway);
}

// The locations live only for this call; the combo box keeps the label text and the number, not a
// pointer to a site.
void TCCBStmtCriteriaForm::LoadApprovals(TVyDataModule& gateway) {
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  for (int i = 0; i < kMaxLocations; ++i) {
    const TLocationRec* site = locations->GetLocation(i);
    // Slots without a site are skipped, so the loop runs over all kMaxLocations instead of
    // stopping at the first gap.
    if (!site) {
      continue;
    }
    for (int careType = kFirstFundedCareType; careType <= kLastFundedCareType; ++careType) {
      if (site->CareTypes[careType]) {
        // Site 3 with care type 2 gives 3 × 256 + 2 = 770; dividing by 256 returns 3 and the
        // remainder 2. This works because the care type stays below 256.
        cboApprovalID->addItem(
            QString::fromStdString(locations->CareTypeLabel(site->LocationID, careType)),
            site->LocationID * kApprovalKeyFactor + careType);
      }
    }
  }
  // Qt selects the first item added to an empty combo box, so the selection is cleared after
  // filling to make the user choose.
  cboApprovalID->setCurrentIndex(-1);
}

void TCCBStmtCriteriaForm::LoadPeriodEnds(TVyDataModule& gateway) {
  for (int32_t periodEnd : CCBStatementPeriodEnds(gateway.ServerDate())) {
    cboPeriodEnd->addItem(QString::fromStdString(DayNoToText(periodEnd)), periodEnd);
  }
  // The first entry is the latest period end and is preselected; an empty list leaves no
  // selection.
  cboPeriodEnd->setCurrentIndex(cboPeriodEnd->count() > 0 ? 0 : -1);
}

}  // namespace qb
