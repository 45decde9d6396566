// The Account History tab's reports: the history from a chosen entry on,
// previewed with a starting balance when earlier entries are left out, and
// the weekly charges of a range of weeks.

#include <memory>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "families/ui/acct_hist_sheet.h"
#include "families/ui/customer_frame.h"
#include "families/ui/print_from_dlg.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "reports/forms/acct_hist_report.h"
#include "reports/forms/wkly_chgs_summary_report.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/options/service_options.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

using namespace AcctHist;

namespace {

constexpr int kServiceNameMax = 50;
constexpr const char* kFirstNamesSql =
    "SELECT Child.ChildID, Child.FirstName\r\nFROM Child\r\nWHERE ((Child.ParentID)=%d);";

}  // namespace

void TAcctHistSheet::btnPrintHistoryClick() {
  const TAcctBalHistory* selected = Model->Item(SelectedRow());
  // The selected entry's time is offered as the starting point, or 0 without a selection. A result
  // of 0 ends the command without a report.
  const int32_t start = ShowPrintFromDlg(OwnerWidget(), selected ? selected->EntryLT : 0);
  if (start == 0) {
    return;
  }
  TAcctHistoryList list;
  const TAcctBalHistory* before = nullptr;
  for (int r = 0; r < Model->rowCount(); ++r) {
    TAcctBalHistory* item = Model->Item(r);
    // The last earlier row wins, so the rows must run from old to new for before to be the entry
    // just ahead of start. With entry times 100, 200, 300 and start 250, before is 200 and only
    // 300 is listed.
    if (item->EntryLT < start) {
      before = item;
    } else {
      list.Insert(list.Count(), item);
    }
  }
  std::unique_ptr<TAcctBalHistory> opening;
  if (before) {
    // This extra row carries the balance reached before the first listed entry. The unique_ptr
    // owns it and the list just points to it, so it must live until the report has been made.
    opening = std::make_unique<TAcctBalHistory>();
    opening->Kind = akBalance;
    opening->EntryLT = before->EntryLT;
    opening->Balance = before->Balance;
    list.Insert(0, opening.get());
  }
  TAcctHistReportForm report;
  report.History = &list;
  report.AccountName = page_.FamilyBoxName();
  report.Locations = page_.Locations.get();
  report.ReportDate = gateway_.ServerDate();
  TPreviewForm::CreateFromReport(OwnerWidget(), report)->show();
}

void TAcctHistSheet::btnWklyChgsSummaryClick() {
  const int32_t parentID = page_.AcctHistShownFor;
  if (parentID == 0) {
    return;
  }
  const int32_t today = static_cast<int32_t>(DateOf(Now()));
  TDateRange range{today, today};
  if (!ShowDateRangeDlg(OwnerWidget(), range, GatewayRecordsetSource(gateway_))) {
    return;
  }
  // The range is widened to whole weeks: from a Wednesday to the next Tuesday it covers 14 days,
  // Monday to Sunday. The report shows these widened dates, not those chosen.
  const int32_t from = WeekStartMonday(range.StartDate);
  const int32_t to = WeekEndingSunday(range.EndDate);
  const std::unique_ptr<Recordset> summary = gateway_.GetWklyChgsSummary(parentID, from, to);
  // Tested before the form is set up, so an empty range gives a message instead of a blank
  // preview.
  if (summary->RecordCount() == 0) {
    MessageBox(OwnerWidget(), "No Weekly Charges for care provided in the date range selected.",
               "Nothing to Report", MB_ICONWARNING);
    return;
  }
  TWklyChgsSummaryReportForm report;
  report.Locations = page_.Locations.get();
  report.adodsFirstName.SetRecordset(
      GetReportRecordset(gateway_, Format(kFirstNamesSql, parentID)));
  report.adodsWklyChgs.SetRecordset(CloneReportRecordset(*summary));
  // Week comes first in the sort, then location, care type and child, so all rows of one week
  // stand together.
  report.adodsWklyChgs.SetSort("WeekEnd, LocationID, CareType, ChildID");
  report.ServiceName = CutToChars(gateway_.GetServiceName(), kServiceNameMax);
  report.FromDate = from;
  report.ToDate = to;
  report.AccountName = page_.FamilyBoxName();
  // The report form is local and its datasets are closed right after this, so the preview must not
  // need them once it is shown.
  TPreviewForm::CreateFromReport(OwnerWidget(), report)->show();
  report.adodsWklyChgs.Close();
  report.adodsFirstName.Close();
}

}  // namespace qb
