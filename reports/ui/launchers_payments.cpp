// The payment reports of the reports page: the payments by date paid, the
// invoices of a close date, the payment batches' totals by method and the
// payments by the time they were entered, reconciled with the date paid.

#include <QLabel>
#include <QRadioButton>
#include <memory>
#include <string>

#include "core/code_tables.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "reports/forms/invoice_issues_report.h"
#include "reports/forms/payment_batch_totals_report.h"
#include "reports/forms/payments_entered_report.h"
#include "reports/forms/payments_report.h"
#include "reports/forms/paymt_allocs_report.h"
#include "reports/ui/date_prompt_dlg.h"
#include "reports/ui/payments_date_range_dlg.h"
#include "reports/ui/report_launchers.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_mask_text.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;
constexpr int kPaymentsSql = 71520;
constexpr int kInvoiceIssuesSql = 71521;
constexpr int kPaymentsEnteredSql = 71529;
constexpr int kRetroPaymentsSql = 71530;
constexpr int kLatePaymentsSql = 71531;
constexpr int32_t kSecondsPerDay = 86400;

constexpr const char* kNoRecordsText = "No records match the date range entered.";

// State 5: the payments whose date paid lies in the range, by date paid
// and family name.
void LaunchPaymentsReceived(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  TPaymentsReportForm report;
  report.StartDay = range.StartDate;
  report.EndDay = range.EndDate;
  report.adodsPayments.SetRecordset(GetReportRecordset(
      run.Gateway, Format(LoadStr(kPaymentsSql), range.StartDate, range.EndDate)));
  if (report.adodsPayments.IsEmpty()) {
    ShowNothingToReport(run, kNoRecordsText);
    return;
  }
  report.adodsPayments.SetSort(CommaJoin("DatePaid", "FamilyName"));
  OutputReport(run, *report.QuickRep1);
}

// State 6: the live invoices of the close date nearest the day typed.
void LaunchInvoiceIssues(const TReportRun& run) {
  int32_t closeDate = 0;
  bool byFamilyName = false;
  {
    TDatePromptDlg dlg(run.HostForm);
    dlg.setWindowTitle(QStringLiteral("Invoice Issues Report"));
    dlg.Label1->setText(QStringLiteral("Close Date:"));
    dlg.rbAgeOfDebt->setText(QStringLiteral("Issue date/time"));
    dlg.edtDate->SetText(QString::fromStdString(DateTimeToPaddedDMY(run.Gateway.ServerDate())));
    if (dlg.exec() != QDialog::Accepted) {
      return;
    }
    closeDate = NearestSunday(dlg.Day());
    byFamilyName = dlg.rbFamilyName->isChecked();
  }
  TInvoiceIssuesReportForm report;
  report.adodsInvoiceIssues.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kInvoiceIssuesSql), closeDate)));
  if (report.adodsInvoiceIssues.IsEmpty()) {
    ShowNothingToReport(run, kNoRecordsText);
    return;
  }
  report.adodsInvoiceIssues.SetSort(byFamilyName ? CommaJoin("FamilyName", "IssueDT")
                                                 : CommaJoin("IssueDT", "FamilyName"));
  OutputReport(run, *report.QuickRep1);
}

// State 13: how the payments entered in a period were allocated. A batch's
// own time belongs to the interval it ends, so a start taken from a batch
// moves one second on; a typed end takes in its whole day; an open end is
// the server's time now.
void LaunchPaymentAllocations(const TReportRun& run) {
  int32_t startLT = 0;
  int32_t endLT = 0;
  {
    TPaymentsDateRangeDlg dlg(run.HostForm, run.Gateway);
    if (dlg.exec() != QDialog::Accepted) {
      return;
    }
    startLT = dlg.StartLT != 0 && !dlg.StartTyped ? dlg.StartLT + 1 : dlg.StartLT;
    if (dlg.EndLT == 0) {
      endLT = DateTimeToLongTime(run.Gateway.ServerLongTimeAsDateTime());
    } else {
      endLT = dlg.EndTyped ? dlg.EndLT + kSecondsPerDay - 1 : dlg.EndLT;
    }
  }
  std::unique_ptr<TPaymtAllocsList> allocs = run.Gateway.GetPaymentAllocs(startLT, endLT);
  if (allocs->Count() == 0) {
    ShowNothingToReport(run, "There were no payments in the date range selected.");
    return;
  }
  allocs->SetCompare(ComparePaymtAllocsByName);
  TPaymtAllocsReportForm report;
  report.ServiceName = run.Gateway.GetServiceName();
  report.ServerNow = run.Gateway.ServerLongTimeAsDateTime();
  report.PaymtAllocs = allocs.get();
  OutputReport(run, *report.QuickRep1);
}

// State 41: the payment batches entered in the range with their totals by
// method.
void LaunchPaymentBatchTotals(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  const int32_t fromLT = DayNoToLongTime(range.StartDate);
  const int32_t toLT = DayNoToLongTime(range.EndDate) + kSecondsPerDay - 1;
  std::unique_ptr<Recordset> batches = run.Gateway.GetPaymentBatchTotals(fromLT, toLT);
  if (batches->Eof()) {
    MessageBox(run.Owner, "No payments were entered within the date range provided.",
               "Nothing to Report", MB_ICONWARNING);
    return;
  }
  TPaymentBatchTotalsReport report;
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.FirstDay = range.StartDate;
  report.LastDay = range.EndDate;
  report.adodsPaymtBatchTotals.SetRecordset(CloneReportRecordset(*batches));
  OutputReport(run, *report.QuickRep1);
}

// State 42: the payments entered in the range, those among them paid
// before it and those entered after it but paid in it.
void LaunchPaymentsEntered(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  const std::string after = AccessDateLiteral(range.StartDate);
  const std::string before = AccessDateLiteral(range.EndDate + 1);
  TPaymentsEnteredReportForm report;
  report.FirstDay = range.StartDate;
  report.LastDay = range.EndDate;
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.adodsPaymentsEntered.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kPaymentsEnteredSql), after, before)));
  report.adodsPaymtEntriesRetroInput.SetRecordset(GetReportRecordset(
      run.Gateway, Format(LoadStr(kRetroPaymentsSql), after, before, range.StartDate)));
  report.adodsPaymtEntriesLateInput.SetRecordset(GetReportRecordset(
      run.Gateway, Format(LoadStr(kLatePaymentsSql), range.StartDate, range.EndDate, before)));
  TDataSet* sections[] = {&report.adodsPaymentsEntered, &report.adodsPaymtEntriesRetroInput,
                          &report.adodsPaymtEntriesLateInput};
  bool empty = true;
  for (TDataSet* section : sections) {
    empty = empty && section->IsEmpty();
  }
  if (empty) {
    ShowNothingToReport(run, kNoRecordsText);
    return;
  }
  for (TDataSet* section : sections) {
    section->SetSort("EntryDT");
  }
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

void RegisterPaymentLaunchers(TReportLaunchers& launchers) {
  launchers.Add(5, LaunchPaymentsReceived);
  launchers.Add(6, LaunchInvoiceIssues);
  launchers.Add(13, LaunchPaymentAllocations);
  launchers.Add(41, LaunchPaymentBatchTotals);
  launchers.Add(42, LaunchPaymentsEntered);
}

}  // namespace qb
