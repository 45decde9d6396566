#pragma once
// A job list with the lookup lists that name its rows. Each list is absent
// until built: the names of funding, statuses, payment types and IS cases
// only when some job exists, child names only with some enrolment or
// attendance job, personnel names only with some personnel-update job.

#include <memory>

#include "ccms/ccms_jobs.h"
#include "core/short_string_list.h"
#include "server/lookup_lists.h"
#include "sessions/locations.h"

namespace qb {

struct TCCMSJobsData {
  std::unique_ptr<TCCMSJobsList> Jobs;
  // "Last, First" by ChildID.
  std::unique_ptr<TIDNameList> ChildNames;
  // IS case ids by ISCaseDBID.
  std::unique_ptr<TIDNameList> ISCaseNames;
  std::unique_ptr<TLocations> Locations;
  std::unique_ptr<TIDNameList> EnrolmentStatusNames;
  std::unique_ptr<TIDNameList> AttendanceStatusNames;
  std::unique_ptr<TIDNameList> ISPaymentTypeNames;
  std::unique_ptr<TIDNameList> ISClaimStatusNames;
  // "First Last" with PersonID as data.
  std::unique_ptr<TShortStringList> PersonnelNames;
};

}  // namespace qb
