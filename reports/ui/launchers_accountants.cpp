// The accountants' reports of the reports page: the suggested postings and
// balances of an accounting period, the fee reductions not yet paid as at
// a day and the enrolment advances outstanding on a day.

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "core/code_tables.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "reports/accountants_period.h"
#include "reports/forms/enrolment_advances_report.h"
#include "reports/forms/postings_report.h"
#include "reports/forms/unpaid_att_recs_report.h"
#include "reports/ui/report_launchers.h"
#include "reports/ui/select_date_form.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;
constexpr int kUpperServiceNameMax = 51;
constexpr int kChildNamesSql = 71022;
constexpr int kAdvancesOutstandingSql = 71772;
constexpr int kOutstandingAdvancesSql = 71776;

// State 45: the period's postings and balances; the report always prints.
void LaunchAccountants(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  const TAccountantsPeriod period =
      LoadAccountantsPeriod(run.Gateway, range.StartDate, range.EndDate);
  TPostingsReportForm report;
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.Start = range.StartDate;
  report.End = range.EndDate;
  report.Groups = &period.Groups;
  report.Balances = &period.Balances;
  OutputReport(run, *report.QuickRep1);
}

// The day chosen in "Date for Report", preset to the server's date; 0 when
// cancelled.
int32_t AskReportDay(const TReportRun& run) {
  TSelectDateForm dlg(run.HostForm);
  dlg.SetDate(run.Gateway.ServerDate());
  return dlg.exec() == QDialog::Accepted ? dlg.Date : 0;
}

void WarnNothingToReport(const TReportRun& run, const std::string& text) {
  MessageBox(run.Owner, text, "Nothing to Report", MB_ICONWARNING);
}

// The children of the rows, each once, in ChildID order.
std::string ChildIDs(Recordset& rs) {
  TIntegerList ids;
  ids.SetSorted(true);
  ids.SetUnique(true);
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    ids.Add(rs.Fields()["ChildID"].AsInteger());
  }
  return ids.GetCommaText();
}

// State 44: the fee reductions applied but not yet paid as at the day.
void LaunchUnpaidFeeReductions(const TReportRun& run) {
  const int32_t day = AskReportDay(run);
  if (day == 0) {
    return;
  }
  std::unique_ptr<Recordset> unpaid = run.Gateway.GetUnpaidAttRecsAsAt(day);
  if (unpaid->Eof()) {
    unpaid->Close();
    WarnNothingToReport(run, Format("There are no unpaid fee reductions as at %s",
                                    FormatDateTime("d/mm/yyyy", day)));
    return;
  }
  const std::string children = ChildIDs(*unpaid);
  TUnpaidAttRecsReportForm report;
  report.AsAtDate = day;
  report.ServiceName = run.Gateway.GetServiceName();
  const std::unique_ptr<TLocations> locations = LoadLocations(run.Gateway);
  report.Locations = locations.get();
  report.adodsChildNames.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kChildNamesSql), children)));
  unpaid->MoveFirst();
  report.adodsUnpaidAttRecs.SetRecordset(CloneReportRecordset(*unpaid));
  report.adodsUnpaidAttRecs.SetSort(CommaJoin(CommaJoin("LocationID", "CareType"), "RecordNo"));
  OutputReport(run, *report.QuickRep1);
  report.CloseDataSets();
}

// State 39: the enrolment advances paid and not acquitted on the day.
void LaunchEnrolmentAdvances(const TReportRun& run) {
  const int32_t day = AskReportDay(run);
  if (day == 0) {
    return;
  }
  std::unique_ptr<Recordset> fundings =
      run.Gateway.GetRecordset(Format(LoadStr(kAdvancesOutstandingSql), day, day));
  if (fundings->Eof()) {
    WarnNothingToReport(
        run, Format("There were no unacquitted Enrolment Advances as at %s.", DayNoToText(day)));
    return;
  }
  TEnrolmentAdvancesReportForm report;
  report.ServiceName =
      CutToChars(QString::fromStdString(run.Gateway.GetServiceName()).toUpper().toStdString(),
                 kUpperServiceNameMax);
  report.AsAtDay = day;
  const std::unique_ptr<TLocations> locations = LoadLocations(run.Gateway);
  report.Locations = locations.get();
  report.adodsFunding.SetRecordset(CloneReportRecordset(*fundings));
  report.adodsAdvances.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kOutstandingAdvancesSql), day, day)));
  OutputReport(run, *report.QuickRep1);
  report.CloseDataSets();
}

}  // namespace

void RegisterAccountantsLaunchers(TReportLaunchers& launchers) {
  launchers.Add(39, LaunchEnrolmentAdvances);
  launchers.Add(44, LaunchUnpaidFeeReductions);
  launchers.Add(45, LaunchAccountants);
}

}  // namespace qb
