/*
 * Builds the cell texts of a job row from the job's fields and the loaded lookup lists.
 * CCMSJobText picks the column, and its helpers choose by Kind how SubjectID and Status are to be
 * read. Nothing is loaded or changed here, and each list pointer is tested before use, so a row
 * can be drawn while lists are absent.
 */
#include "ccms/ccms_job_texts.h"

#include "ccms/ccms_jobs_data.h"
#include "core/day_numbers.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr size_t kISCaseIdChars = 15;
constexpr size_t kPaymentTypeChars = 30;
const char kNone[] = " - ";

struct TActionName {
  int32_t Kind;
  const char* JobType;
  const char* Caption;
};

const TActionName kActionNames[] = {
    {kEnrolmentJob, "C", "Cancel Enrolment"},       {kEnrolmentJob, "F", "Formalise Enrolment"},
    {kEnrolmentJob, "N", "Create Enrolment"},       {kEnrolmentJob, "Q", "Query Enrolment"},
    {kEnrolmentJob, "U", "Update Enrolment"},       {kAttendanceJob, "C", "Cancel Attendance"},
    {kAttendanceJob, "N", "Create Attendance"},     {kAttendanceJob, "Q", "Query Attendance"},
    {kISCaseClaimJob, "C", "Cancel IS Case Claim"}, {kISCaseClaimJob, "N", "Create IS Case Claim"},
    {kISCaseClaimJob, "Q", "Query IS Case Claim"},
};

// An id of 0 means no subject and gives an empty text without a lookup.
std::string NameOf(const std::unique_ptr<TIDNameList>& list, int32_t id) {
  return list && id != 0 ? LookupNameByID(*list, id, "") : std::string();
}

// Unlike in NameOf, 0 goes to the lookup too.
std::string StatusOf(const std::unique_ptr<TIDNameList>& list, int32_t status) {
  return list ? LookupNameOrUnspecified(*list, status) : std::string();
}

std::string SubjectName(const TCCMSJob& job, const TCCMSJobsData& data) {
  switch (job.Kind) {
    case kVacanciesJob:
      return kNone;
    case kISCaseClaimJob:
      // The two names are cut separately, so the text is at most 15 + 3 + 30 = 48 bytes. With both
      // names empty it comes out the same as kNone.
      return NameOf(data.ISCaseNames, job.SubjectID).substr(0, kISCaseIdChars) + " - " +
             NameOf(data.ISPaymentTypeNames, job.ISPaymentTypeID).substr(0, kPaymentTypeChars);
    case kEnrolmentJob:
    case kAttendanceJob:
      return NameOf(data.ChildNames, job.SubjectID);
    default:
      return data.PersonnelNames ? data.PersonnelNames->StringOfData(job.SubjectID) : std::string();
  }
}

std::string CurrentStatus(const TCCMSJob& job, const TCCMSJobsData& data) {
  switch (job.Kind) {
    case kEnrolmentJob:
      return StatusOf(data.EnrolmentStatusNames, job.Status);
    case kAttendanceJob:
      return StatusOf(data.AttendanceStatusNames, job.Status);
    case kISCaseClaimJob:
      // Status 0 shows the dash without a lookup; a non-zero status with an absent list gives an
      // empty cell instead.
      return job.Status != 0 ? StatusOf(data.ISClaimStatusNames, job.Status) : kNone;
    default:
      return kNone;
  }
}

}  // namespace

std::string CCMSJobAction(const TCCMSJob& job) {
  // The table is tried first, so the switch below sees only pairs it lacks. An attendance job with
  // "F", for example, matches no entry and gives Attendance Job "F".
  for (const TActionName& name : kActionNames) {
    if (name.Kind == job.Kind && job.JobType == name.JobType) {
      return name.Caption;
    }
  }
  switch (job.Kind) {
    case kEnrolmentJob:
      return Format("Enrolment Job \"%s\"", job.JobType);
    case kAttendanceJob:
      return Format("Attendance Job \"%s\"", job.JobType);
    case kISCaseClaimJob:
      return Format("IS Case Claim Job \"%s\"", job.JobType);
    case kVacanciesJob:
      return "Update Vacancies";
    default:
      return "Update Personnel";
  }
}

std::string CCMSJobText(const TCCMSJob& job, const TCCMSJobsData& data, TCCMSJobColumn column) {
  switch (column) {
    case kActionColumn:
      return CCMSJobAction(job);
    case kFundingColumn:
      return data.Locations ? data.Locations->CareTypeLabel(job.LocationID, job.CareType) : "";
    case kDateColumn:
      return DayNoToText(job.JobDate);
    case kNameColumn:
      return SubjectName(job, data);
    case kStatusColumn:
      return CurrentStatus(job, data);
  }
  // Reached only when column holds a value outside the enumerators, which all return above.
  return {};
}

}  // namespace qb
