// Demo data: school classes as families really leave them. Among the
// active school-age children who have a site of their own (so that no
// child moves site), one in nine has no class recorded (Null), the next
// one an empty class, and the first one a class name longer than the
// reports print.

#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int kEvery = 9;
constexpr const char* kLongGrade = "Kindy Bluegum";

}  // namespace

void DemoChildGradesStage(DemoStageContext& demo) {
  SqliteStatement find = demo.db.Prepare(
      "SELECT Child.ChildID FROM Child WHERE Child.Active <> 0 AND Child.Grade <> '' AND "
      "Exists (SELECT * FROM ChildLocations WHERE ChildLocations.ChildID = Child.ChildID) "
      "ORDER BY Child.ChildID");
  SqliteStatement setNull = demo.db.Prepare("UPDATE Child SET Grade = NULL WHERE ChildID = ?");
  SqliteStatement setText = demo.db.Prepare("UPDATE Child SET Grade = ? WHERE ChildID = ?");
  for (int n = 0; find.Step(); ++n) {
    const int64_t childID = find.Int(0);
    if (n == 0) {
      setText.Bind(1, std::string(kLongGrade)).Bind(2, childID).Run();
      setText.Reset();
    } else if (n % kEvery == 1) {
      setNull.Bind(1, childID).Run();
      setNull.Reset();
    } else if (n % kEvery == 2) {
      setText.Bind(1, std::string()).Bind(2, childID).Run();
      setText.Reset();
    }
  }
}

}  // namespace qb
