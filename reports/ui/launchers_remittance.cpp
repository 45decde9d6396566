// The CCMS payment reports of the reports page: every payment line of one
// clearing number, and the IS case claim, service-level SCCB,
// sustainability and remittance lines paid within a range of days.

#include <QString>
#include <memory>
#include <string>

#include "core/code_tables.h"
#include "core/message_table.h"
#include "core/short_string_list.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "reports/ccms_payment_lists.h"
#include "reports/forms/payment_range_reports.h"
#include "reports/forms/remittance_report.h"
#include "reports/ui/report_launchers.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/controls/ext_chg_type_dlg.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

// These numbers are message table ids of SQL texts. LoadStr fetches the text and, where a query
// takes parameters, Format fills them in the order of the arguments at the call, so a changed text
// and its call must stay in step.
constexpr int kPaymentLinesOfNumberSql = 71178;
constexpr int kRemittanceEnrolmentsSql = 71179;
constexpr int kRemittanceAttendancesSql = 71180;
constexpr int kRemittanceServiceSCCBSql = 71181;
constexpr int kRemittanceISCaseClaimsSql = 71182;
constexpr int kRemittanceMiscPaymtsSql = 71183;
constexpr int kISPaymentsSql = 71185;
constexpr int kISCaseClaimHoursSql = 71186;
constexpr int kServiceLevelSCCBSql = 71187;
constexpr int kSustainabilitySql = 71189;
constexpr int kRemittanceSummarySql = 71190;
constexpr int kFundingSitesSql = 71191;
constexpr int kPaymentTypesSql = 71192;

// Only the funded payment reports cut the service name to this length; the other launchers here
// pass the name whole.
constexpr int kServiceNameChars = 50;

// The round trip through QString upper-cases by Unicode rules, so accented letters change too,
// which a byte-by-byte conversion of UTF-8 would miss. The result can be longer than the input:
// "ß" becomes "SS".
std::string UpperText(const std::string& text) {
  return QString::fromStdString(text).toUpper().toStdString();
}

// State 30: asks for the clearing number and lists its payment lines. The
// number enters the SQL only as a quoted literal.
void LaunchRemittances(const TReportRun& run) {
  // The string goes into the dialog holding the prompt and is read afterwards as the number
  // entered. A result of 0 ends the launch before that text is used.
  std::string number = "Enter Clearing Number";
  if (ShowExtChgTypeDlg(run.Owner, number) == 0) {
    return;
  }
  // Trimming comes before the empty test, so an entry of blanks alone ends the launch quietly, and
  // before quoting, so stray spaces do not become part of the value searched for.
  number = QString::fromStdString(number).trimmed().toStdString();
  if (number.empty()) {
    return;
  }
  // The quoted form serves the check below and all five section queries; the message and the
  // criteria heading show the number without quotes.
  const std::string quoted = QuotedStr(number);
  // This query only decides whether there is anything to print. Its recordset is a temporary that
  // is gone after the test, and it runs before the report form is built.
  if (run.Gateway.GetRecordset(Format(LoadStr(kPaymentLinesOfNumberSql), quoted))->RecordCount() ==
      0) {
    MessageBox(run.Owner, Format("No payments for Clearing Number %s were found.", number),
               "Nothing to Report", MB_ICONWARNING);
    return;
  }
  TRemittanceReportForm report(run.Gateway);
  report.SetCriteriaText("Clearing Number " + number);
  report.SetServiceName(UpperText(run.Gateway.GetServiceName()));
  // One row per section of the report. The data member is a reference, so the loop below fills the
  // form's own datasets, not copies. The nested CommaJoin calls build a single key list, such as
  // invoice number, week end, last name, first name, with the leftmost field weighing most.
  const struct {
    TDataSet& data;
    int sql;
    std::string sort;
  } sections[] = {
      {report.adodsEnrolments, kRemittanceEnrolmentsSql, "OrganisationInvoiceNumber"},
      {report.adodsAttendances, kRemittanceAttendancesSql,
       CommaJoin(CommaJoin(CommaJoin("OrganisationInvoiceNumber", "WeekEnd"), "LastName"),
                 "FirstName")},
      {report.adodsServiceSCCB, kRemittanceServiceSCCBSql,
       CommaJoin(CommaJoin(CommaJoin("OrganisationInvoiceNumber", "WeekEnd"), "LastName"),
                 "FirstName")},
      {report.adodsISCaseClaims, kRemittanceISCaseClaimsSql, CommaJoin("CCBApprovalId", "WeekEnd")},
      {report.adodsMiscPaymts, kRemittanceMiscPaymtsSql, ""},
  };
  // The order inside the loop matters: the old contents are closed, the new recordset is put in,
  // and only then is the sort set, because it has to apply to the rows just loaded.
  for (const auto& s : sections) {
    s.data.Close();
    s.data.SetRecordset(GetReportRecordset(run.Gateway, Format(LoadStr(s.sql), quoted)));
    s.data.SetSort(s.sort);
  }
  OutputReport(run, *report.QuickRep1);
  // The datasets stay open until OutputReport returns, since the report takes its rows from them.
  report.CloseDataSets();
}

// State 33: the IS case claim payments of the range by approval and case.
void LaunchISPayments(const TReportRun& run) {
  // The form gets only a raw pointer to this list. Declared before the form, the list is destroyed
  // after it, so the pointer stays valid for the form's whole life; keep that order.
  const std::unique_ptr<TShortStringList> labels = LoadApprovalLabels(run.Gateway);
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  TISPaymentsReportForm report;
  // The claims' hours are looked up as the payments open.
  report.adodsISCaseClaim.SetRecordset(
      GetReportRecordset(run.Gateway, LoadStr(kISCaseClaimHoursSql)));
  report.adodsISPaymts.SetRecordset(GetReportRecordset(
      run.Gateway, Format(LoadStr(kISPaymentsSql), range.StartDate, range.EndDate)));
  // The emptiness test looks at the payments alone; claim hours without a payment in the range do
  // not make a report.
  if (report.adodsISPaymts.IsEmpty()) {
    ShowNothingToReport(run, "No records match the date range entered.");
    return;
  }
  report.FirstDay = range.StartDate;
  report.LastDay = range.EndDate;
  report.ServiceName = run.Gateway.GetServiceName();
  report.LabelList = labels.get();
  // Rows of one approval lie together, within them the rows of one case, and those run by date
  // paid.
  report.adodsISPaymts.SetSort(CommaJoin(CommaJoin("CCBApprovalId", "CaseId"), "DatePaid"));
  OutputReport(run, *report.QuickRep1);
  report.CloseDataSets();
}

// States 34, 36 and 37 read the range's lines first and print a copy of
// them; null after the "Nothing to Report" box.
std::unique_ptr<Recordset> PaymentsOfRange(const TReportRun& run, int sql, const TDateRange& range,
                                           const std::string& emptyText) {
  // The caller owns the recordset returned. A null result means the user has already seen the box,
  // so callers just return without a message of their own.
  std::unique_ptr<Recordset> payments =
      run.Gateway.GetRecordset(Format(LoadStr(sql), range.StartDate, range.EndDate));
  if (payments->RecordCount() == 0) {
    MessageBox(run.Owner, emptyText, "Nothing to Report", MB_ICONWARNING);
    return nullptr;
  }
  return payments;
}

// State 34: the service-level SCCB of the range by funding and child.
void LaunchServiceLevelSCCB(const TReportRun& run) {
  // As in LaunchISPayments, the label list must outlive the form that points to it.
  const std::unique_ptr<TShortStringList> labels = LoadApprovalLabels(run.Gateway);
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  std::unique_ptr<Recordset> payments = PaymentsOfRange(
      run, kServiceLevelSCCBSql, range, "No Service Level SCCB in selected period.");
  if (!payments) {
    return;
  }
  // The names are looked up from the payment lines themselves, so this has to follow the null
  // check. The list is also lent to the form by raw pointer and therefore stands before it.
  const std::unique_ptr<TShortStringList> childNames =
      LoadPaymentChildNames(run.Gateway, *payments);
  TServiceLevelSCCBReportForm report;
  report.FirstDay = range.StartDate;
  report.LastDay = range.EndDate;
  report.ServiceName = run.Gateway.GetServiceName();
  report.LabelList = labels.get();
  report.ChildNames = childNames.get();
  report.adodsSCCB.SetRecordset(CloneReportRecordset(*payments));
  // Location and care type come first, so each funding's rows are contiguous, then each child's
  // rows within it, in order of payment.
  report.adodsSCCB.SetSort(
      CommaJoin(CommaJoin(CommaJoin("LocationID", "CareType"), "ChildID"), "DatePaid"));
  OutputReport(run, *report.QuickRep1);
  report.CloseDataSets();
}

// States 36 and 37: the lines of the range with the approvals' sites and
// the payment types' names.
void LaunchFundedPayments(const TReportRun& run, TFundedPaymentsReportForm& report,
                          TDataSet& payments, int sql, const std::string& sort,
                          const std::string& emptyText) {
  // The payments argument is the dataset of the same report that receives the lines. The two
  // callers differ only in form, dataset, SQL, sort and empty text. They build the form before the
  // dates are asked, so a cancelled prompt simply discards it unused.
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  std::unique_ptr<Recordset> lines = PaymentsOfRange(run, sql, range, emptyText);
  if (!lines) {
    return;
  }
  report.FirstDay = range.StartDate;
  report.LastDay = range.EndDate;
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameChars);
  report.Multisite = run.Gateway.IsMultisite();
  // The two lookup sets are filled before the payment lines, just as LaunchISPayments loads the
  // claim hours first. Neither query takes the date range.
  report.adodsPaymentTypes.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kPaymentTypesSql)));
  report.adodsFunding.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kFundingSitesSql)));
  payments.SetRecordset(CloneReportRecordset(*lines));
  payments.SetSort(sort);
  OutputReport(run, *report.QuickRep1);
  report.CloseDataSets();
}

// State 36: sustainability payments, ordered by approval and then by date paid.
void LaunchSustainability(const TReportRun& run) {
  TSustainabilityReportForm report;
  LaunchFundedPayments(run, report, report.adodsSustain, kSustainabilitySql,
                       CommaJoin("CCBApprovalId", "DatePaid"),
                       "No Sustainability Assistance payments were received\r\nin the date "
                       "range selected.");
}

// State 37: the remittance lines, ordered like state 36 but with the clearing number as a last
// key, which separates payments of one approval made on the same day.
void LaunchRemittanceSummary(const TReportRun& run) {
  TRemittanceSummaryForm report;
  LaunchFundedPayments(run, report, report.adodsRemittances, kRemittanceSummarySql,
                       CommaJoin(CommaJoin("CCBApprovalId", "DatePaid"), "ClearingNumber"),
                       "No payments were received from CCMS in the date range selected.");
}

}  // namespace

// The numbers are the report states named in the comments above, and each ties a state to its
// launcher. States 36 and 37 have separate entries but end in the same LaunchFundedPayments.
void RegisterRemittanceLaunchers(TReportLaunchers& launchers) {
  launchers.Add(30, LaunchRemittances);
  launchers.Add(33, LaunchISPayments);
  launchers.Add(34, LaunchServiceLevelSCCB);
  launchers.Add(36, LaunchSustainability);
  launchers.Add(37, LaunchRemittanceSummary);
}

}  // namespace qb
