#pragma once
// "Hours of Care for Period": per session type the sessions held, the
// bookings charged, the average bookings per session and the hours, from
// the booking charges of the date range; grouped by site with site totals
// on a service of several sites, and the totals of the period.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRGroup;
class TQRLabel;

class THoursOfCareReportForm {
 public:
  THoursOfCareReportForm(int32_t firstDay, int32_t lastDay, bool multisite,
                         std::string serviceName);
  ~THoursOfCareReportForm();
  THoursOfCareReportForm(const THoursOfCareReportForm&) = delete;
  THoursOfCareReportForm& operator=(const THoursOfCareReportForm&) = delete;

  int32_t FirstDay;
  int32_t LastDay;
  bool Multisite;
  // In capitals.
  std::string ServiceName;

  // LocationID, SessTypeID, CountOfSessionDate, SumOfCountOfChildID,
  // SumOfSumOfAttHours; Location and SessionType looked up; AvgBkgs.
  TDataSet adodsBkgStats{"adodsBkgStats"};
  TDataSet adodsLocations{"adodsLocations"};
  TDataSet adodsSessionTypes{"adodsSessionTypes"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblPeriod;
  TQRLabel* lblServiceName;
  TQRGroup* LocationHeader;

 private:
  void BuildLayout();
  TQRDataSetSource bkgStatsSource_{adodsBkgStats};
};

}  // namespace qb
