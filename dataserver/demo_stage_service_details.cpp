// Demo data, CCMS stage: every current funding approval queried once at
// CCMS, so that the Service Details page shows each one's record and
// sending CCMS tasks finds them checked, with its operational profiles and
// fee sets.

#include <utility>
#include <vector>

#include "dataserver/ccms_sim.h"
#include "dataserver/demo_stages.h"

namespace qb {

void DemoServiceDetailsStage(DemoStageContext& demo) {
  SqliteStatement s = demo.db.Prepare(
      "SELECT LocationID, CareType FROM Funding WHERE CareType <> 0 AND IFNULL(EndDate, 0) = 0 "
      "AND IFNULL(CCBApprovalId, '') <> '' ORDER BY LocationID, CareType");
  std::vector<std::pair<int32_t, int32_t>> approvals;
  while (s.Step()) {
    approvals.emplace_back(static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)));
  }
  TCCMSSim sim(demo.db, "QueryCCBApproval");
  for (const auto& [locationID, careType] : approvals) {
    sim.BuildServiceDetails(locationID, careType);
    DemoProfilesAndFeeSets(demo, locationID, careType);
  }
}

}  // namespace qb
