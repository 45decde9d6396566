#pragma once
// "Extra Charges": the extra charges of a date range by location and, in a
// location, by charge type, each charge with its date, session type, child
// and amount, and a total per charge type. The charges are read each time
// the report is prepared; a range without charges prints an empty report.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/quick_rep.h"
#include "reports/extra_charges_model.h"
#include "reports/forms/report_cursor.h"

namespace qb {

class TChildRecordList;
class TQRLabel;
class TVyDataModule;

class TExtChgsReport {
 public:
  TExtChgsReport(TVyDataModule& gateway, int32_t firstDay, int32_t lastDay);
  ~TExtChgsReport();
  TExtChgsReport(const TExtChgsReport&) = delete;
  TExtChgsReport& operator=(const TExtChgsReport&) = delete;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblServiceName;
  TQRLabel* lblDateRange;
  TQRLabel* lblChargeType;
  TQRLabel* lblLocation;
  TQRLabel* lblSessionDate;
  TQRLabel* lblSessionType;
  TQRLabel* lblChildName;
  TQRLabel* lblAmount;
  TQRLabel* lblChargeTypeTotalCaption;
  TQRLabel* lblChargeTypeTotal;
  TQRLabel* lblPrinted;

 private:
  using TNames = std::map<int32_t, std::string>;

  void BuildLayout();
  void LoadCharges();
  static std::string NameOf(const TNames& names, int32_t id);

  TVyDataModule& gateway_;
  int32_t firstDay_;
  int32_t lastDay_;
  std::string serviceName_;
  std::unique_ptr<TChildRecordList> children_;
  TNames locationNames_;
  TNames chargeTypeNames_;
  TNames sessTypeNames_;
  TRptExtChgs model_;
  TReportCursor<TLocationExtChgsList> location_;
  TReportCursor<TChgTypeExtChgsList> chargeType_;
  TReportCursor<std::vector<TExtChgsRptObj>> charge_;
};

}  // namespace qb
