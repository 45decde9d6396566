// Demo data, CCMS results: saved versions of about one processed attendance
// record in eight, as CCMS reported them: submitted two days after the week
// ended, processed a week later. Versions come after the money stage, so
// they carry the week's charges as the billing engine stored them.

#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/attendance_versions.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int64_t kSubmitted = 1;
constexpr int64_t kProcessed = 3;

}  // namespace

void DemoAttendanceVersionsStage(DemoStageContext& demo) {
  std::vector<std::pair<int64_t, int32_t>> records;
  SqliteStatement s = demo.db.Prepare(
      "SELECT RecordNo, WeekEnd FROM AttendanceRecords WHERE AttendanceStatus = ? AND Cancelled "
      "= 0 ORDER BY RecordNo");
  s.Bind(1, kProcessed);
  while (s.Step()) {
    records.emplace_back(s.Int(0), static_cast<int32_t>(s.Int(1)));
  }
  for (const auto& [recordNo, weekEnd] : records) {
    if (!demo.rng.Chance(12)) {
      continue;
    }
    const int32_t submitted = DayNoToLongTime(weekEnd + 2) + 9 * 3600 + demo.rng.Below(4 * 3600);
    const int32_t processed = DayNoToLongTime(weekEnd + 9) + 13 * 3600 + demo.rng.Below(3 * 3600);
    AddAttendanceVersion(demo.db, {recordNo, submitted, kSubmitted, 0, 0});
    AddAttendanceVersion(demo.db, {recordNo, processed, kProcessed, 0, processed});
  }
}

}  // namespace qb
