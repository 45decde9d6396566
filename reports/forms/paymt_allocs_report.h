#pragma once
// "Payment Allocations": for the payments made in a period, one line per
// family with what it paid and how the server allocated that money to the
// care types, unfunded care, debit adjustments, invoice rounding, old debt
// and advances, the totals and an allocations summary. The creator sets the
// service name, the server's time now and the list (which it owns), in the
// order to print.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/date_time.h"

namespace qb {

class TPaymtAllocsList;
class TQRLabel;

class TPaymtAllocsReportForm {
 public:
  TPaymtAllocsReportForm();
  ~TPaymtAllocsReportForm();
  TPaymtAllocsReportForm(const TPaymtAllocsReportForm&) = delete;
  TPaymtAllocsReportForm& operator=(const TPaymtAllocsReportForm&) = delete;

  std::string ServiceName;
  TDateTime ServerNow = 0;
  const TPaymtAllocsList* PaymtAllocs = nullptr;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblPaymtRange;

 private:
  // The money columns after TotalPaid, in print order.
  enum Column { kASC, kBSC, kVAC, kLDC, kUNF, kADJ, kRND, kOLD, kADV, kColumnCount };

  void StartReport();
  void PrintRow();
  void PrintSummary();

  TDateTime earliest_ = 0;
  TDateTime latest_ = 0;
  int row_ = 0;
  Currency totalPaid_;
  std::array<Currency, kColumnCount> totals_{};

  TQRLabel* lblServiceName_;
  TQRLabel* lblFamilyName_;
  TQRLabel* lblTotalPaid_;
  std::array<TQRLabel*, kColumnCount> cells_{};
  TQRLabel* lblTotal_;
  std::array<TQRLabel*, kColumnCount> summary_{};
  TQRLabel* lblCarePaid_;
  TQRLabel* lblSumMisc_;
};

}  // namespace qb
