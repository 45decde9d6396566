#pragma once
// The work the service owes CCMS: one job per enrolment change, personnel
// update, attendance record, IS case claim or vacancies week, kept in the
// order they are listed and sent.

#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

enum TCCMSJobKind : int32_t {
  kEnrolmentJob = 0,
  kPersonnelUpdateJob = 1,
  kAttendanceJob = 2,
  kISCaseClaimJob = 3,
  kVacanciesJob = 4,
};

struct TCCMSJob {
  int32_t Kind = kEnrolmentJob;
  // A one-letter action code (at most two characters are kept).
  std::string JobType;
  int32_t LocationID = 0;
  int32_t CareType = 0;
  // ChildID (enrolments, attendance), PersonID (personnel), ISCaseDBID
  // (claims); 0 for vacancies.
  int32_t SubjectID = 0;
  // Enrolment start, date of effect or week end.
  int32_t JobDate = 0;
  int32_t RunAfter = 0;
  // Set once a send has handled the job.
  bool Done = false;
  // The outcome of sending and the row's image: 0 not sent, 1 done, 2
  // failed (an integer answer is kept as it comes).
  int32_t State = 0;
  // The enrolment's, record's or claim's status (0 for a new claim).
  int32_t Status = 0;
  int32_t RecordNo = 0;
  int32_t ISCaseClaimDBID = 0;
  int32_t ISPaymentTypeID = 0;

  void SetJobType(const std::string& code) { JobType = code.substr(0, 2); }
};

// The rank of the action within its kind, smaller first: enrolments and
// attendance U, Q, C, N, F, V; claims Q, C, N; any other code 0; personnel
// and vacancies have none.
int JobTypePrecedence(int32_t kind, const std::string& jobType);

// Kind, action rank, RunAfter, JobDate, LocationID, CareType, SubjectID.
int CompareCCMSJobs(const TCCMSJob* a, const TCCMSJob* b);

// Owns its jobs, in send order; equal jobs are all kept.
class TCCMSJobsList : public TSortedObjectList<TCCMSJob> {
 public:
  TCCMSJobsList() { SetCompare(CompareCCMSJobs); }
};

}  // namespace qb
