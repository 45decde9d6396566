// The CCMS tasks page's Send Now jobs of enrolments and attendance records.
// Only Send Now calls them, so a user locked out of the CCMS Tasks page is
// refused. Each is one transaction after CCMS was reached (a timeout writes
// nothing) and is idempotent: repeated once its effect is stored, as after
// a reply that was lost, it answers success and writes nothing. What CCMS
// rejects, and a CCMS refusal, answer the failure value with one
// EnrolmentErrors or AttendanceErrors row and leave the job pending; bad
// input (an unknown enrolment, job or record) is a fault that writes
// nothing. CCMS's decisions about enrolments and cancelled records are
// announced in its outbox.
//
// Enrolment jobs: the pending jobs of the key and code (and RunAfter) are
// Actioned, with a history entry, when the job's effect is stored.
//   CreateEnrolment      a Not Submitted enrolment becomes Submitted with a
//                        CCMS id ("EN"): 1; 2 for a child without a CRN or
//                        birth date, or beside an enrolment of the child at
//                        that funding that CCMS has (not cancelled) over
//                        the same dates.
//   FormaliseEnrolment   an Active informal enrolment becomes formal,
//                        formalised today; False for any other.
//   CancelEnrolment      a Submitted, Active or Suspended enrolment is
//                        Cancelled; False for any other.
//   DoQueryEnrolmentJob  the query rule of QueryEnrolments for the
//                        enrolment (a Submitted one becomes Active).
//   DoUpdateEnrolmentJob the job's UpdateFields (EndDate) applied; False for
//                        an Exited or Cancelled enrolment or an end before
//                        the start.
// Attendance jobs:
//   CreateAttendance     a record not yet submitted becomes Submitted with
//                        a CCMS id ("AT") and a version, and stamps the
//                        claim weeks of the child's IS bookings that week:
//                        1 (also for a record sent before); 2 without a
//                        Submitted or Active enrolment covering the week, or
//                        ATTENDANCE_NOT_UNIQUE beside another record of the
//                        child, funding and week that CCMS has.
//   DoQueryAttendanceJob Submitted or Accepted becomes Processed (the rule
//                        of QueryAttendances); a cancel sent (Query
//                        Required) is confirmed: Cancelled, and a record
//                        CCMS had processed is replaced
//                        (ReplaceAttendanceRecord). False for a record not
//                        submitted, nothing written.
//   CancelAttendance     a cancelled record that CCMS has (Submitted,
//                        Accepted, Processed, Cancel Pending, Reprocessed)
//                        becomes Query Required until CCMS confirms; False
//                        for any other.

#include <optional>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/attendance_versions.h"
#include "dataserver/billing_charges.h"
#include "dataserver/call_context.h"
#include "dataserver/ccms_rows.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/is_claim_weeks.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"

namespace qb {

namespace {

constexpr int kNoEnrolmentText = 70734;
constexpr int kEnrolmentEndedError = 70745;
constexpr int kEndBeforeStartError = 70748;
constexpr int kNoCRNError = 71560;
constexpr int kOverlapError = 71561;
constexpr int kNotInformalError = 71562;
constexpr int kNotCancellableError = 71563;
constexpr int kNoJobText = 71564;
constexpr int kNotCoveredError = 71565;
constexpr int kAttNotCancellableError = 71566;
constexpr int kRecordCancelledText = 71567;
constexpr int kCreatedNews = 71568;
constexpr int kFormalisedNews = 71569;
constexpr int kCancelledNews = 71570;
constexpr int kAttCancelledNews = 71571;

const char kNotUniqueError[] = "ATTENDANCE_NOT_UNIQUE";

constexpr int64_t kNotSubmitted = 0;
constexpr int64_t kSubmitted = 1;
constexpr int64_t kActive = 2;
constexpr int64_t kSuspended = 3;
constexpr int64_t kExited = 4;
constexpr int64_t kCancelled = 5;
constexpr int64_t kFormal = 1;
constexpr int64_t kInformal = 2;

constexpr int64_t kAttAccepted = 2;
constexpr int64_t kAttProcessed = 3;
constexpr int64_t kAttQueryRequired = 4;
constexpr int64_t kAttCancelled = 5;
constexpr int64_t kAttCancelPending = 6;
constexpr int64_t kAttReprocessed = 7;

// CCMSMessageSources and CCMSMessageTypes.
constexpr int64_t kEnrolmentSource = 2;
constexpr int64_t kAttendanceSource = 3;
constexpr int64_t kInformation = 1;

void RequireCCMSTasks(CallContext& ctx) {
  RequirePageNotLockedOut(ctx, "btnCCMSTasks", "CCMS Tasks");
}

TEnrolmentRow RequireEnrolment(SqliteDb& db, const TCCMSEnrolKey& key) {
  std::optional<TEnrolmentRow> row = ReadEnrolment(db, key);
  if (!row) {
    throw EDataServerError(Format(LoadStr(kNoEnrolmentText), key.ChildID, key.LocationID,
                                  key.CareType, DayNoToText(key.StartDate)));
  }
  return *row;
}

// The enrolment's jobs of that code (and RunAfter, when given): pending
// ones only, or all.
bool HasJob(SqliteDb& db, const TCCMSEnrolKey& key, const char* jobType,
            std::optional<int32_t> runAfter, bool pendingOnly) {
  SqliteStatement s =
      db.Prepare(std::string("SELECT 1 FROM EnrolmentJobs WHERE ") + kEnrolKeyWhere +
                 " AND JobType = ?5 AND (?6 = 0 OR RunAfter = ?7) AND (?8 = 0 OR Actioned = 0)");
  BindEnrolKey(s, key)
      .Bind(5, std::string(jobType))
      .Bind(6, int64_t{runAfter ? 1 : 0})
      .Bind(7, static_cast<int64_t>(runAfter.value_or(0)))
      .Bind(8, int64_t{pendingOnly ? 1 : 0});
  return s.Step();
}

// A job that runs after a day must exist, pending or done.
void RequireJob(SqliteDb& db, const TCCMSEnrolKey& key, const char* jobType, int32_t runAfter) {
  if (!HasJob(db, key, jobType, runAfter, false)) {
    throw EDataServerError(Format(LoadStr(kNoJobText), jobType, DayNoToText(runAfter)));
  }
}

void ActionJobs(SqliteDb& db, const TCCMSEnrolKey& key, const char* jobType,
                std::optional<int32_t> runAfter) {
  SqliteStatement s =
      db.Prepare(std::string("UPDATE EnrolmentJobs SET Actioned = 1 WHERE ") + kEnrolKeyWhere +
                 " AND JobType = ?5 AND (?6 = 0 OR RunAfter = ?7) AND Actioned = 0");
  BindEnrolKey(s, key)
      .Bind(5, std::string(jobType))
      .Bind(6, int64_t{runAfter ? 1 : 0})
      .Bind(7, static_cast<int64_t>(runAfter.value_or(0)))
      .Run();
}

void AnnounceEnrolment(TCCMSSim& sim, SqliteDb& db, const TCCMSEnrolKey& key, int textId) {
  SqliteStatement s = db.Prepare(
      std::string("SELECT IFNULL(FaCSIAEnrolmentID, '') FROM Enrolments WHERE ") + kEnrolKeyWhere);
  BindEnrolKey(s, key);
  s.Step();
  TCCMSAnnouncement news;
  news.LocationID = key.LocationID;
  news.CareType = key.CareType;
  news.SourceType = kEnrolmentSource;
  news.SourceId = s.Text(0);
  news.MessageType = kInformation;
  news.DateOfEffect = ServerDayNo();
  news.Text = Format(LoadStr(textId), news.SourceId);
  sim.Announce(news);
}

// The enrolment job's answer: a refusal, or else CCMS's rejection (a
// message-table id, 0 for none), goes to an error row and answers False;
// otherwise the effect is stored and the pending jobs are Actioned.
template <typename Apply>
bool RunEnrolmentJob(TCCMSSim& sim, SqliteDb& db, const TCCMSEnrolKey& key, const char* jobType,
                     std::optional<int32_t> runAfter, int64_t enrolType, int rejection,
                     Apply apply) {
  std::string error = sim.Refusal(key.LocationID, key.CareType);
  if (error.empty() && rejection != 0) {
    error = LoadStr(rejection);
  }
  if (!error.empty()) {
    sim.AddEnrolmentError(key, jobType, enrolType, error);
    return false;
  }
  apply();
  ActionJobs(db, key, jobType, runAfter);
  return true;
}

// Sets the enrolment's column to the value, 0 storing Null.
void SetEnrolment(SqliteDb& db, const TCCMSEnrolKey& key, const char* column, int64_t value) {
  SqliteStatement s = db.Prepare(
      Format("UPDATE Enrolments SET %s = NULLIF(?5, 0) WHERE %s", column, kEnrolKeyWhere));
  BindEnrolKey(s, key).Bind(5, value).Run();
}

// Whether the child has an enrolment at that funding, other than the key's,
// that CCMS has (not cancelled) over the dates from the start to the end
// (0: open).
bool Overlaps(SqliteDb& db, const TCCMSEnrolKey& key, int32_t endDate) {
  SqliteStatement s = db.Prepare(
      "SELECT 1 FROM Enrolments WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND "
      "StartDate <> ?4 AND IFNULL(Status, 0) NOT IN (?5, ?6) AND (?7 = 0 OR StartDate <= ?7) AND "
      "(IFNULL(EndDate, 0) = 0 OR EndDate >= ?4)");
  BindEnrolKey(s, key)
      .Bind(5, kNotSubmitted)
      .Bind(6, kCancelled)
      .Bind(7, static_cast<int64_t>(endDate));
  return s.Step();
}

bool ChildHasCRNAndBirthDate(SqliteDb& db, int32_t childID) {
  SqliteStatement s = db.Prepare(
      "SELECT 1 FROM Child WHERE ChildID = ? AND IFNULL(ChildCRN, '') <> '' AND "
      "IFNULL(Birthdate, 0) <> 0");
  s.Bind(1, static_cast<int64_t>(childID));
  return s.Step();
}

TCCMSEnrolKey KeyOf(const contracts::VyEnrolKey& k) {
  return {k.LocationID, k.CareType, k.ChildID, k.StartDate};
}

void RegisterEnrolmentJobs(OperationTable& table) {
  const auto& ccms = contracts::ICCMSServices::Get();

  table.Add(ccms.CreateEnrolment, [](CallContext& ctx, contracts::VyNewEnrolment& n) -> int32_t {
    RequireCCMSTasks(ctx);
    SqliteDb& db = ctx.Service().Db();
    const TCCMSEnrolKey key{n.LocationID, n.CareType, n.ChildID, n.StartDate};
    RequireEnrolment(db, key);
    TCCMSSim sim(db, "CreateEnrolment");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TEnrolmentRow e = RequireEnrolment(db, key);
    if (e.Status != kNotSubmitted) {
      return 1;
    }
    const int64_t enrolType = n.EnrolType != 0 ? n.EnrolType : e.EnrolType;
    const int32_t endDate = n.EndDate != 0 ? n.EndDate : e.EndDate;
    int rejection = 0;
    if (!ChildHasCRNAndBirthDate(db, key.ChildID)) {
      rejection = kNoCRNError;
    } else if (Overlaps(db, key, endDate)) {
      rejection = kOverlapError;
    }
    const bool created =
        RunEnrolmentJob(sim, db, key, "N", std::nullopt, enrolType, rejection, [&] {
          SqliteStatement set = db.Prepare(
              "UPDATE Enrolments SET Status = ?5, FaCSIAEnrolmentID = ?6, EnrolType = ?7, "
              "EndDate = NULLIF(?8, 0) WHERE " +
              std::string(kEnrolKeyWhere));
          BindEnrolKey(set, key)
              .Bind(5, kSubmitted)
              .Bind(6, sim.NextId("EN"))
              .Bind(7, enrolType)
              .Bind(8, static_cast<int64_t>(endDate))
              .Run();
          sim.AddEnrolmentHistory(key, "N", kSubmitted, ServerLongTime());
          AnnounceEnrolment(sim, db, key, kCreatedNews);
        });
    transaction.Commit();
    return created ? 1 : 2;
  });

  table.Add(ccms.FormaliseEnrolment, [](CallContext& ctx, contracts::VyEnrolKey& k) {
    RequireCCMSTasks(ctx);
    SqliteDb& db = ctx.Service().Db();
    const TCCMSEnrolKey key = KeyOf(k);
    RequireEnrolment(db, key);
    TCCMSSim sim(db, "FormaliseEnrolment");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TEnrolmentRow e = RequireEnrolment(db, key);
    if (e.EnrolType == kFormal && e.FormalisedDate != 0) {
      return true;
    }
    const int rejection = e.Status == kActive && e.EnrolType == kInformal ? 0 : kNotInformalError;
    const bool done = RunEnrolmentJob(sim, db, key, "F", std::nullopt, e.EnrolType, rejection, [&] {
      SetEnrolment(db, key, "EnrolType", kFormal);
      SetEnrolment(db, key, "FormalisedDate", ServerDayNo());
      sim.AddEnrolmentHistory(key, "F", e.Status, ServerLongTime());
      AnnounceEnrolment(sim, db, key, kFormalisedNews);
    });
    transaction.Commit();
    return done;
  });

  table.Add(ccms.CancelEnrolment, [](CallContext& ctx, contracts::VyEnrolKey& k) {
    RequireCCMSTasks(ctx);
    SqliteDb& db = ctx.Service().Db();
    const TCCMSEnrolKey key = KeyOf(k);
    RequireEnrolment(db, key);
    TCCMSSim sim(db, "CancelEnrolment");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TEnrolmentRow e = RequireEnrolment(db, key);
    if (e.Status == kCancelled) {
      return true;
    }
    const int rejection =
        e.Status >= kSubmitted && e.Status <= kSuspended ? 0 : kNotCancellableError;
    const bool done = RunEnrolmentJob(sim, db, key, "C", std::nullopt, e.EnrolType, rejection, [&] {
      SetEnrolment(db, key, "Status", kCancelled);
      sim.AddEnrolmentHistory(key, "C", kCancelled, ServerLongTime());
      AnnounceEnrolment(sim, db, key, kCancelledNews);
    });
    transaction.Commit();
    return done;
  });

  table.Add(ccms.DoQueryEnrolmentJob, [](CallContext& ctx, int32_t& locationID, int32_t& careType,
                                         int32_t& childID, int32_t& startDate, int32_t& runAfter) {
    RequireCCMSTasks(ctx);
    SqliteDb& db = ctx.Service().Db();
    const TCCMSEnrolKey key{locationID, careType, childID, startDate};
    const TEnrolmentRow e = RequireEnrolment(db, key);
    RequireJob(db, key, "Q", runAfter);
    TCCMSSim sim(db, "DoQueryEnrolmentJob");
    sim.Reach();
    SqliteTransaction transaction(db);
    if (!HasJob(db, key, "Q", runAfter, true)) {
      return true;
    }
    const bool done = RunEnrolmentJob(sim, db, key, "Q", runAfter, e.EnrolType, 0,
                                      [&] { sim.AnswerEnrolment(key, ServerLongTime()); });
    transaction.Commit();
    return done;
  });

  table.Add(ccms.DoUpdateEnrolmentJob, [](CallContext& ctx, int32_t& locationID, int32_t& careType,
                                          int32_t& childID, int32_t& startDate, int32_t& runAfter) {
    RequireCCMSTasks(ctx);
    SqliteDb& db = ctx.Service().Db();
    const TCCMSEnrolKey key{locationID, careType, childID, startDate};
    RequireEnrolment(db, key);
    RequireJob(db, key, "U", runAfter);
    TCCMSSim sim(db, "DoUpdateEnrolmentJob");
    sim.Reach();
    SqliteTransaction transaction(db);
    if (!HasJob(db, key, "U", runAfter, true)) {
      return true;
    }
    const TEnrolmentRow e = RequireEnrolment(db, key);
    SqliteStatement job =
        db.Prepare(std::string("SELECT IFNULL(UpdateFields, ''), IFNULL(EndDate, 0) FROM "
                               "EnrolmentJobs WHERE ") +
                   kEnrolKeyWhere + " AND JobType = 'U' AND RunAfter = ?5 AND Actioned = 0");
    BindEnrolKey(job, key).Bind(5, static_cast<int64_t>(runAfter));
    job.Step();
    const bool setsEnd = job.Text(0).find("EndDate") != std::string::npos;
    const auto endDate = static_cast<int32_t>(job.Int(1));
    int rejection = 0;
    if (e.Status == kExited || e.Status == kCancelled) {
      rejection = kEnrolmentEndedError;
    } else if (setsEnd && endDate != 0 && endDate < startDate) {
      rejection = kEndBeforeStartError;
    }
    const bool done = RunEnrolmentJob(sim, db, key, "U", runAfter, e.EnrolType, rejection, [&] {
      if (setsEnd) {
        SetEnrolment(db, key, "EndDate", endDate);
      }
      sim.AddEnrolmentHistory(key, "U", e.Status, ServerLongTime());
    });
    transaction.Commit();
    return done;
  });
}

// What CCMS rejects in a new record: no Submitted or Active enrolment of
// the child at that funding covers the week, or CCMS has another record of
// the child, funding and week (sent and not confirmed cancelled).
std::string NewRecordError(SqliteDb& db, const TAttRecord& r) {
  SqliteStatement covered = db.Prepare(
      "SELECT 1 FROM Enrolments WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND "
      "Status IN (?4, ?5) AND StartDate <= ?6 AND (IFNULL(EndDate, 0) = 0 OR EndDate >= ?6 - 6)");
  covered.Bind(1, static_cast<int64_t>(r.ChildID))
      .Bind(2, static_cast<int64_t>(r.LocationID))
      .Bind(3, static_cast<int64_t>(r.CareType))
      .Bind(4, kSubmitted)
      .Bind(5, kActive)
      .Bind(6, static_cast<int64_t>(r.WeekEnd));
  if (!covered.Step()) {
    return LoadStr(kNotCoveredError);
  }
  SqliteStatement other = db.Prepare(
      "SELECT 1 FROM AttendanceRecords WHERE ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 "
      "AND WeekEnd = ?4 AND RecordNo <> ?5 AND IFNULL(AttendanceStatus, 0) NOT IN (0, ?6)");
  other.Bind(1, static_cast<int64_t>(r.ChildID))
      .Bind(2, static_cast<int64_t>(r.LocationID))
      .Bind(3, static_cast<int64_t>(r.CareType))
      .Bind(4, static_cast<int64_t>(r.WeekEnd))
      .Bind(5, r.RecordNo)
      .Bind(6, kAttCancelled);
  return other.Step() ? std::string(kNotUniqueError) : std::string();
}

void SetRecordStatus(SqliteDb& db, int64_t recordNo, int64_t status, const std::string& id) {
  db.Prepare(
        "UPDATE AttendanceRecords SET AttendanceStatus = ?, FaCSIAAttendanceId = NULLIF(?, '') "
        "WHERE RecordNo = ?")
      .Bind(1, status)
      .Bind(2, id)
      .Bind(3, recordNo)
      .Run();
}

void AddVersion(SqliteDb& db, int64_t recordNo, int64_t status, int32_t cancellationReceived = 0) {
  TAttendanceVersion version;
  version.RecordNo = recordNo;
  version.Updated = ServerLongTime();
  version.AttendanceStatus = status;
  version.CancellationReceived = cancellationReceived;
  AddAttendanceVersion(db, version);
}

// The latest attendance stamp on the claim weeks of the IS cases the child
// was booked under that week at the record's funding.
void StampChildISWeeks(SqliteDb& db, const TAttRecord& r) {
  SqliteStatement s = db.Prepare(
      "SELECT DISTINCT B.ISCaseDBID FROM Bookings AS B INNER JOIN SessionTypes AS T ON "
      "T.SessTypeID = B.SessTypeID WHERE B.ChildID = ?1 AND T.LocationID = ?2 AND T.CareType = "
      "?3 AND B.SessionDate BETWEEN ?4 - 6 AND ?4 AND IFNULL(B.ISCaseDBID, 0) <> 0");
  s.Bind(1, static_cast<int64_t>(r.ChildID))
      .Bind(2, static_cast<int64_t>(r.LocationID))
      .Bind(3, static_cast<int64_t>(r.CareType))
      .Bind(4, static_cast<int64_t>(r.WeekEnd));
  std::vector<int32_t> cases;
  while (s.Step()) {
    cases.push_back(static_cast<int32_t>(s.Int(0)));
  }
  for (int32_t isCase : cases) {
    StampISClaimWeeks(db, isCase, r.WeekEnd, TISClaimWeekStamp::LatestAttRecLT, ServerLongTime());
  }
}

bool ProcessedOnce(SqliteDb& db, int64_t recordNo) {
  SqliteStatement s = db.Prepare(
      "SELECT 1 FROM AttendanceHistory WHERE RecordNo = ? AND AttendanceStatus IN (?, ?)");
  s.Bind(1, recordNo).Bind(2, kAttProcessed).Bind(3, kAttReprocessed);
  return s.Step();
}

void RegisterAttendanceJobs(OperationTable& table) {
  const auto& ccms = contracts::ICCMSServices::Get();

  table.Add(ccms.CreateAttendance, [](CallContext& ctx, int32_t& recordNo) -> int32_t {
    RequireCCMSTasks(ctx);
    SqliteDb& db = ctx.Service().Db();
    if (const TAttRecord r = RequireAttRecord(db, recordNo);
        r.Cancelled && r.Status == kNotSubmitted) {
      throw EDataServerError(Format(LoadStr(kRecordCancelledText), recordNo));
    }
    TCCMSSim sim(db, "CreateAttendance");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TAttRecord r = RequireAttRecord(db, recordNo);
    if (r.Status != kNotSubmitted) {
      return 1;
    }
    std::string error = sim.Refusal(r.LocationID, r.CareType);
    if (error.empty()) {
      error = NewRecordError(db, r);
    }
    if (!error.empty()) {
      sim.AddAttendanceError(r.RecordNo, "N", error);
      transaction.Commit();
      return 2;
    }
    SetRecordStatus(db, r.RecordNo, kSubmitted,
                    r.AttendanceId.empty() ? sim.NextId("AT") : r.AttendanceId);
    AddVersion(db, r.RecordNo, kSubmitted);
    StampChildISWeeks(db, r);
    transaction.Commit();
    return 1;
  });

  table.Add(ccms.DoQueryAttendanceJob, [](CallContext& ctx, int32_t& recordNo) {
    RequireCCMSTasks(ctx);
    SqliteDb& db = ctx.Service().Db();
    RequireAttRecord(db, recordNo);
    TCCMSSim sim(db, "DoQueryAttendanceJob");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TAttRecord r = RequireAttRecord(db, recordNo);
    if (r.Status == kNotSubmitted) {
      return false;
    }
    if (r.Status != kSubmitted && r.Status != kAttAccepted && r.Status != kAttQueryRequired) {
      return true;
    }
    if (const std::string refusal = sim.Refusal(r.LocationID, r.CareType); !refusal.empty()) {
      sim.AddAttendanceError(r.RecordNo, "Q", refusal);
      transaction.Commit();
      return false;
    }
    if (r.Status == kAttQueryRequired) {
      SetRecordStatus(db, r.RecordNo, kAttCancelled, r.AttendanceId);
      AddVersion(db, r.RecordNo, kAttCancelled, ServerLongTime());
      if (ProcessedOnce(db, r.RecordNo)) {
        ReplaceAttendanceRecord(db, r.RecordNo, ServerLongTime());
      }
      TCCMSAnnouncement news;
      news.LocationID = r.LocationID;
      news.CareType = r.CareType;
      news.SourceType = kAttendanceSource;
      news.SourceId = r.AttendanceId;
      news.MessageType = kInformation;
      news.DateOfEffect = r.WeekEnd;
      news.Text = Format(LoadStr(kAttCancelledNews), r.AttendanceId);
      sim.Announce(news);
    } else {
      sim.AnswerAttendance(r.RecordNo, ServerLongTime());
    }
    transaction.Commit();
    return true;
  });

  table.Add(ccms.CancelAttendance, [](CallContext& ctx, int32_t& recordNo) {
    RequireCCMSTasks(ctx);
    SqliteDb& db = ctx.Service().Db();
    RequireAttRecord(db, recordNo);
    TCCMSSim sim(db, "CancelAttendance");
    sim.Reach();
    SqliteTransaction transaction(db);
    const TAttRecord r = RequireAttRecord(db, recordNo);
    if (r.Cancelled && (r.Status == kAttQueryRequired || r.Status == kAttCancelled)) {
      return true;
    }
    const bool atCCMS = r.Status == kSubmitted || r.Status == kAttAccepted ||
                        r.Status == kAttProcessed || r.Status == kAttCancelPending ||
                        r.Status == kAttReprocessed;
    std::string error = sim.Refusal(r.LocationID, r.CareType);
    if (error.empty() && !(r.Cancelled && atCCMS)) {
      error = LoadStr(kAttNotCancellableError);
    }
    if (!error.empty()) {
      sim.AddAttendanceError(r.RecordNo, "C", error);
      transaction.Commit();
      return false;
    }
    SetRecordStatus(db, r.RecordNo, kAttQueryRequired, r.AttendanceId);
    AddVersion(db, r.RecordNo, kAttQueryRequired);
    transaction.Commit();
    return true;
  });
}

}  // namespace

void RegisterCCMSJobOperations(OperationTable& table) {
  RegisterEnrolmentJobs(table);
  RegisterAttendanceJobs(table);
}

}  // namespace qb
