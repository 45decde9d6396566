#pragma once
// "Sessional Income": the gross booking fees of a range, week by week, one
// line per session type with its Monday to Friday amounts, and the day and
// week totals. Fees of attendance records that were cancelled are left out;
// weekend amounts are in no column and no total.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"
#include "reports/forms/report_cursor.h"

namespace qb {

class TLocations;
class TQRLabel;
class TSessTypeList;
class TVyDataModule;

class TrptSessionalIncome {
 public:
  explicit TrptSessionalIncome(TVyDataModule& gateway);
  ~TrptSessionalIncome();
  TrptSessionalIncome(const TrptSessionalIncome&) = delete;
  TrptSessionalIncome& operator=(const TrptSessionalIncome&) = delete;

  // Reads the gross fees of the sessions from the first day to the last;
  // false when there are none.
  bool Load(int32_t firstDay, int32_t lastDay);

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblWeekEnd;
  TQRLabel* lblSessType;
  TQRLabel* lblDayFees[5];  // lblMonFee .. lblFriFee
  TQRLabel* lblTotalFee;
  TQRLabel* lblDayTotals[5];  // lblMonTotal .. lblFriTotal
  TQRLabel* lblWeekTotal;

 private:
  // Amounts by session date, by session type, by week.
  using TDays = std::map<int32_t, Currency>;
  using TSessTypes = std::map<int32_t, TDays>;
  using TWeeks = std::map<int32_t, TSessTypes>;

  void BuildLayout();
  void WeekNeedData(bool& moreData);
  void SessTypeNeedData(bool& moreData);
  void SessTypeBeforePrint();
  void WeekFooterBeforePrint();
  std::string SessTypeName(int32_t sessTypeID) const;

  TVyDataModule& gateway_;
  std::unique_ptr<TLocations> locations_;
  std::unique_ptr<TSessTypeList> sessTypes_;
  TWeeks weeks_;
  TReportCursor<TWeeks> week_;
  TReportCursor<TSessTypes> sessType_;
  int weekIndex_ = 0;
};

}  // namespace qb
