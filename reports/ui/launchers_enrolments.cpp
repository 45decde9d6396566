// The enrolment listings of the CCMS branch of the reports page: the
// incomplete (type 0) and informal (type 2) enrolments with the details
// CCMS still needs, and the formal enrolments active on a chosen day.

#include <memory>
#include <string>

#include "core/code_tables.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/forms/enrolment_reports.h"
#include "reports/ui/report_launchers.h"
#include "reports/ui/select_date_form.h"
#include "server/vy_data_module.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kEnrolmentsOfTypeSql = 71173;
constexpr int kEnrolledChildrenSql = 71174;
constexpr int kSiteAbbrevsSql = 71286;
constexpr int kEnrolledParentsSql = 71176;
constexpr int kFormalEnrolmentsSql = 71177;

constexpr int kIncompleteEnrolType = 0;
constexpr int kInformalEnrolType = 2;

// The column's values, sorted, each once.
std::string DistinctIDs(Recordset& rs, const char* column) {
  TIntegerList ids;
  ids.SetSorted(true);
  ids.SetUnique(true);
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    ids.Add(rs.Fields()[column].AsInteger());
  }
  return ids.GetCommaText();
}

// States 15 and 24: the enrolments of the type with their children's and
// parents' details.
void LaunchEnrolmentsOfType(const TReportRun& run, int enrolType) {
  std::unique_ptr<Recordset> enrolments =
      run.Gateway.GetRecordset(Format(LoadStr(kEnrolmentsOfTypeSql), enrolType));
  if (enrolments->RecordCount() == 0) {
    ShowNothingToReport(run, enrolType == kInformalEnrolType
                                 ? "There are no Informal enrolments."
                                 : "There are no incomplete enrolments.");
    return;
  }
  std::unique_ptr<Recordset> children = run.Gateway.GetRecordset(
      Format(LoadStr(kEnrolledChildrenSql), DistinctIDs(*enrolments, "ChildID")));
  TIncompleteEnrolmentsReportForm report;
  if (enrolType == kInformalEnrolType) {
    report.QuickRep1->ReportTitle = "Informal Enrolments";
  }
  report.adodsLocations.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kSiteAbbrevsSql)));
  report.adodsParents.SetRecordset(GetReportRecordset(
      run.Gateway, Format(LoadStr(kEnrolledParentsSql), DistinctIDs(*children, "ParentID"))));
  report.adodsChildren.SetRecordset(CloneReportRecordset(*children));
  report.adodsIncompleteEnrolmts.SetRecordset(CloneReportRecordset(*enrolments));
  report.adodsIncompleteEnrolmts.SetSort(
      CommaJoin(CommaJoin(CommaJoin("StartDate", "ChildID"), "LocationID"), "CareType"));
  OutputReport(run, *report.QuickRep1);
  report.CloseDataSets();
}

// State 27: the formal enrolments active on the day chosen; an empty
// report prints.
void LaunchFormalEnrolments(const TReportRun& run) {
  TSelectDateForm dlg(run.Owner);
  dlg.SetDate(run.Gateway.ServerDate());
  if (dlg.exec() != QDialog::Accepted || dlg.Date == 0) {
    return;
  }
  TFormalEnrolmentsReport report(run.Gateway, dlg.Date);
  report.adodsEnrolmts.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kFormalEnrolmentsSql), dlg.Date, dlg.Date)));
  OutputReport(run, *report.QuickRep1);
  report.adodsEnrolmts.Close();
}

}  // namespace

void RegisterEnrolmentLaunchers(TReportLaunchers& launchers) {
  launchers.Add(15,
                [](const TReportRun& run) { LaunchEnrolmentsOfType(run, kIncompleteEnrolType); });
  launchers.Add(24, [](const TReportRun& run) { LaunchEnrolmentsOfType(run, kInformalEnrolType); });
  launchers.Add(27, LaunchFormalEnrolments);
}

}  // namespace qb
