// Demo stage 1, set-up, continued: the long day care type's properties
// beyond what the sites and approvals need, so that its properties dialog
// shows every group filled: a preschool programme run in-house for two and
// a half hours, and only the start time printed on its roll.

#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int64_t kLongDayCareType = 4;
constexpr int64_t kPreschoolInhouse = 1;
constexpr double kPreschoolHours = 2.5;

}  // namespace

void DemoSessionTypeProperties(DemoStageContext& demo) {
  demo.db
      .Prepare(
          "UPDATE SessionTypes SET PreschoolIndicator = ?, PreschoolHours = ?, PrintStartTime = "
          "1, PrintEndTime = 0 WHERE SessTypeID = ?")
      .Bind(1, kPreschoolInhouse)
      .Bind(2, kPreschoolHours)
      .Bind(3, kLongDayCareType)
      .Run();
}

}  // namespace qb
