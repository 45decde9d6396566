#pragma once
// "Debt List": each family's debt or credit as at a day, with the age of
// its oldest debt in weeks and "*" for a family without an active child,
// and the totals of debts, credits and net debt. The creator sets the day,
// the order and the service name and calls LoadDebts; an empty list prints
// its headers and zero totals. "Current Debt" (TrptEstDebtList) is the same
// list with each family's estimates added to its debt.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"
#include "server/domain_lists.h"

namespace qb {

class TQRCustomBand;
class TQRLabel;
class TVyDataModule;

class TrptDebtList {
 public:
  TrptDebtList(int32_t asAtDay, bool sortByName, std::string serviceName);
  virtual ~TrptDebtList();
  TrptDebtList(const TrptDebtList&) = delete;
  TrptDebtList& operator=(const TrptDebtList&) = delete;

  // Fetches the list and puts it in the order chosen.
  void LoadDebts(TVyDataModule& gateway);

  int32_t AsAtDay;
  bool SortByName;
  std::string ServiceName;
  std::unique_ptr<TDebtList> Debts;
  // The line being printed; -1 before the first.
  int Cursor = -1;
  Currency TotalDebts;
  Currency TotalCredits;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRCustomBand* PageHeaderBand1;
  TQRCustomBand* DetailBand1;
  TQRLabel* lblServiceName;
  TQRLabel* lblReportTitle;
  TQRLabel* lblFamilyName;
  TQRLabel* lblAccountName;
  TQRLabel* lblDebt;
  TQRLabel* lblAge;
  TQRLabel* lblActive;
  TQRLabel* lblTotDebts;
  TQRLabel* lblTotCredits;
  TQRLabel* lblNetDebt;

 protected:
  virtual std::unique_ptr<TDebtList> FetchDebts(TVyDataModule& gateway);
  virtual void SetReportTitle();
  virtual void PageHeaderBeforePrint();
  virtual void DetailBeforePrint();
  const TDebt& Current() const { return *(*Debts)[Cursor]; }

  // The page width between the margins.
  double Width;

 private:
  void QuickRep1BeforePrint();
  void QuickRep1NeedData(bool& moreData);
};

// "Current Debt including estimates up to" a day: the debt list of
// GetEstDebt, whose debts include the estimates, with the estimates and the
// verified debt (debt less estimates) beside each family.
class TrptEstDebtList : public TrptDebtList {
 public:
  TrptEstDebtList(int32_t weekEnd, bool sortByName, std::string serviceName);

  TQRLabel* lblEstimatesLabel;
  TQRLabel* lblEstimates;
  TQRLabel* lblVerifiedDebt;

 protected:
  std::unique_ptr<TDebtList> FetchDebts(TVyDataModule& gateway) override;
  void SetReportTitle() override;
  void PageHeaderBeforePrint() override;
  void DetailBeforePrint() override;
};

// Money as the debt reports print it: the currency format, two decimals.
std::string DebtMoneyText(Currency amount);

}  // namespace qb
