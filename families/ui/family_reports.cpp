// The family reports of the customer page's top bar: Print previews the
// shown family's details for checking against its registration forms.

#include <QComboBox>
#include <QPushButton>

#include "core/text_helpers.h"
#include "families/ui/customer_frame.h"
#include "reports/forms/family_details_report.h"
#include "server/domain_lists.h"
#include "shell/preview/preview_form.h"

namespace qb {

namespace {

constexpr int kFamilyNameMax = 80;

}  // namespace

std::string TCustomerFrame::FamilyBoxName() const {
  return CutToChars(cboCustomers->currentText().toStdString(), kFamilyNameMax);
}

void TCustomerFrame::btnPrintClick() {
  if (ParentID == 0) {
    return;
  }
  TFamilyDetailsReportForm report(gateway_);
  const std::unique_ptr<TChildBooleanOptionsList> options =
      LoadFamilyDetails(report, gateway_, ParentID);
  TPreviewForm::CreateFromReport(OwnerWidget(), *report.QuickRep1)->show();
  report.CloseDataSets();
}

}  // namespace qb
