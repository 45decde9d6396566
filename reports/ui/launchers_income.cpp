// The income and charges reports of the reports page: the weekly charges
// raised in a range by funding, and the gross booking fees of a range by
// week, session type and weekday, a week's fees and CCB by funding, the
// extra charges of a range, and the forward estimates an invoice batch
// billed.

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <memory>
#include <set>
#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/ui/scale.h"
#include "reports/ccb_statement_lists.h"
#include "reports/forms/child_care_benefits_report.h"
#include "reports/forms/estimates_report.h"
#include "reports/forms/ext_chgs_report.h"
#include "reports/forms/fees_ccb_report.h"
#include "reports/forms/sessional_income_report.h"
#include "reports/forms/weekly_charges_report.h"
#include "reports/ui/ccb_stmt_criteria_form.h"
#include "reports/ui/date_prompt_dlg.h"
#include "reports/ui/report_launchers.h"
#include "reports/ui/select_close_date_dlg.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/rlist_box.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kWeeklyChargesSql = 71720;
constexpr int kRecentCloseDatesSql = 71723;
constexpr int kEstimatesSql = 71724;
constexpr int kEstimateChildrenSql = 71725;
constexpr int kSessTypeNamesSql = 71295;
constexpr int32_t kCloseDateDays = 90;

constexpr const char* kNoRecordsText = "No records match the date range entered.";

int32_t LocalToday() {
  return static_cast<int32_t>(Today());
}

// State 1: the weekly charges created from the start of the first day to
// the start of the day after the last, by funding.
void LaunchBookingsIncome(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, LocalToday(), range)) {
    return;
  }
  std::unique_ptr<Recordset> charges = GetReportRecordset(
      run.Gateway, Format(LoadStr(kWeeklyChargesSql), AccessDateLiteral(range.StartDate),
                          AccessDateLiteral(range.EndDate + 1)));
  TrptWeeklyCharges report(run.Gateway, range.StartDate, range.EndDate + 1);
  report.ADODataSet1.SetRecordset(CloneReportRecordset(*charges));
  if (report.ADODataSet1.IsEmpty()) {
    ShowNothingToReport(run, kNoRecordsText);
    return;
  }
  OutputReport(run, *report.QuickRep1);
}

// State 3: the gross fees of the range's sessions by week.
void LaunchSessionalIncome(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, LocalToday(), range)) {
    return;
  }
  TrptSessionalIncome report(run.Gateway);
  if (!report.Load(range.StartDate, range.EndDate)) {
    ShowNothingToReport(run, kNoRecordsText);
    return;
  }
  OutputReport(run, *report.QuickRep1);
}

// The approval and period end the user picks for the statements; false
// when the user gives up or chooses no approval.
bool AskStatementCriteria(const TReportRun& run, int32_t& approval, int32_t& periodEnd) {
  TCCBStmtCriteriaForm criteria(run.HostForm, run.Gateway);
  if (criteria.exec() != QDialog::Accepted) {
    return false;
  }
  if (criteria.cboApprovalID->currentIndex() < 0) {
    MessageBox(run.Owner, "An ApprovalID must be selected.", "No Action Taken", MB_ICONWARNING);
    return false;
  }
  approval = criteria.cboApprovalID->currentData().toInt();
  periodEnd = criteria.cboPeriodEnd->currentData().toInt();
  return true;
}

// State 11: a funding approval's CCB statements of a four-week period, one
// per child, after the warning that they are only for reprinting.
void LaunchCCBStatements(const TReportRun& run) {
  if (MessageBox(run.Owner,
                 "CCB Statements are no longer required as invoices now include\r\n"
                 "all mandatory details previously provided by CCB Statements.\r\n"
                 "The need to issue statements every 4 weeks no longer applies.\r\n"
                 "\r\n"
                 "Click <OK> if you need to print a past statement. However, in\r\n"
                 "accordance with advice from DEEWR, bulk printing of 4-weekly\r\n"
                 "statements is no longer required after Tuesday 11 May 2010.",
                 "CCB Statements No Longer Required",
                 MB_ICONWARNING | MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) {
    return;
  }
  int32_t approval = 0;
  int32_t periodEnd = 0;
  if (!AskStatementCriteria(run, approval, periodEnd)) {
    return;
  }
  const int32_t locationID = approval / kApprovalKeyFactor;
  const int32_t careType = approval % kApprovalKeyFactor;
  TStmtAttRecList attRecs;
  LoadStmtAttRecs(run.Gateway, locationID, careType, periodEnd, attRecs);
  if (attRecs.Empty()) {
    MessageBox(run.Owner, "There are no attendance records\r\nin the 4-week period selected.",
               "Nothing to Report", MB_ICONWARNING);
    return;
  }
  TChildDetailsList children;
  LoadStmtChildren(run.Gateway, attRecs, children);
  TChildCareBenefitsReportForm report(run.Gateway, locationID, careType, periodEnd, attRecs,
                                      children);
  report.SignatureFolder = SettingsFolder();
  OutputReport(run, *report.QuickRep1);
}

// State 12: the records of the week ending on the Sunday of the day typed.
void LaunchFeesAndCCB(const TReportRun& run) {
  int32_t day = 0;
  {
    TDatePromptDlg dlg(run.HostForm);
    dlg.setWindowTitle(QStringLiteral("Fees and CCB Report"));
    dlg.Label1->setText(QStringLiteral("Week ending date:"));
    dlg.gbxSortBy->hide();
    dlg.edtDate->SetText(QString::fromStdString(DayNoToText(run.Gateway.ServerDate())));
    if (dlg.exec() != QDialog::Accepted) {
      return;
    }
    day = dlg.Day();
  }
  TFeesCCBReportForm report(run.Gateway);
  report.WeekEnd = WeekEndingSunday(day);
  OutputReport(run, *report.QuickRep1);
}

// State 20: the extra charges of the range's sessions; an empty range
// prints an empty report.
void LaunchExtraCharges(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  TExtChgsReport report(run.Gateway, range.StartDate, range.EndDate);
  OutputReport(run, *report.QuickRep1);
}

// The close date of an invoice batch of the last 90 days (90 days back
// included) the user picks; 0 when cancelled.
int32_t AskRecentCloseDate(const TReportRun& run) {
  std::set<int32_t> closeDates;
  {
    std::unique_ptr<Recordset> rs = run.Gateway.GetRecordset(
        Format(LoadStr(kRecentCloseDatesSql), run.Gateway.ServerDate() - kCloseDateDays - 1));
    for (; !rs->Eof(); rs->MoveNext()) {
      closeDates.insert(rs->Fields()["CloseDate"].AsInteger());
    }
    rs->Close();
  }
  TSelectCloseDateDlg dlg(run.HostForm);
  if (run.ScaleNum != 10) {
    ScaleWidget(&dlg, run.ScaleNum);
  }
  dlg.RListBox1->clear();
  for (int32_t day : closeDates) {
    dlg.RListBox1->addItem(QString::fromStdString(FormatDateTime("d/mm/yyyy", day)));
  }
  if (dlg.exec() != QDialog::Accepted) {
    QCoreApplication::processEvents();
    return 0;
  }
  return *std::next(closeDates.begin(), dlg.RListBox1->currentRow());
}

// State 46: the estimates the chosen invoice batch billed, by session date.
void LaunchForwardEstimates(const TReportRun& run) {
  const int32_t closeDate = AskRecentCloseDate(run);
  if (closeDate == 0) {
    return;
  }
  std::unique_ptr<Recordset> estimates =
      GetReportRecordset(run.Gateway, Format(LoadStr(kEstimatesSql), closeDate));
  std::set<int32_t> childIDs;
  for (; !estimates->Eof(); estimates->MoveNext()) {
    childIDs.insert(estimates->Fields()["ChildID"].AsInteger());
  }
  if (childIDs.empty()) {
    ShowNothingToReport(
        run, Format("No forward estimates on the invoice batch for %s.", DayNoToText(closeDate)));
    return;
  }
  std::string ids;
  for (int32_t id : childIDs) {
    ids += (ids.empty() ? "" : ",") + std::to_string(id);
  }
  TEstimatesReportForm report;
  report.CloseDate = closeDate;
  report.ServiceName = run.Gateway.GetServiceName();
  report.adodsEstChildren.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kEstimateChildrenSql), ids)));
  report.adodsEstChildren.SetSort("ChildID");
  report.adodsSessTypes.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kSessTypeNamesSql)));
  report.adodsEstBkgs.SetRecordset(CloneReportRecordset(*estimates));
  report.adodsEstBkgs.SetSort("SessionDate, SessTypeID, ChildID");
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

void RegisterIncomeLaunchers(TReportLaunchers& launchers) {
  launchers.Add(1, LaunchBookingsIncome);
  launchers.Add(3, LaunchSessionalIncome);
  launchers.Add(11, LaunchCCBStatements);
  launchers.Add(12, LaunchFeesAndCCB);
  launchers.Add(20, LaunchExtraCharges);
  launchers.Add(46, LaunchForwardEstimates);
}

}  // namespace qb
