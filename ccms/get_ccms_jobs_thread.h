#pragma once
// Derives the CCMS job list afresh from the server's tables: enrolment jobs
// due, attendance records to create, query or cancel, IS case claims to
// query, cancel or make, vacancies weeks to report (asking CCMS, through
// the server, which weeks each approval operates) and unsent personnel
// updates; then the lookup lists that name the rows. Nothing is written.
// Any failure ends the build with Error and ErrorText, and its results are
// not to be used.

#include <cstdint>

#include "ccms/ccms_jobs_data.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

// The build in the calling thread; raises what a step raises.
void BuildCCMSJobs(TVyDataModule& gateway, int32_t cutOffWeekEnd, TCCMSJobsData& result);

class TGetCCMSJobsThread : public TLoadThread {
 public:
  // cutOffWeekEnd: the Sunday of the last week whose attendance may be
  // reported.
  TGetCCMSJobsThread(TVyDataModule& gateway, int32_t cutOffWeekEnd)
      : CutOffWeekEnd(cutOffWeekEnd), gateway_(gateway) {}
  ~TGetCCMSJobsThread() override { TerminateAndWait(); }

  const int32_t CutOffWeekEnd;
  // Complete once finished() was delivered without Error.
  TCCMSJobsData Result;

 protected:
  void Execute() override { BuildCCMSJobs(gateway_, CutOffWeekEnd, Result); }

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
