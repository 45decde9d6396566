#pragma once
// "Debt Reconciliation": the families' debt at the start of a period, plus
// the weekly charges raised, the adjustments and the invoice rounding of
// the period, less the payments received and the deposits released, gives
// the calculated closing debt, printed above the actual closing debt. The
// opening and closing debts are the aged debt before the first day and at
// the end of the last; the creator gives the two data sets their rows.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"

namespace qb {

class TLocations;
class TQRCustomBand;
class TVyDataModule;

class TDebtReconciliationReport {
 public:
  TDebtReconciliationReport(TVyDataModule& gateway, int32_t firstDay, int32_t lastDay);
  ~TDebtReconciliationReport();
  TDebtReconciliationReport(const TDebtReconciliationReport&) = delete;
  TDebtReconciliationReport& operator=(const TDebtReconciliationReport&) = delete;

  int32_t FirstDay;
  int32_t LastDay;
  std::string ServiceName;

  Currency OpenDebits, OpenCredits, OpenBalance, ArchivedDebt, OpeningDebt;
  Currency WeeklyChargesTotal, AdjustmentsTotal, Rounding, TotalDue;
  Currency Payments, DepositsReleased, CalculatedClose;
  Currency CloseDebits, CloseCredits, CloseBalance;

  // LocationID, CareType, SumOfTotalFee, SumOfCCB, SumOfJFA, SumOfCCR,
  // SumOfNetFee; calculated FundingAbbrev and FeeRedn (CCB + JFA + CCR).
  TDataSet adodsWklyChgs{"adodsWklyChgs"};
  // Description, SumOfAmount.
  TDataSet adodsAdjustments{"adodsAdjustments"};

  std::unique_ptr<TQuickRep> QuickRep1;

 private:
  void QuickRep1BeforePrint();
  void SummaryBeforePrint();
  // An amount at the right of the band, printed as it is when the band
  // prints.
  void AddMoney(TQRCustomBand* band, const std::string& name, double top, const Currency& amount);

  TVyDataModule& gateway_;
  std::unique_ptr<TLocations> locations_;
  TQRDataSetSource wklyChgsSource_{adodsWklyChgs};
  TQRDataSetSource adjustmentsSource_{adodsAdjustments};
  double moneyLeft_ = 0;
};

}  // namespace qb
