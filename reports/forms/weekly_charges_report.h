#pragma once
// "Bookings Income": the weekly charges created in a range, grouped by
// funding (site and care type), with each child's gross fee, CCB, JFA, net
// fee and CCR per week, the totals of each funding and of the service. The
// creator gives ADODataSet1 its rows (CreatedDT, WeekEnd, LocationID,
// CareType, ChildID, TotalFee, CCBAmt, JFAAmt, NetFee, ChargeType, CCR) in
// funding order; the children's names are read when the report starts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"

namespace qb {

class TLocations;
class TQRLabel;
class TVyDataModule;

// The money columns: gross fee, CCB, JFA, net fee, CCR.
inline constexpr size_t kMoneyFields = 5;

class TrptWeeklyCharges {
 public:
  // The range's first day and the day after its last.
  TrptWeeklyCharges(TVyDataModule& gateway, int32_t startDay, int32_t dayAfterEnd);
  ~TrptWeeklyCharges();
  TrptWeeklyCharges(const TrptWeeklyCharges&) = delete;
  TrptWeeklyCharges& operator=(const TrptWeeklyCharges&) = delete;

  TDataSet ADODataSet1{"ADODataSet1"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblDateRange;
  TQRLabel* lblFundingAbbrev;
  TQRLabel* lblChildName;
  TQRLabel* lblChargeType;
  TQRLabel* lblGroupTotal;
  // Gross fee, CCB, JFA, net fee and CCR of the funding (lblFdgTotalFee,
  // lblFundingCCB, lblFdgJFA, lblFdgNetFee, lblFdgCCR) and of the report
  // (lblTotalGross, lblTotalCCB, lblTotalJFA, lblTotalNet, lblTotalCCR).
  TQRLabel* GroupTotals[kMoneyFields];
  TQRLabel* ReportTotals[kMoneyFields];

 private:
  using TTotals = std::array<Currency, kMoneyFields>;

  void LoadChildNames();
  std::string GroupName() const;

  TVyDataModule& gateway_;
  std::unique_ptr<TLocations> locations_;
  int32_t startDay_;
  int32_t dayAfterEnd_;
  // Last name, ", " and first name by ChildID.
  std::map<int32_t, std::string> childNames_;
  std::string groupName_;
  TTotals group_;
  TTotals report_;
  TQRDataSetSource source_{ADODataSet1};
};

}  // namespace qb
