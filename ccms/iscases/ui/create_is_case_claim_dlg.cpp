/*
 * Builds the claim form, fills it for one case and packs the entries into a TNewISCaseClaim. SetUp
 * has to run before the dialog is shown: it leaves the case, location and care type in fields that
 * NewClaim later copies. The payment type is kept in a field as well, zeroed by SetUp and set when
 * the user picks one, while the other entries are read from their controls only in NewClaim.
 */
#include "ccms/iscases/ui/create_is_case_claim_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ccms/iscases/is_case_texts.h"
#include "ccms/iscases/ui/is_case_widgets.h"
#include "ccms/iscases/ui/is_query_dlgs.h"
#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr int kCaseIdChars = 15;

// The inner join gives one row for each funding and none for a case without funding. There is no
// ORDER BY, so SetUp takes whichever funding the server returns first.
constexpr char kCaseSql[] =
    "SELECT ISCases.ISCaseId, ISCases.ISCaseTypeID, ISCaseFundings.LocationID, "
    "ISCaseFundings.CareType\r\n"
    "FROM ISCases INNER JOIN ISCaseFundings ON ISCases.ISCaseDBID = ISCaseFundings.ISCaseDBID\r\n"
    "WHERE (((ISCases.ISCaseDBID)=%d));";
constexpr char kCasePaymentTypesSql[] =
    "SELECT ISPaymentTypes.ISPaymentTypeID, ISPaymentTypes.ISPaymentType\r\n"
    "FROM ISPaymentTypes\r\n"
    "WHERE (((ISPaymentTypes.ISPaymentTypeID) In (SELECT DISTINCT ISPaymentTypeID FROM "
    "ISCaseSupportHours WHERE ISCaseSupportHours.ISCaseDBID = %d)));";

QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

TCreateISCaseClaimDlg::TCreateISCaseClaimDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("CreateISCaseClaimDlg"));
  setWindowTitle(QStringLiteral("Create IS Case Claim"));
  lblFundingAbbrev = NewLabel(this, "lblFundingAbbrev");
  lblISCaseId = NewLabel(this, "lblISCaseId");
  lblISCaseType = NewLabel(this, "lblISCaseType");
  cboServiceProvision = NewDropDownList(this, "cboServiceProvision");
  // The provisions are added in id order without data of their own, so NewClaim has only the
  // position to go by; keep the order when adding one.
  for (int provision = 1; provision <= 3; ++provision) {
    cboServiceProvision->addItem(QString::fromStdString(ServiceProvisionText(provision)));
  }
  cboServiceProvision->setCurrentIndex(-1);
  cboISPaymentTypes = NewDropDownList(this, "cboISPaymentTypes");
  edtWeekEnd = NewEdit(this, "edtWeekEnd");
  edtHoursClaimed = NewEdit(this, "edtHoursClaimed");
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  form->addRow(QStringLiteral("Funding:"), lblFundingAbbrev);
  form->addRow(QStringLiteral("IS Case:"), lblISCaseId);
  form->addRow(QStringLiteral("Case Type:"), lblISCaseType);
  form->addRow(QStringLiteral("Service Provision:"), cboServiceProvision);
  form->addRow(QStringLiteral("Payment Type:"), cboISPaymentTypes);
  form->addRow(QStringLiteral("Week Ending:"), edtWeekEnd);
  form->addRow(QStringLiteral("Hours Claimed:"), edtHoursClaimed);
  outer->addLayout(form);
  AddOkCancel(this, outer);
  // Qt sends activated for the user's choices only. Filling the combo or resetting its index in
  // code therefore leaves ISPaymentTypeID alone, and SetUp has to zero it itself.
  connect(cboISPaymentTypes, &QComboBox::activated, this,
          [this] { ISPaymentTypeID = ChosenObject(cboISPaymentTypes); });
}

void TCreateISCaseClaimDlg::SetUp(int32_t isCaseDBID, const TLocations& locations,
                                  const TShortStringList& caseTypes) {
  ISCaseDBID = isCaseDBID;
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kCaseSql, isCaseDBID));
  // Without a row the labels, LocationID and CareType keep what they had, which in a new dialog is
  // empty text and 0.
  if (!rs->Eof()) {
    Fields& f = rs->Fields();
    lblISCaseId->setText(QString::fromStdString(
        f[0].IsNull() ? std::string() : CutToChars(f[0].AsString(), kCaseIdChars)));
    lblISCaseType->setText(QString::fromStdString(caseTypes.StringOfData(f[1].AsInteger())));
    LocationID = f[2].AsInteger();
    CareType = f[3].AsInteger();
    lblFundingAbbrev->setText(
        QString::fromStdString(locations.CareTypeLabel(LocationID, CareType)));
  }
  rs->Close();
  // Emptied first so that a second SetUp does not add to the first case's payment types, and the
  // id is zeroed so that none of them stays chosen.
  cboISPaymentTypes->clear();
  ISPaymentTypeID = 0;
  ForEachRow(gateway_, Format(kCasePaymentTypesSql, isCaseDBID), [this](Fields& f) {
    cboISPaymentTypes->addItem(f[1].IsNull() ? QString() : QString::fromStdString(f[1].AsString()),
                               f[0].AsInteger());
  });
  // Adding the first item selected it; -1 makes the combo agree with the ISPaymentTypeID of 0.
  cboISPaymentTypes->setCurrentIndex(-1);
}

TNewISCaseClaim TCreateISCaseClaimDlg::NewClaim() const {
  TNewISCaseClaim claim;
  claim.LocationID = LocationID;
  claim.CareType = CareType;
  claim.ISCaseDBID = ISCaseDBID;
  claim.ServiceProvisionID = ChosenPosition(cboServiceProvision);
  // Still 0 when no payment type was picked; the claim is filled without checking for that.
  claim.ISPaymentTypeID = ISPaymentTypeID;
  claim.WeekEnd = ParseDateText(edtWeekEnd->text().toStdString());
  claim.HoursClaimed = static_cast<float>(StrToFloat(edtHoursClaimed->text().toStdString()));
  return claim;
}

}  // namespace qb
