// The money stage's adjustments, before the engine's batches: over the 14
// months up to today, now and then a family is charged or credited for one
// of seven recurring reasons, and longer ago for one more that is no longer
// used, so that the adjustment dialog offers the reasons of the past year
// only. A few families have an adjustment in the last week, after their
// latest invoice.

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"
#include "dataserver/session_rules.h"

namespace qb {

namespace {

constexpr int kMonths = 14;
constexpr int kDaysInMonth = 30;
constexpr int kDaysInYear = 365;
constexpr int kMonthlyChance = 9;
constexpr int kRecentEvery = 6;
constexpr int kRecentDays = 6;
constexpr int32_t kAfternoon = 14 * 3600;

struct DemoAdjustment {
  const char* description;
  double amount;
};
const DemoAdjustment kRecurring[] = {{"Late collection fee", 15.0},
                                     {"Late payment fee", 10.0},
                                     {"Excursion refund", -12.0},
                                     {"Lost hat replaced", 8.5},
                                     {"Incursion: science show", 6.0},
                                     {"Sibling discount", -20.0},
                                     {"Credit: closed for staff training", -25.0}};
const DemoAdjustment kRetired = {"Uniform order", 22.0};

}  // namespace

void DemoAdjustmentsStage(DemoStageContext& demo) {
  SqliteStatement insert = demo.db.Prepare(
      "INSERT OR IGNORE INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (?1, "
      "datetime(946684800 + ?2, 'unixepoch'), ?3, ?4)");
  auto add = [&](int64_t parentID, int32_t day, const DemoAdjustment& adjustment) {
    insert.Reset();
    insert.Bind(1, parentID)
        .Bind(2, static_cast<int64_t>(DayNoToLongTime(day) + kAfternoon + demo.rng.Below(3 * 3600)))
        .Bind(3, std::string(adjustment.description))
        .Bind(4, adjustment.amount)
        .Run();
  };
  const std::vector<int64_t> families =
      IntColumn(demo.db, "SELECT ParentID FROM Parents ORDER BY ParentID", {});
  for (size_t i = 0; i < families.size(); ++i) {
    for (int month = kMonths; month > 0; --month) {
      if (!demo.rng.Chance(kMonthlyChance)) {
        continue;
      }
      const int32_t day = demo.today - month * kDaysInMonth + demo.rng.Below(kDaysInMonth - 1);
      const bool retired = day < demo.today - kDaysInYear && demo.rng.Chance(50);
      add(families[i], day, retired ? kRetired : demo.rng.Pick(kRecurring));
    }
    if (i % kRecentEvery == 0) {
      add(families[i], demo.today - 1 - demo.rng.Below(kRecentDays), demo.rng.Pick(kRecurring));
    }
  }
}

}  // namespace qb
