/*
 * Reads what the server holds about one approval's week: the saved vacancies, and one line of text
 * saying how reporting that week went. The saved week comes from one query for the week's own
 * values and a second for its days. The status is decided in steps, where a recorded error settles
 * it first, then the latest report, and otherwise the week counts as not reported.
 */
#include "ccms/vacancy_week_loads.h"

#include <optional>

#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr char kSavedWeekSql[] =
    "SELECT VacanciesUpdates.*\r\n"
    "FROM VacanciesUpdates\r\n"
    "WHERE (((VacanciesUpdates.LocationID)=%d) AND ((VacanciesUpdates.CareType)=%d) AND "
    "((VacanciesUpdates.WeekEnd)=%d));";
constexpr char kSavedDaysSql[] =
    "SELECT Vacancies.VacancyDate, Vacancies.Vacancy0_1, Vacancies.Vacancy2yo, "
    "Vacancies.Vacancy3up, Vacancies.VacancySchool, Vacancies.PermntVacancies, "
    "Vacancies.CasualVacancies, Vacancies.FullDay, Vacancies.HalfDay, Vacancies.OtherPeriod, "
    "Vacancies.NumberOfVacancies\r\n"
    "FROM Vacancies\r\n"
    "WHERE (((Vacancies.LocationID)=%d) AND ((Vacancies.CareType)=%d) AND "
    "((Vacancies.WeekEnd)=%d));";
// Because of GROUP BY, a week without errors yields no row at all, whereas a bare Max would yield
// one row holding null. ReadVacancyStatus relies on this and takes the arrival of a row as proof
// of an error.
constexpr char kLatestErrorSql[] =
    "SELECT VacanciesErrors.LocationID, VacanciesErrors.CareType, VacanciesErrors.WeekEnd, "
    "Max(VacanciesErrors.CCMSTime) AS MaxOfCCMSTime\r\n"
    "FROM VacanciesErrors\r\n"
    "GROUP BY VacanciesErrors.LocationID, VacanciesErrors.CareType, VacanciesErrors.WeekEnd\r\n"
    "HAVING (((VacanciesErrors.LocationID)=%d) AND ((VacanciesErrors.CareType)=%d) AND "
    "((VacanciesErrors.WeekEnd)=%d));";
constexpr char kApprovalIdSql[] =
    "SELECT Funding.CCBApprovalId\r\n"
    "FROM Funding\r\n"
    "WHERE (((Funding.LocationID)=%d) AND ((Funding.CareType)=%d));";
// The approval id is inserted as it stands, so it must already be a quoted SQL literal. As with
// the errors, no row means no report for that week.
constexpr char kLatestReportSql[] =
    "SELECT VacanciesReports.CCBApprovalId, VacanciesReports.WeekEnd, "
    "Max(VacanciesReports.TimeOfSubmission) AS MaxOfTimeOfSubmission\r\n"
    "FROM VacanciesReports\r\n"
    "GROUP BY VacanciesReports.CCBApprovalId, VacanciesReports.WeekEnd\r\n"
    "HAVING (((VacanciesReports.CCBApprovalId)=%s) AND ((VacanciesReports.WeekEnd)=%d));";
constexpr char kReportIdSql[] =
    "SELECT VacanciesReports.VacanciesReportId\r\n"
    "FROM VacanciesReports\r\n"
    "WHERE (((VacanciesReports.CCBApprovalId)=%s) AND ((VacanciesReports.WeekEnd)=%d) AND "
    "((VacanciesReports.TimeOfSubmission)=%s));";

constexpr char kErrorText[] = "ERROR REPORTING VACANCY ";
// The fixed text takes 24 of these characters, which leaves 23 for the time.
constexpr int kErrorStatusChars = 47;
constexpr char kReportedText[] = "SUCCESSFULLY REPORTED %s %s";
constexpr char kNotReportedText[] = "Vacancy Not Reported";

// Null counts as false here, as 0 in Number and as an empty string in Text, so the readers below
// need no null checks of their own for the fields they pass through these helpers.
bool Flag(const Field& field) {
  return !field.IsNull() && field.AsBoolean();
}

int32_t Number(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

std::string Text(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

}  // namespace

// The caller sets LocationID, CareType and WeekEnd in u, which select the rows. With no saved week
// it returns false and leaves u untouched. Days are appended without clearing the list first, so
// u.Vacancies should be empty on entry.
bool ReadSavedVacancies(TVyDataModule& gateway, TCareVacanciesUpdate& u) {
  bool found = false;
  ForEachRow(gateway, Format(kSavedWeekSql, u.LocationID, u.CareType, u.WeekEnd), [&](Fields& f) {
    found = true;
    u.Operational = Flag(f["Operational"]);
    // Set to a fixed value rather than read from the row, so whatever the caller had there is
    // replaced.
    u.IHC = false;
    u.TotalVacancies = Number(f["TotalVacancies"]);
    u.CareProv0_1 = Flag(f["CareProv0_1"]);
    u.CareProv2yo = Flag(f["CareProv2yo"]);
    u.CareProv3up = Flag(f["CareProv3up"]);
    u.CareProvSchool = Flag(f["CareProvSchool"]);
    u.PermntCare = Flag(f["PermntCare"]);
    u.CasualCare = Flag(f["CasualCare"]);
    u.FullDay = Flag(f["FullDay"]);
    u.HalfDay = Flag(f["HalfDay"]);
    u.OtherPeriod = Flag(f["OtherPeriod"]);
  });
  if (!found) {
    return false;
  }
  // The query sets no order, so a day is identified by its Date and not by its position in the
  // list.
  ForEachRow(gateway, Format(kSavedDaysSql, u.LocationID, u.CareType, u.WeekEnd), [&](Fields& f) {
    TVacancy day;
    day.Date = Number(f["VacancyDate"]);
    day.Vacancy0_1 = Flag(f["Vacancy0_1"]);
    day.Vacancy2yo = Flag(f["Vacancy2yo"]);
    day.Vacancy3up = Flag(f["Vacancy3up"]);
    day.VacancySchool = Flag(f["VacancySchool"]);
    day.PermntVacancies = Flag(f["PermntVacancies"]);
    day.CasualVacancies = Flag(f["CasualVacancies"]);
    day.FullDay = Flag(f["FullDay"]);
    day.HalfDay = Flag(f["HalfDay"]);
    day.OtherPeriod = Flag(f["OtherPeriod"]);
    day.NumberOfVacancies = Number(f["NumberOfVacancies"]);
    u.Vacancies.push_back(day);
  });
  return true;
}

TVacancyStatus ReadVacancyStatus(TVyDataModule& gateway, int32_t locationID, int32_t careType,
                                 int32_t weekEnd) {
  TVacancyStatus status;
  status.LocationID = locationID;
  status.CareType = careType;
  status.WeekEnd = weekEnd;
  ForEachRow(gateway, Format(kLatestErrorSql, locationID, careType, weekEnd), [&](Fields& f) {
    status.ResultKind = TVacancyStatus::rkError;
    status.StatusText =
        CutToChars(kErrorText + LongTimeToText(Number(f["MaxOfCCMSTime"])), kErrorStatusChars);
  });
  // ResultKind doubles as the mark that an error row was found, which requires a new
  // TVacancyStatus to start with another value. Reports are not looked up once an error exists,
  // and the two times are not compared.
  if (status.ResultKind == TVacancyStatus::rkError) {
    return status;
  }
  // Reports are recorded under the CCB approval id rather than location and care type, so the id
  // is first fetched from Funding.
  std::string approvalId;
  ForEachRow(gateway, Format(kApprovalIdSql, locationID, careType),
             [&](Fields& f) { approvalId = Text(f["CCBApprovalId"]); });
  const std::string approval = QuotedStr(approvalId);
  std::optional<TDateTime> submitted;
  ForEachRow(gateway, Format(kLatestReportSql, approval, weekEnd),
             [&](Fields& f) { submitted = f["MaxOfTimeOfSubmission"].AsDateTime(); });
  if (!submitted) {
    // ResultKind keeps its initial value here; the text alone is filled in.
    status.StatusText = kNotReportedText;
    return status;
  }
  std::string reportId;
  // The grouped query can give the latest time but not the id of the report sent then, so a second
  // query finds the row by that exact time. If several rows share it, the last one read supplies
  // the id.
  ForEachRow(gateway, Format(kReportIdSql, approval, weekEnd, AccessDateTimeLiteral(*submitted)),
             [&](Fields& f) { reportId = Text(f["VacanciesReportId"]); });
  status.ResultKind = TVacancyStatus::rkReported;
  status.StatusText = Format(kReportedText, reportId, DateTimeText12(*submitted));
  return status;
}

}  // namespace qb
