// Demo stage 1, set-up, continued: the CCB hourly rates of the demo's year
// and the two before it, each from 1 July.

#include <iterator>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int kRateMonth = 7;
constexpr double kRates[] = {3.30, 3.42, 3.55};

}  // namespace

void DemoCCBRates(DemoStageContext& demo) {
  SqliteStatement add = demo.db.Prepare("INSERT INTO CCBRates (StartDate, Rate) VALUES (?, ?)");
  int rateYear = demo.year - static_cast<int>(std::size(kRates)) + 1;
  for (double rate : kRates) {
    add.Bind(1, static_cast<int64_t>(EncodeDayNo(rateYear++, kRateMonth, 1))).Bind(2, rate).Run();
    add.Reset();
  }
}

}  // namespace qb
