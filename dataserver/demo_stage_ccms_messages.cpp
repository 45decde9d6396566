// Demo data, messages stage: what CCMS returned and sent. The CCMS Tasks
// page's error tabs find enrolment errors (one on the pending enrolment of
// the child without a CRN) and attendance errors (one on a submitted
// record, which the job list then queries); its messages tab finds twelve
// messages over every source and type, some actioned (two received in the
// same second as M10 and M9, one without comments, one of a type the code
// table lacks), and three announcements for two approvals wait in CCMS's
// outbox for "Get New Messages".

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"
#include "dataserver/server_clock.h"

namespace qb {

namespace {

// Fills the CCMS error, message and outbox tables of the demo database. Errors are copied from an
// enrolment or attendance record that a query finds among the rows already there, so an error
// whose query finds nothing is left out without failing. Messages and announcements are fixed
// lists dealt out over the funded approvals, which are read once and passed to both. Days count
// back from demo.today, so the data keeps the same age whenever the demo is built.
constexpr int32_t kHour = 3600;
// Values of AttendanceRecords.AttendanceStatus, bound as ?6 to choose the record that an error is
// attached to.
constexpr int64_t kSubmittedRecord = 1;
constexpr int64_t kProcessedRecord = 3;
// Not in CCMSMessageTypes.
constexpr int64_t kUnknownMessageType = 9;

struct DemoApproval {
  int64_t location = 0, careType = 0;
};

// The fixed order matters: callers pick approvals by position, so the same data must give the same
// first and second approval on each run. A NULL CareType fails the test as 0 does.
std::vector<DemoApproval> Approvals(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT LocationID, CareType FROM Funding WHERE CareType <> 0 ORDER BY LocationID, "
      "CareType");
  std::vector<DemoApproval> approvals;
  while (s.Step()) {
    approvals.push_back({s.Int(0), s.Int(1)});
  }
  return approvals;
}

// The first value of the query, or empty.
std::string FirstText(SqliteDb& db, const std::string& sql) {
  SqliteStatement s = db.Prepare(sql);
  // Step has to come first, as a column can be read only once there is a row. No row and a NULL
  // value both give the empty string.
  return s.Step() && !s.IsNull(0) ? s.Text(0) : std::string();
}

// Turns a day number and seconds after midnight into the stored text form; 16 * kHour + 5 * 60 is
// 57900, or 16:05.
std::string At(int32_t day, int32_t secs) {
  return StoredDateTime(DayNoToLongTime(day) + secs);
}

void AddEnrolmentErrors(DemoStageContext& demo) {
  // The new enrolment of the child without a CRN, an update and a query of
  // active ones.
  struct Error {
    // SQL text joined into the statement, not bound, so it may use only the aliases E and C of the
    // query below.
    const char* where;
    const char* jobType;
    int daysAgo;
    int64_t code;
    const char* error;
    const char* message;
  } const errors[] = {
      {"E.Status = 0 AND E.EnrolType <> 0 AND IFNULL(C.ChildCRN, '') = ''", "N", 1, 12,
       "CHILD_CRN_REQUIRED",
       "The child's Customer Reference Number must be supplied before an enrolment can be "
       "created. Record the CRN on the child's details and send the enrolment again."},
      {"E.Status = 2", "U", 3, 31, "END_DATE_BEFORE_LAST_ATTENDANCE",
       "The enrolment end date is earlier than the last attendance reported for the child."},
      {"E.Status = 2 AND E.EnrolType = 1", "Q", 3, 7, "SERVICE_UNAVAILABLE", nullptr},
  };
  // Each error takes its key from the matching enrolment with the highest ChildID. The first needs
  // an enrolment of status 0, which DemoCCMSTasksStage adds, so that stage should have run before.
  // The last two may land on the same enrolment, when the highest active one also has EnrolType 1.
  for (const Error& e : errors) {
    demo.db
        .Prepare(std::string("INSERT INTO EnrolmentErrors (LocationID, CareType, ChildID, "
                             "StartDate, CCMSTime, JobType, EnrolType, ReturnCode, ReturnError, "
                             "ReturnMessage) SELECT E.LocationID, E.CareType, E.ChildID, "
                             "E.StartDate, ?1, ?2, E.EnrolType, ?3, ?4, ?5 FROM Enrolments AS E "
                             "INNER JOIN Child AS C ON C.ChildID = E.ChildID WHERE ") +
                 e.where + " ORDER BY E.ChildID DESC LIMIT 1")
        .Bind(1, At(demo.today - e.daysAgo, 16 * kHour + 5 * 60))
        .Bind(2, std::string(e.jobType))
        .Bind(3, e.code)
        .Bind(4, std::string(e.error))
        .Bind(5, e.message ? std::string(e.message) : std::string())
        .Run();
  }
  // A missing message was bound as an empty string, and becomes NULL here. The update covers the
  // whole table, so empty messages stored earlier change too.
  demo.db.ExecScript("UPDATE EnrolmentErrors SET ReturnMessage = NULL WHERE ReturnMessage = '';");
}

void AddAttendanceErrors(DemoStageContext& demo) {
  struct Error {
    int64_t status;
    const char* jobType;
    int64_t code;
    const char* error;
    const char* message;
  } const errors[] = {
      {kSubmittedRecord, "N", 23, "ATTENDANCE_NOT_UNIQUE",
       "An attendance for this child, approval and week has already been submitted."},
      {kProcessedRecord, "C", 41, "CANCEL_AFTER_PAYMENT",
       "The attendance cannot be cancelled: CCB for the week has been paid."},
  };
  // The record chosen is the one of the latest week with that status, the lowest RecordNo winning
  // a tie; cancelled records and those of care type 0 are passed over.
  for (const Error& e : errors) {
    demo.db
        .Prepare(
            "INSERT INTO AttendanceErrors (RecordNo, CCMSTime, JobType, ReturnCode, ReturnError, "
            "ReturnMessage) SELECT RecordNo, ?1, ?2, ?3, ?4, ?5 FROM AttendanceRecords WHERE "
            "AttendanceStatus = ?6 AND Cancelled = 0 AND CareType <> 0 ORDER BY WeekEnd DESC, "
            "RecordNo LIMIT 1")
        .Bind(1, At(demo.today - 2, 9 * kHour + 40 * 60))
        .Bind(2, std::string(e.jobType))
        .Bind(3, e.code)
        .Bind(4, std::string(e.error))
        .Bind(5, std::string(e.message))
        .Bind(6, e.status)
        .Run();
  }
}

struct DemoMessage {
  const char* id;
  int daysAgo;
  int32_t secs;
  // Also the index into sourceIds in AddMessages, so it must stay from 1 to 5.
  int64_t source;
  int64_t type;
  bool actioned;
  const char* comments;
};

// Needs at least one approval, since the position of a message is taken modulo their number.
void AddMessages(DemoStageContext& demo, const std::vector<DemoApproval>& approvals) {
  // What each source names: the service's approval, an enrolment, an
  // attendance record, a payment and an IS case, as CCMS knows them.
  const std::string sourceIds[] = {
      "",
      FirstText(demo.db,
                "SELECT CCBApprovalId FROM Funding WHERE CareType <> 0 ORDER BY "
                "LocationID, CareType"),
      FirstText(demo.db,
                "SELECT FaCSIAEnrolmentID FROM Enrolments WHERE IFNULL("
                "FaCSIAEnrolmentID, '') <> '' ORDER BY ChildID"),
      FirstText(demo.db,
                "SELECT FaCSIAAttendanceId FROM AttendanceRecords WHERE IFNULL("
                "FaCSIAAttendanceId, '') <> '' ORDER BY WeekEnd DESC, RecordNo"),
      "PA000418273",
      FirstText(demo.db, "SELECT ISCaseId FROM ISCases ORDER BY ISCaseDBID"),
  };
  // M9 and M10 share 10 * kHour + 1234, or 10:20:34, so the time alone cannot order them, and as
  // text "M10" sorts before "M9".
  const DemoMessage messages[] = {
      {"M1", 40, 9 * kHour, 1, 1, true, "Your service's CCB approval details were updated."},
      {"M2", 35, 10 * kHour, 2, 1, true, "Enrolment confirmed by the parent."},
      {"M3", 30, 14 * kHour, 3, 2, true,
       "Attendance submitted after the reporting deadline; CCB may be delayed."},
      {"M4", 27, 8 * kHour, 4, 1, true, "CCB payment made to the service."},
      {"M5", 21, 11 * kHour, 5, 3, false,
       "The inclusion support case is due for review: confirm the carer timings."},
      {"M6", 18, 15 * kHour, 2, 3, false,
       "The parent has not confirmed the enrolment within 28 days."},
      {"M7", 14, 9 * kHour, 3, 4, false,
       "The attendance could not be processed: the enrolment had ended."},
      {"M8", 10, 13 * kHour, 1, 2, false, nullptr},
      {"M9", 6, 10 * kHour + 1234, 4, 2, false, "Payment adjusted for a cancelled attendance."},
      {"M10", 6, 10 * kHour + 1234, 2, 1, false, "Enrolment ended on the date reported."},
      {"M11", 3, 16 * kHour, 5, kUnknownMessageType, false, "Inclusion support claim received."},
      {"M12", 1, 12 * kHour, 1, 4, false,
       "Service details rejected: the opening hours overlap a closure."},
  };
  for (size_t i = 0; i < std::size(messages); ++i) {
    const DemoMessage& m = messages[i];
    // Deals the approvals out in turn: with two of them, M1 and M3 go to the first and M2 to the
    // second.
    const DemoApproval& approval = approvals[i % approvals.size()];
    const int32_t received = demo.today - m.daysAgo;
    // DateGenerated is the day before receipt. DateOfEffect is the Monday of the week of receipt,
    // or one or two weeks earlier. That choice draws once from demo.rng for each message, so
    // adding a message shifts the random draws that follow.
    demo.db
        .Prepare(
            "INSERT INTO CCMSMessages (MessageId, LocationID, CareType, Updated, SourceType, "
            "SourceId, MessageType, DateGenerated, DateOfEffect, Comments, Actioned) VALUES (?1, "
            "?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
        .Bind(1, std::string(m.id))
        .Bind(2, approval.location)
        .Bind(3, approval.careType)
        .Bind(4, At(received, m.secs))
        .Bind(5, m.source)
        .Bind(6, sourceIds[m.source])
        .Bind(7, m.type)
        .Bind(8, static_cast<int64_t>(received - 1))
        .Bind(9, static_cast<int64_t>(WeekStartMonday(received) - 7 * demo.rng.Below(3)))
        .Bind(10, m.comments ? std::string(m.comments) : std::string())
        .Bind(11, int64_t{m.actioned ? 1 : 0})
        .Run();
  }
  // Gives M8, which has no comments, a NULL in place of the empty string bound above.
  demo.db.ExecScript("UPDATE CCMSMessages SET Comments = NULL WHERE Comments = '';");
}

// Announced yesterday and today, not yet retrieved: two for the first
// approval, one for the second.
void AddUndeliveredAnnouncements(DemoStageContext& demo,
                                 const std::vector<DemoApproval>& approvals) {
  struct Announcement {
    size_t approval;
    int daysAgo;
    int64_t source, type;
    const char* text;
  } const announcements[] = {
      {0, 1, 2, 1, "A new enrolment was confirmed by the parent."},
      {0, 0, 4, 1, "CCB payment made to the service for last week."},
      {1, 0, 1, 2, "Please review the vacancies reported for next week."},
  };
  // DemoCCMSPaymentsStage deletes payment rows (source 4) from the outbox, but only those added
  // during its own run, so the payment announcement survives whichever stage runs first.
  for (const Announcement& a : announcements) {
    // With a single approval 1 % 1 is 0, so all three announcements go to it.
    const DemoApproval& approval = approvals[a.approval % approvals.size()];
    // SourceId is a literal '' among the placeholders, so parameter 5 is MessageType. CCMSLT takes
    // the time as a number, here 07:00, not the text that At makes.
    demo.db
        .Prepare(
            "INSERT INTO CCMSOutbox (LocationID, CareType, CCMSLT, SourceType, SourceId, "
            "MessageType, DateOfEffect, MessageText) VALUES (?, ?, ?, ?, '', ?, ?, ?)")
        .Bind(1, approval.location)
        .Bind(2, approval.careType)
        .Bind(3, static_cast<int64_t>(DayNoToLongTime(demo.today - a.daysAgo) + 7 * kHour))
        .Bind(4, a.source)
        .Bind(5, a.type)
        .Bind(6, static_cast<int64_t>(demo.today - a.daysAgo))
        .Bind(7, std::string(a.text))
        .Run();
  }
}

}  // namespace

void DemoCCMSMessagesStage(DemoStageContext& demo) {
  AddEnrolmentErrors(demo);
  AddAttendanceErrors(demo);
  const std::vector<DemoApproval> approvals = Approvals(demo.db);
  // The errors above need no approval and are kept, but both calls below would divide by zero on
  // an empty list.
  if (approvals.empty()) {
    return;
  }
  AddMessages(demo, approvals);
  AddUndeliveredAnnouncements(demo, approvals);
}

}  // namespace qb
