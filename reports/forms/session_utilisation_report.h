#pragma once
// "Session Utilisation": every session type that ran sessions in the date
// range, by site, with places per session, sessions, places offered,
// bookings (present only), average bookings per session and utilisation,
// and the same per site. The creator sets the range and gives
// adodsSessTypes the service's session types ordered by site and id; the
// form counts sessions and bookings itself when the report starts.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "reports/sess_counts_list.h"
#include "server/lookup_lists.h"

namespace qb {

class TQRLabel;
class TVyDataModule;

class TSessionUtilisationReportForm {
 public:
  TSessionUtilisationReportForm(TVyDataModule& gateway, int32_t startDay, int32_t endDay);
  ~TSessionUtilisationReportForm();
  TSessionUtilisationReportForm(const TSessionUtilisationReportForm&) = delete;
  TSessionUtilisationReportForm& operator=(const TSessionUtilisationReportForm&) = delete;

  std::string ServiceName;
  TIDNameList SiteNames;
  int32_t CurrentSite = 0;
  TSessCountsList Sessions;
  TSessCountsList Bookings;
  // Places of each printed session type, and the printed session types
  // with their LocationID as the count.
  TSessCountsList Places;
  TSessCountsList PrintedTypes;
  int32_t StartDay;
  int32_t EndDay;

  // LocationID, SessTypeID, SessionType, MaxAttend.
  TDataSet adodsSessTypes{"adodsSessTypes"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblDateRange;
  TQRLabel* lblServiceName;
  TQRLabel* lblLocationName;
  TQRLabel* lblSessCount;
  TQRLabel* lblTotalPlaces;
  TQRLabel* lblCountOfChildID;
  TQRLabel* lblAvgBkgs;
  TQRLabel* lblUtilisation;
  TQRLabel* lblSumPlaces;
  TQRLabel* lblSumSessCount;
  TQRLabel* lblSumTotalPlaces;
  TQRLabel* lblSumTotalBkgs;
  TQRLabel* lblTotalAvgBkgs;
  TQRLabel* lblTotalUtilisation;

 private:
  void BuildLayout();
  void QuickRep1BeforePrint();
  void DetailBeforePrint(bool& printBand);
  void LocationFooterBeforePrint();
  void QuickRep1AfterPrint();

  TVyDataModule& gateway_;
  TQRDataSetSource sessTypesSource_{adodsSessTypes};
};

}  // namespace qb
