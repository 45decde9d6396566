/*
 * Defines the job order: seven keys are compared in turn and the first difference decides. State,
 * Status and Done aren't among them, so changing those leaves a job's place valid.
 */
#include "ccms/ccms_jobs.h"

#include <array>
#include <string_view>

namespace qb {

namespace {

int RankIn(std::string_view jobType, std::string_view order) {
  // A code that isn't exactly one character ranks 0, ahead of the listed ones. In "UQCNFV", "C" is
  // found at 2 and ranks 3.
  if (jobType.size() != 1) {
    return 0;
  }
  const size_t at = order.find(jobType.front());
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

template <class T>
int Compare(T a, T b) {
  // Comparing instead of subtracting can't overflow on integers far apart.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int JobTypePrecedence(int32_t kind, const std::string& jobType) {
  switch (kind) {
    case kEnrolmentJob:
    case kAttendanceJob:
      return RankIn(jobType, "UQCNFV");
    case kISCaseClaimJob:
      return RankIn(jobType, "QCN");
    default:
      return 0;
  }
}

int CompareCCMSJobs(const TCCMSJob* a, const TCCMSJob* b) {
  const std::array<int, 7> order = {
      Compare(a->Kind, b->Kind),
      Compare(JobTypePrecedence(a->Kind, a->JobType), JobTypePrecedence(b->Kind, b->JobType)),
      Compare(a->RunAfter, b->RunAfter),
      Compare(a->JobDate, b->JobDate),
      Compare(a->LocationID, b->LocationID),
      Compare(a->CareType, b->CareType),
      Compare(a->SubjectID, b->SubjectID)};
  for (int result : order) {
    if (result != 0) {
      return result;
    }
  }
  return 0;
}

}  // namespace qb
