#pragma once
// Sends one CCMS job through the data server's operation for its kind and
// action, and keeps the job's outcome as its State: 1 done, 2 failed, or
// the integer the operation answers. Query jobs count as done whatever the
// answer, also when the call fails, so that a query CCMS cannot answer
// does not hold up the jobs after it; any other failing call raises.

#include <cstdint>

namespace qb {

struct TCCMSJob;
class TVyDataModule;

// The job's new State; a failed enrolment job adds one to
// enrolmentErrors. A job of an unknown action keeps its State; an unknown
// kind raises "Unrecognised job class (%d)".
int32_t SendCCMSJob(TVyDataModule& gateway, const TCCMSJob& job, int32_t& enrolmentErrors);

}  // namespace qb
