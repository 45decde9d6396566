/*
 * Maps a job's Kind and JobType letter to one gateway call and reduces the answer to a state
 * number. SendCCMSJob chooses by kind; enrolment, attendance and claim jobs then go to a helper
 * that tests the letter and copies job fields into the key or record the call takes. The job
 * itself is only read, so the caller has to store the returned state.
 */
#include "ccms/ccms_job_sender.h"

#include <functional>

#include "ccms/ccms_jobs.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "server/enrolment_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int32_t kDone = 1;
constexpr int32_t kFailed = 2;
constexpr int32_t kFaceToFace = 1;

int32_t Outcome(bool succeeded) {
  return succeeded ? kDone : kFailed;
}

// A query's outcome is done whatever it answers or raises.
int32_t Query(const std::function<void()>& call) {
  // Exceptions derived from std::exception end here; anything else thrown still passes to the
  // caller.
  try {
    call();
  } catch (const std::exception&) {
  }
  return kDone;
}

// The running total enrolmentErrors goes up only when a call made here gives 2. A letter with no
// branch returns the job's earlier State uncounted, so a job already at 2 isn't counted again.
int32_t SendEnrolmentJob(TVyDataModule& gateway, const TCCMSJob& job, int32_t& enrolmentErrors) {
  const TEnrolmentKey key{job.LocationID, job.CareType, job.SubjectID, job.JobDate};
  int32_t state = job.State;
  if (job.JobType == "C") {
    state = Outcome(gateway.CancelEnrolment(key));
  } else if (job.JobType == "F") {
    state = Outcome(gateway.FormaliseEnrolment(key));
  } else if (job.JobType == "N") {
    TNewEnrolmentRec rec;
    rec.LocationID = job.LocationID;
    rec.CareType = job.CareType;
    rec.ChildID = job.SubjectID;
    rec.StartDate = job.JobDate;
    // CreateEnrolment answers a state number itself, so it isn't run through Outcome; integers
    // other than 2 come back uncounted.
    state = gateway.CreateEnrolment(rec);
    enrolmentErrors += state == kFailed ? 1 : 0;
    return state;
  } else if (job.JobType == "Q") {
    return Query([&] {
      gateway.DoQueryEnrolmentJob(job.LocationID, job.CareType, job.SubjectID, job.JobDate,
                                  job.RunAfter);
    });
  } else if (job.JobType == "U") {
    state = Outcome(gateway.DoUpdateEnrolmentJob(job.LocationID, job.CareType, job.SubjectID,
                                                 job.JobDate, job.RunAfter));
  } else {
    return state;
  }
  enrolmentErrors += state == kFailed ? 1 : 0;
  return state;
}

// Failures here don't touch enrolmentErrors. CreateAttendance's integer becomes the state as it
// is, while a cancellation's answer goes through Outcome.
int32_t SendAttendanceJob(TVyDataModule& gateway, const TCCMSJob& job) {
  if (job.JobType == "C") {
    return Outcome(gateway.CancelAttendance(job.RecordNo));
  }
  if (job.JobType == "N") {
    return gateway.CreateAttendance(job.RecordNo);
  }
  if (job.JobType == "Q") {
    return Query([&] { gateway.DoQueryAttendanceJob(job.RecordNo); });
  }
  return job.State;
}

int32_t SendClaimJob(TVyDataModule& gateway, const TCCMSJob& job) {
  if (job.JobType == "C") {
    return Outcome(gateway.CancelISCaseClaim(job.ISCaseClaimDBID));
  }
  if (job.JobType == "N") {
    TNewISCaseClaim claim;
    claim.LocationID = job.LocationID;
    claim.CareType = job.CareType;
    claim.ISCaseDBID = job.SubjectID;
    claim.ISPaymentTypeID = job.ISPaymentTypeID;
    claim.WeekEnd = job.JobDate;
    claim.ServiceProvisionID = kFaceToFace;
    // The answer is the new claim's id, 0 when CCMS rejected it.
    return Outcome(gateway.CreateISCaseClaim(claim) > 0);
  }
  if (job.JobType == "Q") {
    // A known claim id is queried directly; with 0 the claim is sought by location, care type,
    // case and week end. Both answers go through Outcome, so false gives 2, and an exception
    // passes to the caller.
    if (job.ISCaseClaimDBID != 0) {
      return Outcome(gateway.QueryISCaseClaimDBID(job.ISCaseClaimDBID));
    }
    TQueryISCaseClaim query;
    query.LocationID = job.LocationID;
    query.CareType = job.CareType;
    query.ISCaseDBID = job.SubjectID;
    query.WeekEnd = job.JobDate;
    return Outcome(gateway.QueryISCaseClaim(query));
  }
  return job.State;
}

}  // namespace

int32_t SendCCMSJob(TVyDataModule& gateway, const TCCMSJob& job, int32_t& enrolmentErrors) {
  switch (job.Kind) {
    case kEnrolmentJob:
      return SendEnrolmentJob(gateway, job, enrolmentErrors);
    case kPersonnelUpdateJob:
      return gateway.UpdatePersonnel(job.LocationID, job.CareType, job.SubjectID);
    case kAttendanceJob:
      return SendAttendanceJob(gateway, job);
    case kISCaseClaimJob:
      return SendClaimJob(gateway, job);
    case kVacanciesJob:
      return gateway.DoUpdateVacanciesJob(job.LocationID, job.CareType, job.JobDate);
    default:
      throw Exception(Format("Unrecognised job class (%d)", job.Kind));
  }
}

}  // namespace qb
