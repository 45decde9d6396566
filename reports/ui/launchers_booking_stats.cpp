// The booking statistics of the reports page: session utilisation, the
// weekly attendance and bookings summaries.

#include <memory>
#include <string>

#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "reports/forms/session_utilisation_report.h"
#include "reports/forms/weekly_attendance_report.h"
#include "reports/ui/report_launchers.h"
#include "reports/weekly_counts.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kUtilisationSessTypesSql = 71283;
constexpr int kAttendanceCountsSql = 71284;
constexpr int kBookingCountsSql = 71285;
constexpr int kSiteAbbrevsSql = 71286;
constexpr int kAbbrevNamesSql = 71287;

constexpr const char* kNoBookingsText = "No bookings in period";

// The range asked for, both dates preset to the day; false when cancelled.
bool AskRange(const TReportRun& run, int32_t day, TDateRange& range) {
  range.StartDate = range.EndDate = day;
  return ShowDateRangeDlg(run.Owner, range, GatewayRecordsetSource(run.Gateway));
}

// State 7: places, sessions and present bookings per session type and site.
void LaunchSessionUtilisation(const TReportRun& run) {
  TDateRange range;
  if (!AskRange(run, static_cast<int32_t>(Today()), range)) {
    return;
  }
  TSessionUtilisationReportForm report(run.Gateway, range.StartDate, range.EndDate);
  report.adodsSessTypes.SetRecordset(
      GetReportRecordset(run.Gateway, LoadStr(kUtilisationSessTypesSql)));
  report.adodsSessTypes.SetSort("LocationID, SessTypeID");
  if (report.adodsSessTypes.IsEmpty()) {
    report.adodsSessTypes.Close();
    ShowNothingToReport(run, "No records match the date range entered.");
    return;
  }
  OutputReport(run, *report.QuickRep1);
  report.adodsSessTypes.Close();
}

// The session types' short names; with two sites or more each carries its
// site's abbreviation ("LOC1-ASC").
std::unique_ptr<TIDNameList> LoadWeeklySessTypeNames(TVyDataModule& gateway) {
  TIDNameList sites;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(LoadStr(kSiteAbbrevsSql));
  for (; !rs->Eof(); rs->MoveNext()) {
    const int32_t locationID = rs->Fields()[0].AsInteger();
    const Field& abbrev = rs->Fields()[1];
    sites.Add(abbrev.IsNull() ? Format("LOC%d", locationID) : abbrev.AsString(), locationID);
  }
  rs->Close();
  auto names = std::make_unique<TIDNameList>();
  rs = gateway.GetRecordset(LoadStr(kAbbrevNamesSql));
  for (; !rs->Eof(); rs->MoveNext()) {
    std::string name = rs->Fields()[1].AsString();
    if (sites.Count() > 1) {
      name = Format("%s-%s", LookupNameByID(sites, rs->Fields()[2].AsInteger(), ""), name);
    }
    names->Add(std::move(name), rs->Fields()[0].AsInteger());
  }
  rs->Close();
  return names;
}

// States 17 and 28: counts per week, session type, key and weekday.
template <class TForm>
void LaunchWeeklySummary(const TReportRun& run, int countsSql) {
  TDateRange range;
  if (!AskRange(run, run.Gateway.ServerDate(), range)) {
    return;
  }
  TWeeklyCountsList counts;
  std::unique_ptr<Recordset> rs =
      run.Gateway.GetRecordset(Format(LoadStr(countsSql), range.StartDate, range.EndDate));
  for (; !rs->Eof(); rs->MoveNext()) {
    AddWeeklyCount(counts, rs->Fields()[0].AsInteger(), rs->Fields()[1].AsInteger(),
                   rs->Fields()[3].AsInteger(), rs->Fields()[2].AsInteger());
  }
  rs->Close();
  if (counts.Empty()) {
    ShowNothingToReport(run, kNoBookingsText);
    return;
  }
  const std::unique_ptr<TIDNameList> names = LoadWeeklySessTypeNames(run.Gateway);
  TForm report;
  report.Counts = &counts;
  report.SessTypeNames = names.get();
  report.ServiceName = run.Gateway.GetServiceName();
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

void RegisterBookingStatsLaunchers(TReportLaunchers& launchers) {
  launchers.Add(7, LaunchSessionUtilisation);
  launchers.Add(17, [](const TReportRun& run) {
    LaunchWeeklySummary<TWeeklyAttendanceReportForm>(run, kAttendanceCountsSql);
  });
  launchers.Add(28, [](const TReportRun& run) {
    LaunchWeeklySummary<TWeeklyBookingsReportForm>(run, kBookingCountsSql);
  });
}

}  // namespace qb
