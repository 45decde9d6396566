// Vacancy reports: a funding approval's vacancies for a week, as the Vacancy
// Reports page enters them or as Send Now works them out from the bookings,
// reported to CCMS (the simulation of ccms_sim.h). Each call is one
// transaction, run after CCMS was reached (a timeout writes nothing).
//
// The vacancy path, shared by both: the week's VacanciesUpdates row and its
// Vacancies days are replaced by the update; then CCMS rejects a day below
// zero vacancies, a day outside the week, or an approval reported
// operational in a week it does not operate (ApprovalOperates), with a
// VacanciesErrors row; otherwise a VacanciesReports row ("VR" and nine
// digits, submitted now) records the report, unless the week's last outcome
// was a report of the same content, when nothing more is written.

#include <algorithm>
#include <string>
#include <vector>

#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "dataserver/vacancy_path.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"

namespace qb {

namespace {

constexpr int kNoApprovalText = 70640;
// What CCMS answers when it rejects a week's vacancies.
constexpr int kNegativeDayError = 71170;
constexpr int kDayOutsideWeekError = 71171;
constexpr int kNotOperatingError = 71172;

constexpr int64_t kRejected = 1;
constexpr int32_t kReported = 1;
constexpr int32_t kFailed = 2;
// Care types 1-3 take school children; long day and occasional care the
// younger age groups.
constexpr int32_t kLongDayCare = 4;
constexpr int32_t kFullDaySecs = 8 * 3600;
constexpr int32_t kHalfDaySecs = 6 * 3600;

using TUpdate = contracts::VyCareVacanciesUpdate;
using TDay = contracts::VyVacancy;

const char kWeekWhere[] = "LocationID = ?1 AND CareType = ?2 AND WeekEnd = ?3";
const char kWeekColumns[] =
    "Operational, TotalVacancies, CareProv0_1, CareProv2yo, CareProv3up, CareProvSchool, "
    "PermntCare, CasualCare, FullDay, HalfDay, OtherPeriod";
const char kDayColumns[] =
    "VacancyDate, Vacancy0_1, Vacancy2yo, Vacancy3up, VacancySchool, PermntVacancies, "
    "CasualVacancies, FullDay, HalfDay, OtherPeriod, NumberOfVacancies";

SqliteStatement& BindWeek(SqliteStatement& s, const TUpdate& u) {
  return s.Bind(1, static_cast<int64_t>(u.LocationID))
      .Bind(2, static_cast<int64_t>(u.CareType))
      .Bind(3, static_cast<int64_t>(u.WeekEnd));
}

int64_t Flag(bool value) {
  return value ? 1 : 0;
}

// The week as stored, as one text: what a report's content is compared by.
std::string StoredWeek(SqliteDb& db, const TUpdate& u) {
  std::string text;
  for (const std::string& sql :
       {Format("SELECT %s FROM VacanciesUpdates WHERE %s", kWeekColumns, kWeekWhere),
        Format("SELECT %s FROM Vacancies WHERE %s ORDER BY VacancyDate", kDayColumns,
               kWeekWhere)}) {
    SqliteStatement s = db.Prepare(sql);
    BindWeek(s, u);
    while (s.Step()) {
      for (int c = 0; c < s.ColumnCount(); ++c) {
        text += (s.IsNull(c) ? std::string() : s.Text(c)) + "|";
      }
      text += ";";
    }
  }
  return text;
}

void StoreWeek(SqliteDb& db, const TUpdate& u) {
  for (const char* table : {"VacanciesUpdates", "Vacancies"}) {
    SqliteStatement drop = db.Prepare(Format("DELETE FROM %s WHERE %s", table, kWeekWhere));
    BindWeek(drop, u).Run();
  }
  SqliteStatement week = db.Prepare(
      Format("INSERT INTO VacanciesUpdates (LocationID, CareType, WeekEnd, %s) VALUES (?1, ?2, "
             "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
             kWeekColumns));
  BindWeek(week, u)
      .Bind(4, Flag(u.Operational))
      .Bind(5, static_cast<int64_t>(u.TotalVacancies))
      .Bind(6, Flag(u.CareProv0_1))
      .Bind(7, Flag(u.CareProv2yo))
      .Bind(8, Flag(u.CareProv3up))
      .Bind(9, Flag(u.CareProvSchool))
      .Bind(10, Flag(u.PermntCare))
      .Bind(11, Flag(u.CasualCare))
      .Bind(12, Flag(u.FullDay))
      .Bind(13, Flag(u.HalfDay))
      .Bind(14, Flag(u.OtherPeriod))
      .Run();
  SqliteStatement day = db.Prepare(
      Format("INSERT INTO Vacancies (LocationID, CareType, WeekEnd, %s) VALUES (?1, ?2, ?3, ?4, "
             "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
             kDayColumns));
  for (const TDay& d : u.Vacancies) {
    day.Reset();
    BindWeek(day, u)
        .Bind(4, static_cast<int64_t>(d.Date))
        .Bind(5, Flag(d.Vacancy0_1))
        .Bind(6, Flag(d.Vacancy2yo))
        .Bind(7, Flag(d.Vacancy3up))
        .Bind(8, Flag(d.VacancySchool))
        .Bind(9, Flag(d.PermntVacancies))
        .Bind(10, Flag(d.CasualVacancies))
        .Bind(11, Flag(d.FullDay))
        .Bind(12, Flag(d.HalfDay))
        .Bind(13, Flag(d.OtherPeriod))
        .Bind(14, static_cast<int64_t>(d.NumberOfVacancies))
        .Run();
  }
}

// What CCMS rejects in the week's content; empty when it takes it.
std::string Rejection(SqliteDb& db, const TUpdate& u) {
  for (const TDay& d : u.Vacancies) {
    if (d.NumberOfVacancies < 0) {
      return LoadStr(kNegativeDayError);
    }
    if (d.Date < u.WeekEnd - 6 || d.Date > u.WeekEnd) {
      return LoadStr(kDayOutsideWeekError);
    }
  }
  if (u.Operational && !ApprovalOperates(db, u.LocationID, u.CareType, u.WeekEnd)) {
    return LoadStr(kNotOperatingError);
  }
  return {};
}

std::string ApprovalIdOf(SqliteDb& db, int32_t locationID, int32_t careType) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(CCBApprovalId, '') FROM Funding WHERE LocationID = ? AND CareType = ? AND "
      "CareType <> 0");
  s.Bind(1, static_cast<int64_t>(locationID)).Bind(2, static_cast<int64_t>(careType));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoApprovalText), locationID, careType));
  }
  return s.Text(0);
}

// Whether the week's latest outcome at CCMS is a report: one was submitted
// and no error came after it.
bool LastOutcomeIsReport(SqliteDb& db, const TUpdate& u, const std::string& approvalId) {
  SqliteStatement s = db.Prepare(
      "SELECT Max(strftime('%s', TimeOfSubmission)) - 946684800 FROM VacanciesReports WHERE "
      "CCBApprovalId = ?4 AND WeekEnd = ?3");
  BindWeek(s, u).Bind(4, approvalId);
  if (!s.Step() || s.IsNull(0)) {
    return false;
  }
  const int64_t reported = s.Int(0);
  SqliteStatement errors = db.Prepare(std::string("SELECT 1 FROM VacanciesErrors WHERE ") +
                                      kWeekWhere + " AND CCMSTime >= ?4");
  BindWeek(errors, u).Bind(4, reported);
  return !errors.Step();
}

void AddError(SqliteDb& db, const TUpdate& u, const char* operation, const std::string& error) {
  db.Prepare(
        "INSERT INTO VacanciesErrors (LocationID, CareType, WeekEnd, CCMSTime, ReturnCode, "
        "ReturnError, ReturnMessage) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
      .Bind(1, static_cast<int64_t>(u.LocationID))
      .Bind(2, static_cast<int64_t>(u.CareType))
      .Bind(3, static_cast<int64_t>(u.WeekEnd))
      .Bind(4, static_cast<int64_t>(ServerLongTime()))
      .Bind(5, kRejected)
      .Bind(6, error)
      .Bind(7, Format("%s: %s", operation, error))
      .Run();
}

// The vacancy path; the rejection's text, empty when CCMS took the week.
std::string ReportWeek(TCCMSSim& sim, SqliteDb& db, const TUpdate& u, const char* operation) {
  const std::string approvalId = ApprovalIdOf(db, u.LocationID, u.CareType);
  const std::string before = StoredWeek(db, u);
  StoreWeek(db, u);
  const std::string error = Rejection(db, u);
  if (!error.empty()) {
    AddError(db, u, operation, error);
    return error;
  }
  if (StoredWeek(db, u) != before || !LastOutcomeIsReport(db, u, approvalId)) {
    db.Prepare(
          "INSERT INTO VacanciesReports (CCBApprovalId, WeekEnd, TimeOfSubmission, "
          "VacanciesReportId) VALUES (?, ?, ?, ?)")
        .Bind(1, approvalId)
        .Bind(2, static_cast<int64_t>(u.WeekEnd))
        .Bind(3, ServerStoredDateTime())
        .Bind(4, sim.NextId("VR"))
        .Run();
  }
  return {};
}

void SetLengthFlag(int64_t secs, bool& fullDay, bool& halfDay, bool& otherPeriod) {
  if (secs >= kFullDaySecs) {
    fullDay = true;
  } else if (secs < kHalfDaySecs) {
    halfDay = true;
  } else {
    otherPeriod = true;
  }
}

}  // namespace

TUpdate VacanciesOfWeek(SqliteDb& db, int32_t locationID, int32_t careType, int32_t weekEnd) {
  TUpdate u;
  u.LocationID = locationID;
  u.CareType = careType;
  u.WeekEnd = weekEnd;
  u.Operational = ApprovalOperates(db, locationID, careType, weekEnd);
  if (!u.Operational) {
    return u;
  }
  const bool school = careType < kLongDayCare;
  u.CareProvSchool = school;
  u.CareProv0_1 = u.CareProv2yo = u.CareProv3up = !school;
  u.PermntCare = u.CasualCare = true;
  SqliteStatement s = db.Prepare(
      "SELECT S.SessionDate, IFNULL(T.EndTime, 0) - IFNULL(T.StartTime, 0), IFNULL(F.Places, 0) "
      "- (SELECT Count(*) FROM Bookings AS B INNER JOIN SessionTypes AS O ON O.SessTypeID = "
      "B.SessTypeID WHERE B.SessionDate = S.SessionDate AND B.Status = 1 AND O.LocationID = "
      "T.LocationID AND O.CareType = T.CareType) FROM Sessions AS S INNER JOIN SessionTypes AS T "
      "ON T.SessTypeID = S.SessTypeID INNER JOIN Funding AS F ON F.LocationID = T.LocationID AND "
      "F.CareType = T.CareType WHERE T.LocationID = ?1 AND T.CareType = ?2 AND S.SessionDate "
      "BETWEEN ?3 - 6 AND ?3 ORDER BY S.SessionDate");
  s.Bind(1, static_cast<int64_t>(locationID))
      .Bind(2, static_cast<int64_t>(careType))
      .Bind(3, static_cast<int64_t>(weekEnd));
  std::vector<TDay> days;
  while (s.Step()) {
    const auto date = static_cast<int32_t>(s.Int(0));
    if (days.empty() || days.back().Date != date) {
      TDay day;
      day.Date = date;
      day.NumberOfVacancies = static_cast<int32_t>(std::max<int64_t>(0, s.Int(2)));
      days.push_back(day);
    }
    TDay& day = days.back();
    SetLengthFlag(s.Int(1), day.FullDay, day.HalfDay, day.OtherPeriod);
    SetLengthFlag(s.Int(1), u.FullDay, u.HalfDay, u.OtherPeriod);
  }
  for (TDay& day : days) {
    if (day.NumberOfVacancies > 0) {
      day.VacancySchool = school;
      day.Vacancy0_1 = day.Vacancy2yo = day.Vacancy3up = !school;
      day.PermntVacancies = day.CasualVacancies = true;
      u.TotalVacancies += day.NumberOfVacancies;
      u.Vacancies.push_back(day);
    }
  }
  return u;
}

std::string ReportVacancies(SqliteDb& db, const TUpdate& update) {
  TCCMSSim sim(db, "DoUpdateVacanciesJob");
  return ReportWeek(sim, db, update, "DoUpdateVacanciesJob");
}

void RegisterVacancyOperations(OperationTable& table) {
  const contracts::ICCMSServices& ccms = contracts::ICCMSServices::Get();

  // The week's vacancies as the Vacancy Reports page entered them, through
  // the vacancy path. What CCMS rejects, and a CCMS refusal, keep their
  // VacanciesErrors row and fault with its error, so that the page shows no
  // success. Refused, nothing written: a user locked out of the page, an
  // unknown approval, a week end that is not a Sunday; a CCMS timeout.
  table.Add(ccms.UpdateCareVacancies, [](CallContext& ctx, TUpdate& update) {
    RequirePageNotLockedOut(ctx, "btnVacancies", "Vacancy Reports");
    RequireWeekEnd(update.WeekEnd);
    SqliteDb& db = ctx.Service().Db();
    ApprovalIdOf(db, update.LocationID, update.CareType);
    TCCMSSim sim(db, "UpdateCareVacancies");
    sim.Reach();
    SqliteTransaction transaction(db);
    std::string error = sim.Refusal(update.LocationID, update.CareType);
    if (error.empty()) {
      error = ReportWeek(sim, db, update, "UpdateCareVacancies");
    } else {
      AddError(db, update, "UpdateCareVacancies", error);
    }
    transaction.Commit();
    if (!error.empty()) {
      throw EDataServerError(error);
    }
  });

  // Send Now's vacancies job: the week worked out from the approval's
  // sessions and bookings (VacanciesOfWeek), through the vacancy path.
  // 1 when reported (also when the same week was reported before, writing
  // nothing more); 2 with a VacanciesErrors row when CCMS rejects it or
  // refuses. Refused, nothing written: a user locked out of CCMS Tasks, an
  // unknown approval, a week end that is not a Sunday; a CCMS timeout.
  table.Add(ccms.DoUpdateVacanciesJob,
            [](CallContext& ctx, int32_t& locationID, int32_t& careType, int32_t& weekEnd) {
              RequirePageNotLockedOut(ctx, "btnCCMSTasks", "CCMS Tasks");
              RequireWeekEnd(weekEnd);
              SqliteDb& db = ctx.Service().Db();
              ApprovalIdOf(db, locationID, careType);
              TCCMSSim sim(db, "DoUpdateVacanciesJob");
              sim.Reach();
              SqliteTransaction transaction(db);
              const TUpdate update = VacanciesOfWeek(db, locationID, careType, weekEnd);
              std::string error = sim.Refusal(locationID, careType);
              if (error.empty()) {
                error = ReportWeek(sim, db, update, "DoUpdateVacanciesJob");
              } else {
                AddError(db, update, "DoUpdateVacanciesJob", error);
              }
              transaction.Commit();
              return error.empty() ? kReported : kFailed;
            });
}

}  // namespace qb
