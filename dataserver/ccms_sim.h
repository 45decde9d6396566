#pragma once
// The simulated CCMS. CCMS itself is out of reach: the server answers as it
// would, deterministically, from the service's own tables. A per-service
// switch in ServerSettings, which the client's SQL cannot reach, makes it
// answer, refuse or time out:
//   CCMSMode     "answer" (the default), "refuse" or "timeout";
//   CCMSDelayMs  how long a timeout waits before the fault
//                "CCMS did not answer in time" (nothing is written);
//   CCMSLastId   the counter behind the ids CCMS hands out ("EN", "AT",
//                "EA" and nine digits).
// In refuse mode, and for an approval without a CCMS login name or
// password, CCMS refuses: each operation answers as its row of the refusal
// table says.
//
// Two extension points for the CCMS operations still to come:
//   kCCMSRefusals  one row per operation that reaches CCMS; an operation
//                  without a row faults on a refusal;
//   Announce       appends what CCMS would tell the service later (a
//                  message about an enrolment, a payment, a closure) to the
//                  outbox table CCMSOutbox, oldest first; retrieving
//                  messages moves the rows into CCMSMessages.

#include <cstdint>
#include <string>

namespace qb {

class SqliteDb;

enum class TCCMSMode { Answer, Refuse, Timeout };

// How an operation answers a refusal.
enum class TCCMSRefusalKind {
  // Its failure value (False; 2 for an integer status; 0 for an id) and a
  // row of its error table whose ReturnError names the refusal.
  ErrorRow,
  // A fault with the refusal's text; nothing written.
  Fault,
  // Its failure value (False); nothing written.
  Failed,
};

struct TCCMSRefusalRule {
  const char* operation;
  TCCMSRefusalKind kind;
};

inline constexpr TCCMSRefusalRule kCCMSRefusals[] = {
    {"QueryEnrolments", TCCMSRefusalKind::ErrorRow},
    {"UpdateEnrolment", TCCMSRefusalKind::ErrorRow},
    {"CreateAMEPEnrolment", TCCMSRefusalKind::ErrorRow},
    {"QueryAttendances", TCCMSRefusalKind::ErrorRow},
    {"CreateCPOFR", TCCMSRefusalKind::ErrorRow},
    {"QueryCPOFR", TCCMSRefusalKind::Fault},
    {"CancelCPOFR", TCCMSRefusalKind::Fault},
    // Its answer means "operating that week": a refusal cannot be told
    // from a closure, so it faults.
    {"IsOperational", TCCMSRefusalKind::Fault},
    // The messages tab does not read its answer: a False would hide the
    // refusal.
    {"RetrieveMessages", TCCMSRefusalKind::Fault},
    {"QueryCCBApproval", TCCMSRefusalKind::Failed},
    {"UpdateServiceDetails", TCCMSRefusalKind::Fault},
    // Their answers are a count of profiles sent and a new fee set's id.
    {"UpdateOperationalProfiles", TCCMSRefusalKind::Fault},
    {"UpdateFees", TCCMSRefusalKind::Fault},
    // The page's update keeps its error row, then faults with it.
    {"UpdateCareVacancies", TCCMSRefusalKind::ErrorRow},
    {"DoUpdateVacanciesJob", TCCMSRefusalKind::ErrorRow},
    {"UpdatePersonnel", TCCMSRefusalKind::ErrorRow},
    {"CreateISCaseClaim", TCCMSRefusalKind::ErrorRow},
    {"QueryISCaseClaimDBID", TCCMSRefusalKind::ErrorRow},
    {"QueryISCaseClaim", TCCMSRefusalKind::ErrorRow},
    {"CancelISCaseClaim", TCCMSRefusalKind::ErrorRow},
    {"QueryISCases", TCCMSRefusalKind::Failed},
    {"QueryISInnovativeCase", TCCMSRefusalKind::Failed},
    {"QueryISInnovativeCaseClaim", TCCMSRefusalKind::Failed},
    {"QueryRemittances", TCCMSRefusalKind::Fault},
    {"QueryPayments", TCCMSRefusalKind::Fault},
    {"CreateEnrolment", TCCMSRefusalKind::ErrorRow},
    {"FormaliseEnrolment", TCCMSRefusalKind::ErrorRow},
    {"CancelEnrolment", TCCMSRefusalKind::ErrorRow},
    {"DoQueryEnrolmentJob", TCCMSRefusalKind::ErrorRow},
    {"DoUpdateEnrolmentJob", TCCMSRefusalKind::ErrorRow},
    {"CreateAttendance", TCCMSRefusalKind::ErrorRow},
    {"DoQueryAttendanceJob", TCCMSRefusalKind::ErrorRow},
    {"CancelAttendance", TCCMSRefusalKind::ErrorRow},
};

// A week is named by the Sunday that ends it: refuses any other day
// (ops_ccms.cpp).
void RequireWeekEnd(int32_t weekEnd);
// Whether CCMS takes the approval to operate in the week ending on the
// Sunday (ops_ccms.cpp).
bool ApprovalOperates(SqliteDb& db, int32_t locationID, int32_t careType, int32_t weekEnd);

// "answer", "refuse" or "timeout"; anything else is refused.
TCCMSMode ParseCCMSMode(const std::string& text);
void SetCCMSMode(SqliteDb& db, TCCMSMode mode);
void SetCCMSDelayMs(SqliteDb& db, int64_t ms);

// An enrolment's key.
struct TCCMSEnrolKey {
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0;
};

// One message CCMS has for a funding approval.
struct TCCMSAnnouncement {
  int32_t LocationID = 0, CareType = 0;
  int64_t SourceType = 0;   // a CCMSMessageSources id
  std::string SourceId;     // CCMS's id of what the message is about
  int64_t MessageType = 0;  // a CCMSMessageTypes id
  int32_t DateOfEffect = 0;
  std::string Text;
};

class TCCMSSim {
 public:
  TCCMSSim(SqliteDb& db, const char* operation);

  // Reaches CCMS: in timeout mode waits and faults. Called before the
  // operation's transaction, so that nothing waits on it.
  void Reach();
  // The refusal's text when CCMS refuses a request for the approval (an
  // operation whose row says Fault faults with it instead); empty when CCMS
  // answers.
  std::string Refusal(int32_t locationID, int32_t careType);

  // The next id CCMS hands out, prefix and nine digits.
  std::string NextId(const char* prefix);

  // One history entry of the enrolment as CCMS reports it at that time
  // (long time): the status given, the child's latest CCB assessment of
  // that funding by then (its hours and first percentage; CCB eligible with
  // one, pending without), the absences of the child's attendance records
  // there since the start, and the time CCB last changed (this time when
  // the CCB status differs from the last entry's). An entry of the same
  // second is replaced.
  void AddEnrolmentHistory(const TCCMSEnrolKey& key, const char* action, int64_t status,
                           int32_t updated);

  // CCMS's answer about an enrolment at that time: a Submitted one is
  // Active, with a CCMS id when it has none, and a "Q" history entry is
  // added with the status it has then.
  void AnswerEnrolment(const TCCMSEnrolKey& key, int32_t updated);

  // CCMS's answer about an attendance record at that time: a Submitted or
  // Accepted record is Processed, it gets a CCMS id when it has none, and
  // the answer is stored as a version (CCB-ineligible when no Active
  // enrolment of the child at that funding covers the week).
  void AnswerAttendance(int64_t recordNo, int32_t updated);

  // Queues the message in CCMSOutbox, stamped with the server's time, for
  // the next retrieval of messages.
  void Announce(const TCCMSAnnouncement& message);

  // What CCMS holds about the approval when it is first asked, made from
  // the service's own data (ccms_sim_service_details.cpp): its ServiceDetails
  // row, its funded places per age group (ApprovalPlaces) and its
  // accreditation, each replacing what the approval had.
  void BuildServiceDetails(int32_t locationID, int32_t careType);

  void AddEnrolmentError(const TCCMSEnrolKey& key, const char* jobType, int64_t enrolType,
                         const std::string& error);
  void AddAttendanceError(int64_t recordNo, const char* jobType, const std::string& error);

 private:
  SqliteDb& db_;
  const char* operation_;
};

// The IsCurrent flags of the approval's personnel updates: per person, the
// accepted update with the latest date of effect on or before today is
// current, the others are not. Run after every write to them.
void RefreshCurrentPersonnel(SqliteDb& db, int32_t locationID, int32_t careType);
// The IsCurrent flags of the approval's operational profiles and fee sets:
// the accepted one with the latest date of effect on or before today is
// current, the others are not. A profile coming into force puts its pending
// name and address changes (NewServiceDetails) into ServiceDetails; an
// accepted fee set without an expiry date expires the day before the next
// accepted set in force takes effect. Run after every write to them.
void RefreshCurrentServiceRows(SqliteDb& db, int32_t locationID, int32_t careType);
// The ServiceDetails column that a pending detail (NewServiceDetails
// DetailID 1-11) changes; null for any other id.
const char* PendingDetailColumn(int64_t detailID);
// The same for every approval at the first call of each server day to the
// service file, so that an update dated today becomes current without a
// write.
void RefreshCurrentRowsDaily(SqliteDb& db);

}  // namespace qb
