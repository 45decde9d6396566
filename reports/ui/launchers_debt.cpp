// The debt reports of the reports page: the debt list as at a day, the
// balances and fee collection of the latest invoices, the current debt with
// the estimates up to a day, the reconciliation of the debt over a period
// and the adjustments entered in a date range.

#include <QLabel>
#include <QRadioButton>
#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/forms/adjustments_listing_report.h"
#include "reports/forms/balances_report.h"
#include "reports/forms/debt_list_report.h"
#include "reports/forms/debt_reconciliation_report.h"
#include "reports/ui/date_prompt_dlg.h"
#include "reports/ui/report_launchers.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_mask_text.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;
constexpr int kAdjustmentsSql = 71200;
constexpr int kWklyChgsSumsSql = 71201;
constexpr int kAdjustmentSumsSql = 71202;

struct TDebtCriteria {
  int32_t Day = 0;
  bool SortByName = false;
};

// The date prompt preset to the day; false when cancelled.
bool PromptForDebtDay(const TReportRun& run, const char* caption, const char* label, int32_t preset,
                      TDebtCriteria& criteria) {
  TDatePromptDlg dlg(run.HostForm);
  if (caption) {
    dlg.setWindowTitle(QString::fromUtf8(caption));
    dlg.Label1->setText(QString::fromUtf8(label));
  }
  dlg.edtDate->SetText(QString::fromStdString(DateTimeToPaddedDMY(preset)));
  if (dlg.exec() != QDialog::Accepted) {
    return false;
  }
  criteria.Day = dlg.Day();
  criteria.SortByName = dlg.rbFamilyName->isChecked();
  return true;
}

// State 2: every family's debt or credit as at the day typed; no empty
// check.
void LaunchDebtList(const TReportRun& run) {
  TDebtCriteria criteria;
  if (!PromptForDebtDay(run, nullptr, nullptr, run.Gateway.ServerDate(), criteria)) {
    return;
  }
  TrptDebtList report(criteria.Day, criteria.SortByName, run.Gateway.GetServiceName());
  report.LoadDebts(run.Gateway);
  OutputReport(run, *report.QuickRep1);
}

// State 8: every family's latest invoice; no criteria, no empty check.
void LaunchBalances(const TReportRun& run) {
  TBalancesReportForm report;
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.ReportDay = run.Gateway.ServerDate();
  std::unique_ptr<Recordset> invoices = run.Gateway.GetLatestInvoices();
  report.adodsLatestInvoices.SetRecordset(CloneReportRecordset(*invoices));
  OutputReport(run, *report.QuickRep1);
}

// State 16: the debt list of today with the estimates up to the day typed
// (not moved to a Sunday).
void LaunchCurrentDebt(const TReportRun& run) {
  TDebtCriteria criteria;
  if (!PromptForDebtDay(run, "Current Debt", "Week end for estimates:",
                        NearestSunday(run.Gateway.ServerDate()), criteria)) {
    return;
  }
  TrptEstDebtList report(criteria.Day, criteria.SortByName, run.Gateway.GetServiceName());
  report.LoadDebts(run.Gateway);
  OutputReport(run, *report.QuickRep1);
}

// The SQL text with the first day and the day after the last day as date
// literals, so that the whole last day is inside.
std::string RangeSql(int textId, const TDateRange& range) {
  return Format(LoadStr(textId), AccessDateLiteral(range.StartDate),
                AccessDateLiteral(range.EndDate + 1));
}

// State 18: the debt at the start of the range, what moved in it and the
// debt at its end.
void LaunchDebtReconciliation(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  TDebtReconciliationReport report(run.Gateway, range.StartDate, range.EndDate);
  report.ServiceName = run.Gateway.GetServiceName();
  report.adodsWklyChgs.SetRecordset(
      GetReportRecordset(run.Gateway, RangeSql(kWklyChgsSumsSql, range)));
  report.adodsAdjustments.SetRecordset(
      GetReportRecordset(run.Gateway, RangeSql(kAdjustmentSumsSql, range)));
  OutputReport(run, *report.QuickRep1);
}

// State 22: the adjustments entered in the range, in entry order.
void LaunchAdjustmentsListing(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  std::unique_ptr<Recordset> adjustments =
      run.Gateway.GetRecordset(RangeSql(kAdjustmentsSql, range));
  if (adjustments->Eof()) {
    adjustments->Close();
    ShowNothingToReport(run, "There are no account adjustments in the date range selected.");
    return;
  }
  TAdjustmentsListingForm report;
  report.FirstDay = range.StartDate;
  report.LastDay = range.EndDate;
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.adodsAdjmts.SetRecordset(CloneReportRecordset(*adjustments));
  report.adodsAdjmts.SetSort("EntryDT");
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

void RegisterDebtLaunchers(TReportLaunchers& launchers) {
  launchers.Add(2, LaunchDebtList);
  launchers.Add(8, LaunchBalances);
  launchers.Add(16, LaunchCurrentDebt);
  launchers.Add(18, LaunchDebtReconciliation);
  launchers.Add(22, LaunchAdjustmentsListing);
}

}  // namespace qb
