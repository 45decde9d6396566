#pragma once
// What the CCMS tasks list shows of a job: the action, the funding, the
// date, the child's, person's or IS case's name and the current status.

#include <array>
#include <string>

namespace qb {

struct TCCMSJob;
struct TCCMSJobsData;

enum TCCMSJobColumn { kActionColumn, kFundingColumn, kDateColumn, kNameColumn, kStatusColumn };
constexpr int kCCMSJobColumns = 5;

using TCCMSJobRowTexts = std::array<std::string, kCCMSJobColumns>;

// "Create Enrolment", "Query Attendance", ...
std::string CCMSJobAction(const TCCMSJob& job);
// The row's texts, names looked up in the load's lists (an absent list
// names nothing).
TCCMSJobRowTexts CCMSJobRow(const TCCMSJob& job, const TCCMSJobsData& data);

}  // namespace qb
