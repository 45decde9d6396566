// Demo data, CCMS stage: the last eight weeks' vacancies of every current
// funding approval with places, reported through CCMS's vacancy path; one
// week of the first approval was entered with a day below zero, which CCMS
// rejected.

#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"
#include "dataserver/vacancy_path.h"

namespace qb {

namespace {

constexpr int kWeeks = 8;
constexpr int32_t kRejectedDay = -2;

}  // namespace

void DemoVacanciesStage(DemoStageContext& demo) {
  SqliteStatement s = demo.db.Prepare(
      "SELECT LocationID, CareType FROM Funding WHERE CareType <> 0 AND IFNULL(Places, 0) > 0 AND "
      "IFNULL(EndDate, 0) = 0 ORDER BY LocationID, CareType");
  std::vector<std::pair<int32_t, int32_t>> approvals;
  while (s.Step()) {
    approvals.emplace_back(static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)));
  }
  const int32_t lastWeek = WeekEndingSunday(demo.today) - 7;
  for (size_t i = 0; i < approvals.size(); ++i) {
    const auto [locationID, careType] = approvals[i];
    for (int week = kWeeks - 1; week >= 0; --week) {
      contracts::VyCareVacanciesUpdate update =
          VacanciesOfWeek(demo.db, locationID, careType, lastWeek - 7 * week);
      if (i == 0 && week == kWeeks - 1) {
        // Monday's total typed below zero.
        update.Operational = true;
        if (update.Vacancies.empty() || update.Vacancies.front().Date != update.WeekEnd - 6) {
          contracts::VyVacancy monday;
          monday.Date = update.WeekEnd - 6;
          update.Vacancies.insert(update.Vacancies.begin(), monday);
        }
        update.Vacancies.front().NumberOfVacancies = kRejectedDay;
      }
      ReportVacancies(demo.db, update);
    }
  }
}

}  // namespace qb
