// The "ISCase Claims" tab of the IS Cases page: the selected case's claims,
// and creating, querying and cancelling claims at CCMS.

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ccms/iscases/is_case_texts.h"
#include "ccms/iscases/ui/create_is_case_claim_dlg.h"
#include "ccms/iscases/ui/is_case_widgets.h"
#include "ccms/iscases/ui/is_cases_frame.h"
#include "ccms/iscases/ui/is_query_dlgs.h"
#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/beep.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// LoadClaims reads these columns by position, f[0] to f[8], so a change to the column order must
// be made there too. The second sort key keeps claims of the same week in a steady order.
constexpr char kClaimsSql[] =
    "SELECT ISCaseClaims.ISCaseClaimDBID, ISCaseClaims.WeekEnd, "
    "ISCaseClaims.ServiceProvisionID, ISCaseClaims.ISPaymentTypeID, ISCaseClaims.HoursClaimed, "
    "ISCaseClaims.ISCaseClaimId, ISCaseClaims.ISCaseClaimStatusID, ISCaseClaims.HoursPaid, "
    "ISCaseClaims.AmountGSTExcl\r\n"
    "FROM ISCaseClaims\r\n"
    "WHERE (((ISCaseClaims.ISCaseDBID)=%d))\r\n"
    "ORDER BY ISCaseClaims.WeekEnd, ISCaseClaims.ISCaseClaimDBID;";

// Null hours count as zero, so a claim without paid hours still gets a value in its column.
double HoursOrZero(const Field& f) {
  return f.IsNull() ? 0.0 : f.AsDouble();
}

}  // namespace

// The constructor calls this before it connects the buttons, which do not exist until then. The
// tab is created without a parent and becomes owned by PageControl1 when it is added there.
QWidget* TISCasesFrame::BuildClaimsTab() {
  auto* tab = new QWidget();
  const auto button = [tab](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromLatin1(caption), tab);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  btnCreateClaim = button("Create IS Claim", "btnCreateClaim");
  btnQueryISCaseClaim = button("Query IS Claim", "btnQueryISCaseClaim");
  btnCancelISClaim = button("Cancel IS Claim", "btnCancelISClaim");
  // The columns must stay in the order of the texts LoadClaims passes to AddListRow, which also
  // copies each header's alignment to the cells below it.
  lvwISCaseClaims = NewReportList(tab, "lvwISCaseClaims",
                                  {{"Week End", 80},
                                   {"Payment Type", 120},
                                   {"Service Provision", 120},
                                   {"IS Claim Id", 80},
                                   {"Hrs Claim", 75, Qt::AlignHCenter},
                                   {"Hrs Paid", 75, Qt::AlignHCenter},
                                   {"Amt exGST", 80, Qt::AlignRight},
                                   {"Status", 100}});
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(btnCreateClaim);
  buttons->addWidget(btnQueryISCaseClaim);
  buttons->addWidget(btnCancelISClaim);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(buttons);
  layout->addWidget(lvwISCaseClaims, 1);
  return tab;
}

// Appends rows without clearing, so callers empty the list first. PaymentTypes and ClaimStatuses
// must already be loaded, as the rows show their names.
void TISCasesFrame::LoadClaims(int32_t isCaseDBID) {
  ForEachRow(gateway_, Format(kClaimsSql, isCaseDBID), [this](Fields& f) {
    const int32_t status = f[6].AsInteger();
    // A status of 0 leaves the Status column blank, while any other goes through ClaimStatuses.
    // The claim's id becomes the row's object, which the query and cancel buttons read back.
    AddListRow(
        lvwISCaseClaims,
        {DayNoToText(f[1].AsInteger()), LookupNameOrUnspecified(PaymentTypes, f[3].AsInteger()),
         ServiceProvisionText(f[2].AsInteger()), f[5].IsNull() ? std::string() : f[5].AsString(),
         HoursText(HoursOrZero(f[4])), HoursText(HoursOrZero(f[7])),
         Format("%m", f[8].IsNull() ? Currency() : f[8].AsCurrency()),
         status != 0 ? LookupNameOrUnspecified(ClaimStatuses, status) : std::string()},
        f[0].AsInteger());
  });
}

void TISCasesFrame::btnCreateClaimClick() {
  if (lvwISCases->selectedItems().isEmpty()) {
    return;
  }
  TCreateISCaseClaimDlg dlg(GetHostForm(), gateway_);
  dlg.SetUp(SelectedCase, *Locations, CaseTypes);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // The claims are then read again from the server, so the list shows what is stored and not what
  // was typed in the dialog.
  gateway_.CreateISCaseClaim(dlg.NewClaim());
  lvwISCaseClaims->clear();
  LoadClaims(SelectedCase);
}

void TISCasesFrame::btnQueryISCaseClaimClick() {
  if (SelectedCase == 0) {
    return;
  }
  // With a claim selected, just that claim is queried and no dialog appears; with none, the
  // criteria dialog opens.
  if (const int32_t claim = SelectedObject(lvwISCaseClaims); claim != 0) {
    if (gateway_.QueryISCaseClaimDBID(claim)) {
      MessageBox(OwnerWidget(), "Query succeeded.", "Success", MB_ICONINFORMATION);
      // Clearing also drops the selection, so the next click on the button leads to the dialog
      // unless a claim is selected again.
      lvwISCaseClaims->clear();
      LoadClaims(SelectedCase);
    } else {
      MessageBox(OwnerWidget(), "Query failed.", "Failed", MB_ICONERROR);
    }
    return;
  }
  TQueryISCaseClaimDlg dlg(GetHostForm(), gateway_);
  // The dialog's status and type lists come from this page's lookups and have to be filled before
  // it is shown.
  AddListEntries(dlg.cboISCaseClaimStatuses, ClaimStatuses);
  AddListEntries(dlg.cboISCaseTypes, CaseTypes);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  TQueryISCaseClaim query;
  dlg.FillQuery(query);
  if (gateway_.QueryISCaseClaim(query)) {
    MessageBox(OwnerWidget(), "Query succeeded.", "Success", MB_ICONINFORMATION);
    lvwISCaseClaims->clear();
    LoadClaims(SelectedCase);
  } else {
    // Here a false result is reported as no records found, with an information icon, unlike the
    // error shown for a single claim.
    MessageBox(OwnerWidget(), "Query returned no records.", "Failed", MB_ICONINFORMATION);
  }
}

void TISCasesFrame::btnCancelISClaimClick() {
  const int32_t claim = SelectedObject(lvwISCaseClaims);
  if (claim == 0) {
    MessageBeep();
    return;
  }
  if (!gateway_.CancelISCaseClaim(claim)) {
    MessageBox(OwnerWidget(), "The Hours Paid already match the carer periods entered.",
               "Claim Not Cancelled", MB_ICONWARNING);
  }
  // Reached whether or not the claim was cancelled, so the list is brought up to date in both
  // cases.
  lvwISCaseClaims->clear();
  LoadClaims(SelectedCase);
}

}  // namespace qb
