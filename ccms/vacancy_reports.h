#pragma once
// The weekly vacancy reports the data server recorded as sent to CCMS, and
// the funding approval a report names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/date_time.h"

namespace qb {

class TVyDataModule;

struct TVacancyReportItem {
  std::string CCBApprovalId;  // at most 15 characters
  int32_t WeekEnd = 0;
  TDateTime TimeOfSubmission = 0;
  std::string VacanciesReportId;  // at most 15 characters
};

// Every report, in the server's order.
std::vector<TVacancyReportItem> ReadVacancyReports(TVyDataModule& gateway);

// The funding key (LocationID × 256 + CareType) of the first approval with
// that CCB approval id; none when no approval has it.
std::optional<int32_t> FundingKeyOfApproval(TVyDataModule& gateway, const std::string& approvalId);

}  // namespace qb
