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
#include "shell/controls/date_range_dlg.h"
#include "shell/controls/template_dialog.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

// Runs the booking statistics from criteria to print. The launchers ask for a date range or a
// week, return silently when the user cancels, load rows through run.Gateway, fill a report form
// and pass its QuickRep1 to OutputReport. Most test for rows first and show a message instead of
// an empty report; the two week listings print regardless. Lists and names are locals that the
// forms reach by raw pointer, so they have to live until OutputReport returns.
// MakeHoursOfCareReport gets its days from the caller and is not in the launcher table.
constexpr int kUtilisationSessTypesSql = 71283;
constexpr int kSiteAbbrevsSql = 71286;
constexpr int kGradesSql = 71291;
constexpr int kGradeChars = 10;
// This text, kHoursOfCareSql and kAbsenceCountsSql are filled by Format with the first and then
// the last day, so their placeholders must keep that order.
constexpr int kChildrenAtSessionsSql = 71292;
constexpr int kSessTypeSitesSql = 71293;
constexpr int kHoursOfCareSql = 71294;
constexpr int kSessTypeNamesSql = 71295;
constexpr int kAbsenceCountsSql = 71296;
constexpr int kSiteNamesSql = 71280;

// Shared by the weekly summaries, the children at sessions and the hours of care, so a new wording
// shows in all of them.
constexpr const char* kNoBookingsText = "No bookings in period";

// State 7: places, sessions and present bookings per session type and site.
void LaunchSessionUtilisation(const TReportRun& run) {
  TDateRange range;
  // Passes the local clock's day as a whole number; the other range launchers here call the
  // overload without a day.
  if (!AskDateRange(run, static_cast<int32_t>(Today()), range)) {
    return;
  }
  TSessionUtilisationReportForm report(run.Gateway, range.StartDate, range.EndDate);
  // The rows go straight into the form's dataset and are tested there, so the form exists before
  // the empty check and the dataset is closed by hand when nothing prints.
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

// States 17 and 28: counts per week, session type, key and weekday.
template <class TForm>
void LaunchWeeklySummary(const TReportRun& run, TWeeklyCountsKey key) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  TWeeklyCountsList counts;
  LoadWeeklyCounts(run.Gateway, key, range.StartDate, range.EndDate, counts);
  if (counts.Empty()) {
    ShowNothingToReport(run, kNoBookingsText);
    return;
  }
  // Loaded only once there are counts to print. The form gets names.get(), so the pointer must
  // keep its owner in scope until the output is done.
  const std::unique_ptr<TIDNameList> names = LoadWeeklySessTypeNames(run.Gateway);
  // Any TForm used here needs the members Counts, SessTypeNames and ServiceName besides QuickRep1;
  // that is all the two weekly forms must share.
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

  // Carries values both ways: the items and the preset week go into the dialog, the chosen week
  // and session type come out. Its Items points at SessTypeNames of this same object, so a copy of
  // the struct would still point into the original.
  TSelectItemAndWeek Selection;
  TIDNameList SessTypeNames;
  TChildRecordList Children;
  TBookedInWeekList Booked;
};

// The week and session type asked for, then the week's bookings (not
// cancelled) in printing order; false when cancelled.
bool LoadWeekBookings(const TReportRun& run, TWeekBookings& week) {
  // The names come first because the dialog offers them as its choices; the same list later gives
  // the report its session type names.
  LoadWeekSessTypeNames(run.Gateway, week.SessTypeNames);
  week.Selection.Items = &week.SessTypeNames;
  week.Selection.WeekEnd = WeekEndingSunday(run.Gateway.ServerDate());
  if (!ShowSelectItemAndWeekDlg(run.Owner, TemplateFontSize(run.ScaleNum) > 10, run.Gateway,
                                week.Selection)) {
    return false;
  }
  // The children must be in before the bookings, since LoadBookedInWeek is given this list.
  // Nothing is loaded when the dialog is cancelled.
  LoadActiveChildRecords(run.Gateway, week.Children, 0);
  LoadBookedInWeek(run.Gateway, week.Selection.WeekEnd, week.Selection.SessTypeID, week.Children,
                   week.Booked);
  week.Booked.SetPrintOrder();
  // True means only that the user confirmed: a week without bookings also gets here and is
  // printed.
  return true;
}

// Copies no lists: the report points into week, so week must outlive it. Both callers declare week
// before the report, which makes the report go first at scope end.
void SetWeekBookings(TBookingsForWeekForm& report, TWeekBookings& week) {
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
    // Columns are read by position, child id then class, so the SQL text must keep that order. A
    // class name of 14 characters is cut to 10.
    grades.Add({rs->Fields()[0].AsInteger(), CutToChars(rs->Fields()[1].AsString(), kGradeChars)});
  }
  rs->Close();
  // The compare by child id is set once, after the last Add, and before the report gets the list.
  grades.SetCompare(TChildGradeList::CompareByChildID);
  TBookingsForWeekIncGradeForm report;
  SetWeekBookings(report, week);
  report.Grades = &grades;
  OutputReport(run, *report.QuickRep1);
}

// State 23: the children booked per session type in a date range.
void LaunchChildrenAtSessions(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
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
  // Counts the sites by walking the rows, so three rows add 3. The walk leaves the cursor at the
  // end, hence the MoveFirst before the recordset is cloned for the report.
  for (; !locations->Eof(); locations->MoveNext()) {
    ++report.Locations;
  }
  locations->MoveFirst();
  report.adodsLocations.SetRecordset(CloneReportRecordset(*locations));
  report.adodsSessTypes.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kSessTypeSitesSql)));
  // Hands on the rows already fetched for the empty check, so the bookings query is not run a
  // second time.
  report.adodsBookingCounts.SetRecordset(CloneReportRecordset(*bookings));
  OutputReport(run, *report.QuickRep1);
}

// State 31: the children with absences in a date range and their number.
void LaunchAbsenceCounts(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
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
  // ChildID comes last to give two children of the same name a fixed order.
  report.adodsAbsenceCounts.SetSort("LastName, FirstName, ChildID");
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

// Asks for nothing and uses the two days as given, both in the query and in the form's
// constructor, so the caller must have settled the range beforehand.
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
  // The site and session type lookups wait until the statistics are known to have rows, which
  // spares two queries when only the message is shown.
  report.adodsLocations.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kSiteNamesSql)));
  report.adodsSessionTypes.SetRecordset(
      GetReportRecordset(run.Gateway, LoadStr(kSessTypeNamesSql)));
  report.adodsBkgStats.SetRecordset(CloneReportRecordset(*stats));
  OutputReport(run, *report.QuickRep1);
}

void RegisterBookingStatsLaunchers(TReportLaunchers& launchers) {
  launchers.Add(7, LaunchSessionUtilisation);
  // The template needs its form and counting key fixed to fit the one-argument launcher, hence the
  // lambdas: attendance counts by BkgType, bookings (state 28) by Status.
  launchers.Add(17, [](const TReportRun& run) {
    LaunchWeeklySummary<TWeeklyAttendanceReportForm>(run, TWeeklyCountsKey::BkgType);
  });
  launchers.Add(28, [](const TReportRun& run) {
    LaunchWeeklySummary<TWeeklyBookingsReportForm>(run, TWeeklyCountsKey::Status);
  });
  launchers.Add(23, LaunchChildrenAtSessions);
  launchers.Add(25, LaunchBookingsForWeek);
  launchers.Add(31, LaunchAbsenceCounts);
  launchers.Add(43, LaunchBookingsForWeekIncGrade);
}

}  // namespace qb
