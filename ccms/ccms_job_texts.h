#pragma once
// What the CCMS tasks list shows of a job: the action, the funding, the
// date, the child's, person's or IS case's name and the current status.

#include <string>

namespace qb {

struct TCCMSJob;
struct TCCMSJobsData;

enum TCCMSJobColumn { kActionColumn, kFundingColumn, kDateColumn, kNameColumn, kStatusColumn };
constexpr int kCCMSJobColumns = 5;

// "Create Enrolment", "Query Attendance", ...
std::string CCMSJobAction(const TCCMSJob& job);
// The text of one of the row's columns, names looked up in the load's lists
// (an absent list names nothing).
std::string CCMSJobText(const TCCMSJob& job, const TCCMSJobsData& data, TCCMSJobColumn column);

}  // namespace qb
