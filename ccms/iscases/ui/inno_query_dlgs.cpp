/*
 * Builds the two criteria dialogs for innovative cases and their claims and turns what was chosen
 * into query records. Choosing an approval drives both: its location and care type select the
 * cases, and for the claim dialog the claims, that can be picked. The picked ids are kept in
 * InnoCaseDBID and InnoCaseClaimDBID, apart from the combos. FillQuery only copies the current
 * choices into the record, so it belongs after the dialog has been accepted.
 */
#include "ccms/iscases/ui/inno_query_dlgs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

#include "ccms/iscases/ui/is_case_widgets.h"
#include "ccms/iscases/ui/is_query_dlgs.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/format.h"
#include "server/service_records.h"
#include "shell/controls/radio_group.h"

namespace qb {

namespace {

// The placeholders take the location first and the care type second; Format fills them by
// position, so both statements and their callers must keep that order.
constexpr char kApprovalInnoCasesSql[] =
    "SELECT ISInnoCases.InnoCaseDBID, ISInnoCases.InnoCaseId\r\n"
    "FROM ISInnoCases\r\n"
    "WHERE (((ISInnoCases.LocationID)=%d) AND ((ISInnoCases.CareType)=%d));";
constexpr char kApprovalInnoClaimsSql[] =
    "SELECT ISInnoCaseClaims.InnoCaseClaimDBID, ISInnoCaseClaims.InnoCaseClaimId\r\n"
    "FROM ISInnoCaseClaims\r\n"
    "WHERE (((ISInnoCaseClaims.LocationID)=%d) AND ((ISInnoCaseClaims.CareType)=%d));";

}  // namespace

TQueryInnoCaseDlg::TQueryInnoCaseDlg(QWidget* owner, TVyDataModule& gateway)
    : TCaseQueryDlg(owner, gateway, "QueryInnoCaseDlg", "Query IS Innovative Cases"),
      cboInnoCases(NewDropDownList(this, "cboInnoCases")),
      cboAcquittalStatuses(NewDropDownList(this, "cboAcquittalStatuses")),
      rgpExecuted(new TRadioGroup(
          QStringLiteral("Executed"),
          {QStringLiteral("Either"), QStringLiteral("Yes"), QStringLiteral("No")}, this)) {
  cboAcquittalStatuses->addItems(
      {QStringLiteral("Pending Acquittal"), QStringLiteral("Acquitted")});
  // Adding items to an empty combo makes Qt select the first one, so without this "Pending
  // Acquittal" would be a criterion nobody chose.
  cboAcquittalStatuses->setCurrentIndex(-1);
  rgpExecuted->setObjectName(QStringLiteral("rgpExecuted"));
  // The button's index is what FillQuery sends as Executed: 0 for Either, 1 for Yes, 2 for No.
  // Reordering the captions would change the query.
  rgpExecuted->SetItemIndex(0);
  LayOutCriteria("IS Innov. Case:", cboInnoCases);
  Form->addRow(QStringLiteral("Acquittal Status:"), cboAcquittalStatuses);
  Form->addRow(rgpExecuted);
  ListApprovalCases(cboInnoCases, InnoCaseDBID, kApprovalInnoCasesSql);
}

void TQueryInnoCaseDlg::FillQuery(TInnovativeCaseQueryRec& query) const {
  query.LocationID = cboApprovalID->LocationID;
  query.CareType = cboApprovalID->CareType;
  query.InnoCaseDBID = InnoCaseDBID;
  query.StatusID = ChosenPosition(cboISCaseStatuses);
  query.UpdatedSince = UpdatedSinceOf(edtUpdatedSince);
  query.Executed = rgpExecuted->ItemIndex();
  query.StartDateFrom = DateOf(edtStartDateFrom);
  query.StartDateTo = DateOf(edtStartDateTo);
  query.EndDateFrom = DateOf(edtEndDateFrom);
  query.EndDateTo = DateOf(edtEndDateTo);
  query.EndDateEmpty = chkEndDateEmpty->isChecked();
  query.AcquittalStatusID = ChosenPosition(cboAcquittalStatuses);
}

TQueryInnoCaseClaimDlg::TQueryInnoCaseClaimDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("QueryInnoCaseClaimDlg"));
  QFormLayout* form = NewQueryLayout(this, "Query IS Innovative Case Claims");
  cboApprovalID = new TISApprovalCombo(this, gateway);
  cboInnoCases = NewDropDownList(this, "cboInnoCases");
  cboInnoCaseClaims = NewDropDownList(this, "cboInnoCaseClaims");
  // Left empty here, so the code opening the dialog has to fill it before exec.
  cboISCaseClaimStatuses = NewDropDownList(this, "cboISCaseClaimStatuses");
  edtUpdatedSince = NewEdit(this, "edtUpdatedSince");
  form->addRow(QStringLiteral(" ApprovalId:"), cboApprovalID);
  form->addRow(QStringLiteral("IS Innov. Case Id:"), cboInnoCases);
  form->addRow(QStringLiteral("IS Case Claim Id:"), cboInnoCaseClaims);
  form->addRow(QStringLiteral("IS Claim Status:"), cboISCaseClaimStatuses);
  form->addRow(QStringLiteral("Updated Since:"), edtUpdatedSince);
  cboApprovalID->OnChosen = [this] {
    const int32_t location = cboApprovalID->LocationID;
    const int32_t careType = cboApprovalID->CareType;
    // Each id is zeroed before its combo is refilled, so that a case or claim picked under the
    // previous approval does not stay in the query.
    InnoCaseDBID = 0;
    FillComboFromSql(cboInnoCases, gateway_, Format(kApprovalInnoCasesSql, location, careType));
    InnoCaseClaimDBID = 0;
    // Claims are listed for the whole approval; the case picked above does not narrow them.
    FillComboFromSql(cboInnoCaseClaims, gateway_,
                     Format(kApprovalInnoClaimsSql, location, careType));
  };
  TrackChoice(cboInnoCases, InnoCaseDBID);
  TrackChoice(cboInnoCaseClaims, InnoCaseClaimDBID);
}

void TQueryInnoCaseClaimDlg::FillQuery(TInnovativeCaseClaimQueryRec& query) const {
  query.LocationID = cboApprovalID->LocationID;
  query.CareType = cboApprovalID->CareType;
  query.InnoCaseDBID = InnoCaseDBID;
  query.InnoCaseClaimDBID = InnoCaseClaimDBID;
  query.ISCaseClaimStatusID = ChosenObject(cboISCaseClaimStatuses);
  query.UpdatedSince = UpdatedSinceOf(edtUpdatedSince);
}

}  // namespace qb
