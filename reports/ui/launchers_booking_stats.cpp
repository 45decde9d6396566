// The booking statistics of the reports page: session utilisation, the
// weekly attendance and bookings summaries, the children at sessions, the
// children booked in a week (also with their class), the hours of care
// (the page charges the families first) and the absence counts.

#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "reports/booked_in_week.h"
#include "reports/child_grade_list.h"
#include "reports/forms/absence_counts_report.h"
#include "reports/forms/bookings_for_week_report.h"
#include "reports/forms/children_at_sessions_report.h"
#include "reports/forms/hours_of_care_report.h"
#include "reports/forms/session_utilisation_report.h"
#include "reports/forms/weekly_attendance_report.h"
#include "reports/ui/booking_stats_reports.h"
#include "reports/ui/report_launchers.h"
#include "reports/ui/select_item_and_week_dlg.h"
#include "reports/weekly_counts.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/child_records.h"
#include "sessions/locations.h"
#include "sessions/sess_type_list.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/controls/template_dialog.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kUtilisationSessTypesSql = 71283;
constexpr int kAttendanceCountsSql = 71284;
constexpr int kBookingCountsSql = 71285;
constexpr int kSiteAbbrevsSql = 71286;
constexpr int kAbbrevNamesSql = 71287;
constexpr int kWeekBookingsSql = 71289;
constexpr int kWeekTypeBookingsSql = 71290;
constexpr int kGradesSql = 71291;
constexpr int kGradeChars = 10;
constexpr int kChildrenAtSessionsSql = 71292;
constexpr int kSessTypeSitesSql = 71293;
constexpr int kHoursOfCareSql = 71294;
constexpr int kSessTypeNamesSql = 71295;
constexpr int kAbsenceCountsSql = 71296;
constexpr int kSiteNamesSql = 71280;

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

// What the children booked in week reports print: the week, the session
// types' names and the week's children with their days.
struct TWeekBookings {
  explicit TWeekBookings(TVyDataModule& gateway) : Booked(gateway) {}

  TSelectItemAndWeek Selection;
  TIDNameList SessTypeNames;
  TChildRecordList Children;
  TBookedInWeekList Booked;
};

// The session types by site and id, named with their site on a service of
// two sites or more.
void LoadWeekSessTypeNames(TVyDataModule& gateway, TIDNameList& names) {
  TSessTypeList types;
  types.Load(gateway, false);
  types.SetCompare(TSessTypeList::CompareBySite);
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  const bool multisite = locations->CountLocations() >= 2;
  for (const TSessType* type : types) {
    names.Add(multisite ? locations->SiteAbbrev(type->LocationID) + " - " + type->SessionType
                        : type->SessionType,
              type->SessTypeID);
  }
}

// The week and session type asked for, then the week's bookings (not
// cancelled) in printing order; false when cancelled.
bool LoadWeekBookings(const TReportRun& run, TWeekBookings& week) {
  LoadWeekSessTypeNames(run.Gateway, week.SessTypeNames);
  week.Selection.Items = &week.SessTypeNames;
  week.Selection.WeekEnd = WeekEndingSunday(run.Gateway.ServerDate());
  if (!ShowSelectItemAndWeekDlg(run.Owner, TemplateFontSize(run.ScaleNum) > 10, run.Gateway,
                                week.Selection)) {
    return false;
  }
  LoadActiveChildRecords(run.Gateway, week.Children, 0);
  const int32_t weekEnd = week.Selection.WeekEnd;
  const std::string sql =
      week.Selection.SessTypeID == 0
          ? Format(LoadStr(kWeekBookingsSql), weekEnd - 6, weekEnd)
          : Format(LoadStr(kWeekTypeBookingsSql), weekEnd - 6, weekEnd, week.Selection.SessTypeID);
  std::unique_ptr<Recordset> rs = run.Gateway.GetRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) {
    week.Booked.AddBooking(rs->Fields()[2].AsInteger(), rs->Fields()[1].AsInteger(),
                           rs->Fields()[0].AsInteger(), week.Children);
  }
  rs->Close();
  week.Booked.SetPrintOrder();
  return true;
}

template <class TForm>
void SetWeekBookings(TForm& report, TWeekBookings& week) {
  report.WeekEnd = week.Selection.WeekEnd;
  report.SessTypeNames = &week.SessTypeNames;
  report.Bookings = &week.Booked;
}

// State 25: the children booked in a week, one page set per session type.
void LaunchBookingsForWeek(const TReportRun& run) {
  TWeekBookings week(run.Gateway);
  if (!LoadWeekBookings(run, week)) {
    return;
  }
  TBookingsForWeekForm report;
  SetWeekBookings(report, week);
  OutputReport(run, *report.QuickRep1);
}

// State 43: the same with each active child's class.
void LaunchBookingsForWeekIncGrade(const TReportRun& run) {
  TWeekBookings week(run.Gateway);
  if (!LoadWeekBookings(run, week)) {
    return;
  }
  TChildGradeList grades;
  std::unique_ptr<Recordset> rs = run.Gateway.GetRecordset(LoadStr(kGradesSql));
  for (; !rs->Eof(); rs->MoveNext()) {
    grades.Add({rs->Fields()[0].AsInteger(), CutToChars(rs->Fields()[1].AsString(), kGradeChars)});
  }
  rs->Close();
  grades.SetCompare(TChildGradeList::CompareByChildID);
  TBookingsForWeekIncGradeForm report;
  SetWeekBookings(report, week);
  report.Grades = &grades;
  OutputReport(run, *report.QuickRep1);
}

// State 23: the children booked per session type in a date range.
void LaunchChildrenAtSessions(const TReportRun& run) {
  TDateRange range;
  if (!AskRange(run, run.Gateway.ServerDate(), range)) {
    return;
  }
  std::unique_ptr<Recordset> bookings = run.Gateway.GetRecordset(
      Format(LoadStr(kChildrenAtSessionsSql), range.StartDate, range.EndDate));
  if (bookings->Eof()) {
    bookings->Close();
    ShowNothingToReport(run, kNoBookingsText);
    return;
  }
  TChildrenAtSessionsForm report(range.StartDate, range.EndDate);
  std::unique_ptr<Recordset> locations = run.Gateway.GetRecordset(LoadStr(kSiteAbbrevsSql));
  for (; !locations->Eof(); locations->MoveNext()) {
    ++report.Locations;
  }
  locations->MoveFirst();
  report.adodsLocations.SetRecordset(CloneReportRecordset(*locations));
  report.adodsSessTypes.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kSessTypeSitesSql)));
  report.adodsBookingCounts.SetRecordset(CloneReportRecordset(*bookings));
  OutputReport(run, *report.QuickRep1);
}

// State 31: the children with absences in a date range and their number.
void LaunchAbsenceCounts(const TReportRun& run) {
  TDateRange range;
  if (!AskRange(run, run.Gateway.ServerDate(), range)) {
    return;
  }
  std::unique_ptr<Recordset> counts =
      run.Gateway.GetRecordset(Format(LoadStr(kAbsenceCountsSql), range.StartDate, range.EndDate));
  if (counts->Eof()) {
    counts->Close();
    ShowNothingToReport(run, "No absences in entered period");
    return;
  }
  TAbsenceCountsReportForm report(range.StartDate, range.EndDate, run.Gateway.GetServiceName());
  report.adodsAbsenceCounts.SetRecordset(CloneReportRecordset(*counts));
  report.adodsAbsenceCounts.SetSort("LastName, FirstName, ChildID");
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

void MakeHoursOfCareReport(const TReportRun& run, int32_t firstDay, int32_t lastDay) {
  std::unique_ptr<Recordset> stats =
      run.Gateway.GetRecordset(Format(LoadStr(kHoursOfCareSql), firstDay, lastDay));
  if (stats->Eof()) {
    stats->Close();
    ShowNothingToReport(run, kNoBookingsText);
    return;
  }
  THoursOfCareReportForm report(firstDay, lastDay, run.Gateway.IsMultisite(),
                                run.Gateway.GetServiceName());
  report.adodsLocations.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kSiteNamesSql)));
  report.adodsSessionTypes.SetRecordset(
      GetReportRecordset(run.Gateway, LoadStr(kSessTypeNamesSql)));
  report.adodsBkgStats.SetRecordset(CloneReportRecordset(*stats));
  OutputReport(run, *report.QuickRep1);
}

void RegisterBookingStatsLaunchers(TReportLaunchers& launchers) {
  launchers.Add(7, LaunchSessionUtilisation);
  launchers.Add(17, [](const TReportRun& run) {
    LaunchWeeklySummary<TWeeklyAttendanceReportForm>(run, kAttendanceCountsSql);
  });
  launchers.Add(28, [](const TReportRun& run) {
    LaunchWeeklySummary<TWeeklyBookingsReportForm>(run, kBookingCountsSql);
  });
  launchers.Add(23, LaunchChildrenAtSessions);
  launchers.Add(25, LaunchBookingsForWeek);
  launchers.Add(31, LaunchAbsenceCounts);
  launchers.Add(43, LaunchBookingsForWeekIncGrade);
}

}  // namespace qb
