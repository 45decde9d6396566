#pragma once
// The JFA eligibility periods CCMS returned for a family's children and the
// family's JFA overrides, as the CCB tab lists them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qb {

class TIntegerList;
class TVyDataModule;

struct TJFAEligibility {
  int32_t StartDate = 0;
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ChildID = 0;
  int32_t EndDate = 0;  // 0: open
  int32_t Days = 0;
  int32_t JFADetailsUpdated = 0;  // a long time; 0 when unknown
  std::string Comments;
};

struct TJFAOverride {
  int32_t ChildID = 0;
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t WeekEnd = 0;
  int32_t Days = 0;
  int32_t JFADOW = 0;  // 1 Monday, 2 Tuesday, 4 Wednesday, 8 Thursday, 16 Friday
};

// By StartDate, LocationID, CareType, ChildID; none asked for no child.
std::vector<std::unique_ptr<TJFAEligibility>> ReadJFAEligibility(TVyDataModule& gateway,
                                                                 const TIntegerList& childIDs);
// By WeekEnd, LocationID, CareType, ChildID; none asked for no child.
std::vector<std::unique_ptr<TJFAOverride>> ReadJFAOverrides(TVyDataModule& gateway,
                                                            const TIntegerList& childIDs);

}  // namespace qb
