/*
 * Plays the CCMS side of an exchange against the service's own database. Settings in
 * ServerSettings choose whether it answers, refuses or times out, and also hold the counter that
 * ids are drawn from. Reach and Refusal decide whether a call gets through; the Answer methods
 * then move an enrolment or attendance record on and add a version to its history, while the error
 * methods record a refusal. The closing functions keep date-dependent current flags up to date,
 * for one approval or once a day for a whole service file.
 */
#include "dataserver/ccms_sim.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/attendance_versions.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kTimeoutText = 70730;
constexpr int kRefusedText = 70731;
constexpr int kNoLoginText = 70732;
constexpr int kBadModeText = 70733;

constexpr int64_t kDefaultDelayMs = 3000;
constexpr int64_t kRefusalCode = 1;
constexpr size_t kIdDigits = 9;
constexpr int64_t kSubmittedEnrolment = 1;
constexpr int64_t kActiveEnrolment = 2;
constexpr int64_t kSubmittedRecord = 1;
constexpr int64_t kAcceptedRecord = 2;
constexpr int64_t kProcessedRecord = 3;
constexpr int64_t kCCBEligible = 1;
constexpr int64_t kCCBPending = 3;

// Indexed by the numeric value of TCCMSMode in both directions, so the order here must follow the
// enumeration.
const char* const kModeNames[] = {"answer", "refuse", "timeout"};

// A missing row and a NULL value both come back as empty text, which callers take as not set and
// replace with their default.
std::string Setting(SqliteDb& db, const char* name) {
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(SettingValue, '') FROM ServerSettings WHERE SettingName = ?");
  s.Bind(1, std::string(name));
  return s.Step() ? s.Text(0) : std::string();
}

// Inserts or overwrites in one statement; the conflict clause needs SettingName to be unique in
// the table.
void PutSetting(SqliteDb& db, const char* name, const std::string& value) {
  db.Prepare(
        "INSERT INTO ServerSettings (SettingName, SettingValue) VALUES (?, ?) ON CONFLICT "
        "(SettingName) DO UPDATE SET SettingValue = excluded.SettingValue")
      .Bind(1, std::string(name))
      .Bind(2, value)
      .Run();
}

TCCMSMode ReadMode(SqliteDb& db) {
  const std::string text = Setting(db, "CCMSMode");
  return text.empty() ? TCCMSMode::Answer : ParseCCMSMode(text);
}

// Compares the operation name by content, not by pointer. An operation without a rule counts as
// Fault, so its refusals are thrown.
TCCMSRefusalKind RefusalKindOf(const char* operation) {
  for (const TCCMSRefusalRule& rule : kCCMSRefusals) {
    if (std::strcmp(rule.operation, operation) == 0) {
      return rule.kind;
    }
  }
  return TCCMSRefusalKind::Fault;
}

const char kKeyWhere[] = "ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND StartDate = ?4";

// Binds in the order of kKeyWhere, child first, and returns the statement so that callers can go
// on from ?5.
SqliteStatement& BindKey(SqliteStatement& s, const TCCMSEnrolKey& key) {
  return s.Bind(1, static_cast<int64_t>(key.ChildID))
      .Bind(2, static_cast<int64_t>(key.LocationID))
      .Bind(3, static_cast<int64_t>(key.CareType))
      .Bind(4, static_cast<int64_t>(key.StartDate));
}

}  // namespace

// The match is exact, including case; text that is no mode name is refused with an error rather
// than falling back to a default.
TCCMSMode ParseCCMSMode(const std::string& text) {
  for (size_t i = 0; i < std::size(kModeNames); ++i) {
    if (text == kModeNames[i]) {
      return static_cast<TCCMSMode>(i);
    }
  }
  throw EDataServerError(Format(LoadStr(kBadModeText), text));
}

void SetCCMSMode(SqliteDb& db, TCCMSMode mode) {
  PutSetting(db, "CCMSMode", kModeNames[static_cast<size_t>(mode)]);
}

void SetCCMSDelayMs(SqliteDb& db, int64_t ms) {
  PutSetting(db, "CCMSDelayMs", std::to_string(ms));
}

TCCMSSim::TCCMSSim(SqliteDb& db, const char* operation) : db_(db), operation_(operation) {}

// Returns at once unless the mode is Timeout. In that mode it blocks the calling thread for
// CCMSDelayMs, or 3000 ms when that is not set, and then throws, so control does not come back to
// the caller normally.
void TCCMSSim::Reach() {
  if (ReadMode(db_) != TCCMSMode::Timeout) {
    return;
  }
  const std::string delay = Setting(db_, "CCMSDelayMs");
  const int64_t ms = delay.empty() ? kDefaultDelayMs : std::stoll(delay);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  throw EDataServerError(LoadStr(kTimeoutText));
}

// Empty text means the call is accepted. A refusal is thrown for an operation of kind Fault and
// otherwise returned, leaving the caller to deal with it. The login is not looked at in Refuse
// mode, since the answer is settled already.
std::string TCCMSSim::Refusal(int32_t locationID, int32_t careType) {
  std::string refusal;
  if (ReadMode(db_) == TCCMSMode::Refuse) {
    refusal = LoadStr(kRefusedText);
  } else {
    SqliteStatement s = db_.Prepare(
        "SELECT IFNULL(CCMSLoginName, ''), IFNULL(CCMSPassword, '') FROM Funding WHERE "
        "LocationID = ? AND CareType = ?");
    s.Bind(1, static_cast<int64_t>(locationID)).Bind(2, static_cast<int64_t>(careType));
    // An approval without a Funding row is treated like one whose login name or password is blank.
    if (!s.Step() || s.Text(0).empty() || s.Text(1).empty()) {
      refusal = LoadStr(kNoLoginText);
    }
  }
  if (!refusal.empty() && RefusalKindOf(operation_) == TCCMSRefusalKind::Fault) {
    throw EDataServerError(refusal);
  }
  return refusal;
}

// One counter serves all prefixes, so a number used for an enrolment is not given to an attendance
// record as well. With "41" stored, the prefix "EN" gives "EN000000042" and leaves "42" behind.
std::string TCCMSSim::NextId(const char* prefix) {
  const std::string last = Setting(db_, "CCMSLastId");
  const int64_t next = (last.empty() ? 0 : std::stoll(last)) + 1;
  PutSetting(db_, "CCMSLastId", std::to_string(next));
  std::string digits = std::to_string(next);
  // Numbers longer than nine digits are left unpadded; without the test the unsigned subtraction
  // would wrap round to a huge count.
  digits.insert(0, digits.size() < kIdDigits ? kIdDigits - digits.size() : 0, '0');
  return prefix + digits;
}

// Builds a snapshot of the enrolment at the time updated: assessment figures, absences so far and
// the time its CCB status last changed. The lookups come before the delete and insert, since the
// previous version is one of their sources.
void TCCMSSim::AddEnrolmentHistory(const TCCMSEnrolKey& key, const char* action, int64_t status,
                                   int32_t updated) {
  SqliteDb& db = db_;
  int32_t day = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(updated, day, secs);
  double maxHours = 0;
  double pct = 0;
  int64_t ccbStatus = kCCBPending;
  {
    SqliteStatement s = db.Prepare(
        "SELECT IFNULL(MaxCCBHours, 0), IFNULL(Child1, 0) FROM Assessments WHERE ChildID = ?1 AND "
        "LocationID = ?2 AND CareType = ?3 AND StartDate <= ?4 ORDER BY StartDate DESC LIMIT 1");
    // The day of the update takes the place of the start date in the key, so ?4 picks the latest
    // assessment begun by that day. With none, hours and percentage stay 0 and the status stays
    // pending.
    BindKey(s, {key.LocationID, key.CareType, key.ChildID, day});
    if (s.Step()) {
      maxHours = s.Real(0);
      pct = s.Real(1);
      ccbStatus = kCCBEligible;
    }
  }
  int64_t absences = 0;
  {
    // Counts absences in weeks ending on or after the enrolment's start, leaving out cancelled
    // records. A sum without grouping yields a row even when nothing matches, so the result of
    // Step needs no test.
    SqliteStatement s = db.Prepare(
        "SELECT IFNULL(Sum(NumberofAbsences), 0) FROM AttendanceRecords WHERE ChildID = ?1 AND "
        "LocationID = ?2 AND CareType = ?3 AND WeekEnd >= ?4 AND Cancelled = 0");
    BindKey(s, key);
    s.Step();
    absences = s.Int(0);
  }
  int64_t ccbUpdated = updated;
  {
    SqliteStatement s = db.Prepare(std::string("SELECT IFNULL(CCBStatus, 0), "
                                               "IFNULL(CCBUpdatedLT, 0) FROM EnrolmentHistory "
                                               "WHERE ") +
                                   kKeyWhere + " ORDER BY UpdatedLT DESC LIMIT 1");
    BindKey(s, key);
    // While the CCB status is unchanged, the time it was set is carried over from the newest
    // version; a changed status or a first version takes the time of this update.
    if (s.Step() && s.Int(0) == ccbStatus) {
      ccbUpdated = s.Int(1);
    }
  }
  // Clears a version with the same key and time, so a second update at the same moment replaces it
  // instead of leaving two. This has to follow the lookup above, which may need that very row.
  SqliteStatement drop = db.Prepare(std::string("DELETE FROM EnrolmentHistory WHERE ") + kKeyWhere +
                                    " AND UpdatedLT = ?5");
  BindKey(drop, key).Bind(5, static_cast<int64_t>(updated)).Run();
  SqliteStatement add = db.Prepare(
      "INSERT INTO EnrolmentHistory (ChildID, LocationID, CareType, StartDate, UpdatedLT, "
      "ActionCode, Status, CCBStatus, MaxCCBHours, CCBPct, Absences, DeemedExitDate, "
      "CCBUpdatedLT, DeemedExit) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 0, ?12, 0)");
  // Parameter 12 fills CCBUpdatedLT, because DeemedExitDate before it is a literal 0 and takes no
  // parameter.
  BindKey(add, key)
      .Bind(5, static_cast<int64_t>(updated))
      .Bind(6, std::string(action))
      .Bind(7, status)
      .Bind(8, ccbStatus)
      .Bind(9, maxHours)
      .Bind(10, pct)
      .Bind(11, absences)
      .Bind(12, ccbUpdated)
      .Run();
}

// Does nothing for an enrolment that does not exist. A submitted one becomes active and gets an id
// if it has none; one in another status keeps its row unchanged. Either way a history version with
// action "Q" is added.
void TCCMSSim::AnswerEnrolment(const TCCMSEnrolKey& key, int32_t updated) {
  SqliteStatement s = db_.Prepare(std::string("SELECT IFNULL(Status, 0), "
                                              "IFNULL(FaCSIAEnrolmentID, '') FROM Enrolments "
                                              "WHERE ") +
                                  kKeyWhere);
  BindKey(s, key);
  if (!s.Step()) {
    return;
  }
  int64_t status = s.Int(0);
  std::string id = s.Text(1);
  if (status == kSubmittedEnrolment) {
    status = kActiveEnrolment;
    if (id.empty()) {
      id = NextId("EN");
    }
    SqliteStatement set = db_.Prepare(
        std::string("UPDATE Enrolments SET Status = ?5, FaCSIAEnrolmentID = ?6 WHERE ") +
        kKeyWhere);
    BindKey(set, key).Bind(5, status).Bind(6, id).Run();
  }
  AddEnrolmentHistory(key, "Q", status, updated);
}

// Moves a submitted or accepted record to processed and keeps other statuses. An id already
// assigned is kept, so answering a record again does not change its identity. An unknown record
// number is ignored.
void TCCMSSim::AnswerAttendance(int64_t recordNo, int32_t updated) {
  SqliteStatement s = db_.Prepare(
      "SELECT IFNULL(AttendanceStatus, 0), IFNULL(FaCSIAAttendanceId, ''), EXISTS (SELECT 1 FROM "
      "Enrolments AS E WHERE E.ChildID = R.ChildID AND E.LocationID = R.LocationID AND "
      "E.CareType = R.CareType AND E.Status = ?2 AND E.StartDate <= R.WeekEnd AND "
      "(IFNULL(E.EndDate, 0) = 0 OR E.EndDate >= R.WeekEnd - 6)) FROM AttendanceRecords AS R "
      "WHERE R.RecordNo = ?1");
  s.Bind(1, recordNo).Bind(2, kActiveEnrolment);
  if (!s.Step()) {
    return;
  }
  int64_t status = s.Int(0);
  std::string id = s.Text(1);
  // True if an active enrolment overlaps the week: for a week ending on day 1000 it must start by
  // 1000 and either be open-ended or end on 994 or later.
  const bool covered = s.Int(2) != 0;
  if (status == kSubmittedRecord || status == kAcceptedRecord) {
    status = kProcessedRecord;
  }
  if (id.empty()) {
    id = NextId("AT");
  }
  db_.Prepare(
         "UPDATE AttendanceRecords SET AttendanceStatus = ?, FaCSIAAttendanceId = ? WHERE "
         "RecordNo = ?")
      .Bind(1, status)
      .Bind(2, id)
      .Bind(3, recordNo)
      .Run();
  // The version carries the status just written to the record. Without a covering enrolment the
  // week is still processed, but its version is marked ineligible for CCB.
  TAttendanceVersion version;
  version.RecordNo = recordNo;
  version.Updated = updated;
  version.AttendanceStatus = status;
  version.CCBIneligible = !covered;
  AddAttendanceVersion(db_, version);
}

// Queues the message in CCMSOutbox, stamped with the server's time at this moment; the day it
// applies to travels separately in DateOfEffect.
void TCCMSSim::Announce(const TCCMSAnnouncement& message) {
  db_.Prepare(
         "INSERT INTO CCMSOutbox (LocationID, CareType, CCMSLT, SourceType, SourceId, "
         "MessageType, DateOfEffect, MessageText) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, static_cast<int64_t>(message.LocationID))
      .Bind(2, static_cast<int64_t>(message.CareType))
      .Bind(3, static_cast<int64_t>(ServerLongTime()))
      .Bind(4, message.SourceType)
      .Bind(5, message.SourceId)
      .Bind(6, message.MessageType)
      .Bind(7, static_cast<int64_t>(message.DateOfEffect))
      .Bind(8, message.Text)
      .Run();
}

// Takes jobType and enrolType as given and does not touch the enrolment itself. ReturnError holds
// the bare text, ReturnMessage the same text after the operation's name.
void TCCMSSim::AddEnrolmentError(const TCCMSEnrolKey& key, const char* jobType, int64_t enrolType,
                                 const std::string& error) {
  db_.Prepare(
         "INSERT INTO EnrolmentErrors (LocationID, CareType, ChildID, StartDate, CCMSTime, "
         "JobType, EnrolType, ReturnCode, ReturnError, ReturnMessage) VALUES (?, ?, ?, ?, ?, ?, ?, "
         "?, ?, ?)")
      .Bind(1, static_cast<int64_t>(key.LocationID))
      .Bind(2, static_cast<int64_t>(key.CareType))
      .Bind(3, static_cast<int64_t>(key.ChildID))
      .Bind(4, static_cast<int64_t>(key.StartDate))
      .Bind(5, ServerStoredDateTime())
      .Bind(6, std::string(jobType))
      .Bind(7, enrolType)
      .Bind(8, kRefusalCode)
      .Bind(9, error)
      .Bind(10, Format("%s: %s", operation_, error))
      .Run();
}

void TCCMSSim::AddAttendanceError(int64_t recordNo, const char* jobType, const std::string& error) {
  db_.Prepare(
         "INSERT INTO AttendanceErrors (RecordNo, CCMSTime, JobType, ReturnCode, ReturnError, "
         "ReturnMessage) VALUES (?, ?, ?, ?, ?, ?)")
      .Bind(1, recordNo)
      .Bind(2, ServerStoredDateTime())
      .Bind(3, std::string(jobType))
      .Bind(4, kRefusalCode)
      .Bind(5, error)
      .Bind(6, Format("%s: %s", operation_, error))
      .Run();
}

namespace {

// Every approval's flags when all is set.
void RefreshCurrent(SqliteDb& db, bool all, int32_t locationID, int32_t careType) {
  // Marks a person's accepted row with the latest DoE that is not after today and clears the rest.
  // With accepted rows on days 100, 200 and 300 and today 250, the row of day 200 is current. If
  // no accepted row has started yet, Max gives NULL and the flag falls to 0.
  db.Prepare(
        "UPDATE PersonnelUpdates SET IsCurrent = CASE WHEN Status = 'Accepted' AND DoE = (SELECT "
        "Max(U.DoE) FROM PersonnelUpdates AS U WHERE U.LocationID = PersonnelUpdates.LocationID "
        "AND U.CareType = PersonnelUpdates.CareType AND U.PersonID = PersonnelUpdates.PersonID "
        "AND U.Status = 'Accepted' AND U.DoE <= ?1) THEN 1 ELSE 0 END WHERE ?2 OR (LocationID = "
        "?3 AND CareType = ?4)")
      .Bind(1, static_cast<int64_t>(ServerDayNo()))
      .Bind(2, int64_t{all ? 1 : 0})
      .Bind(3, static_cast<int64_t>(locationID))
      .Bind(4, static_cast<int64_t>(careType))
      .Run();
}

}  // namespace

void RefreshCurrentPersonnel(SqliteDb& db, int32_t locationID, int32_t careType) {
  RefreshCurrent(db, false, locationID, careType);
}

// The passing of a day can change which rows are current without any write, hence a refresh on the
// first call of a day. The record of days lives in this process, so a restart leads to one more
// refresh.
void RefreshCurrentRowsDaily(SqliteDb& db) {
  // The day each service file was last brought up to date.
  static std::mutex mutex;
  static std::map<std::string, int32_t> days;
  const int32_t today = ServerDayNo();
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A file seen for the first time gets an entry of 0, which differs from today and so leads to
    // a refresh.
    int32_t& day = days[sqlite3_db_filename(db.Handle(), "main")];
    if (day == today) {
      return;
    }
    // Noted while the lock is held, so a second thread on the same file returns at once. The lock
    // is released before the updates, which keeps other service files from waiting on them.
    day = today;
  }
  // The location and care type are placeholders here, since the all flag makes the condition true
  // for each row.
  RefreshCurrent(db, true, 0, 0);
  SqliteStatement approvals = db.Prepare("SELECT LocationID, CareType FROM Funding");
  while (approvals.Step()) {
    RefreshCurrentServiceRows(db, static_cast<int32_t>(approvals.Int(0)),
                              static_cast<int32_t>(approvals.Int(1)));
  }
}

}  // namespace qb
