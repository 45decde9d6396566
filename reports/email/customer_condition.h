#pragma once
// The condition over table Child that the customer criteria dialog gives
// its callers: every active child, or the children with a booking (of any
// status, active or not) of any or chosen session types, at any time, on or
// after a day or on one day.

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

enum class TAttendedPeriod { Any, OnOrAfter, OnDay };

struct TCustomerCriteria {
  bool AllActive = true;
  TAttendedPeriod Period = TAttendedPeriod::Any;
  int32_t Day = 0;
  // Empty: any session type; otherwise the chosen ones in list order.
  std::vector<int32_t> SessTypeIDs;
};

// At most this many chosen session types are used, the first in list order.
inline constexpr size_t kMaxCriteriaSessTypes = 16;

std::string CustomerCondition(const TCustomerCriteria& criteria);

// The condition over table Parents that picks the families of the children
// a condition over Child picks.
std::string FamiliesOfChildren(const std::string& childCondition);

}  // namespace qb
