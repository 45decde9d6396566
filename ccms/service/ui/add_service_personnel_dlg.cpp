/*
 * Lays out two labelled pick lists above an OK and Cancel pair and fills the first with an entry
 * for each funded approval. The constructor must create the lists before it calls FormCreate,
 * which adds to cboApprovalID through the gateway.
 */
#include "ccms/service/ui/add_service_personnel_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "ccms/service/recordset_rows.h"
#include "ccms/service/ui/ok_cancel_buttons.h"
#include "sessions/locations.h"

namespace qb {

namespace {

const char kFundedApprovalsSql[] =
    "SELECT LocationID, CareType, CCBApprovalId FROM Funding WHERE CareType <> 0;";

}  // namespace

TAddServicePersonnelDlg::TAddServicePersonnelDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("AddServicePersonnelDlg"));
  setWindowTitle(QStringLiteral("Add Staff to Service"));
  cboApprovalID = new QComboBox(this);
  cboApprovalID->setObjectName(QStringLiteral("cboApprovalID"));
  cboRole = new QComboBox(this);
  cboRole->setObjectName(QStringLiteral("cboRole"));

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral(" ApprovalId:"), this), 0, 0);
  fields->addWidget(cboApprovalID, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Select Role:"), this), 1, 0);
  fields->addWidget(cboRole, 1, 1);
  const TOkCancelButtons buttons = AddOkCancelButtons(this, fields);
  OKBtn = buttons.OKBtn;
  CancelBtn = buttons.CancelBtn;
  FormCreate();
}

void TAddServicePersonnelDlg::FormCreate() {
  ForEachRow(gateway_, kFundedApprovalsSql, [this](Fields& f) {
    const int32_t locationID = NumberOrZero(f[0]);
    const int32_t careType = NumberOrZero(f[1]);
    const QString approvalID = f[2].IsNull() ? QString() : QString::fromStdString(f[2].AsString());
    // Both ids share one integer: location 3 with care type 2 is stored as 3 * 256 + 2 = 770, and
    // dividing by 256 gives back 3 with 2 left over, as long as the care type is below 256.
    cboApprovalID->addItem(
        QLatin1String(TLocations::CareTypeCode(careType)) + QStringLiteral(": ") + approvalID,
        QVariant(locationID * 256 + careType));
  });
  // Qt selects the first item added to an empty combo box, so without this line an approval would
  // already be chosen.
  cboApprovalID->setCurrentIndex(-1);
}

}  // namespace qb
