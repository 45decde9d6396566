// The Account History tab's reports: the history from a chosen entry on,
// previewed with a starting balance when earlier entries are left out.

#include <QComboBox>
#include <memory>

#include "core/text_helpers.h"
#include "families/ui/acct_hist_sheet.h"
#include "families/ui/customer_frame.h"
#include "families/ui/print_from_dlg.h"
#include "reports/forms/acct_hist_report.h"
#include "server/vy_data_module.h"
#include "shell/preview/preview_form.h"

namespace qb {

using namespace AcctHist;

namespace {

constexpr int kFamilyNameMax = 80;

}  // namespace

std::string TAcctHistSheet::FamilyBoxName() const {
  return CutToChars(page_.cboCustomers->currentText().toStdString(), kFamilyNameMax);
}

void TAcctHistSheet::btnPrintHistoryClick() {
  const TAcctBalHistory* selected = Model->Item(SelectedRow());
  const int32_t start = ShowPrintFromDlg(OwnerWidget(), selected ? selected->EntryLT : 0);
  if (start == 0) {
    return;
  }
  TAcctHistoryList list;
  const TAcctBalHistory* before = nullptr;
  for (int r = 0; r < Model->rowCount(); ++r) {
    TAcctBalHistory* item = Model->Item(r);
    if (item->EntryLT < start) {
      before = item;
    } else {
      list.Insert(list.Count(), item);
    }
  }
  std::unique_ptr<TAcctBalHistory> opening;
  if (before) {
    opening = std::make_unique<TAcctBalHistory>();
    opening->Kind = akBalance;
    opening->EntryLT = before->EntryLT;
    opening->Balance = before->Balance;
    list.Insert(0, opening.get());
  }
  TAcctHistReportForm report;
  report.History = &list;
  report.AccountName = FamilyBoxName();
  report.Locations = page_.Locations.get();
  report.ReportDate = gateway_.ServerDate();
  TPreviewForm::CreateFromReport(OwnerWidget(), report)->show();
}

}  // namespace qb
