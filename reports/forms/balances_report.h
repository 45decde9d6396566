#pragma once
// "Balances and Fee Collection": for every family, its latest invoice's
// figures (opening balance, payments made, adjustments, past due,
// estimated fees, balance owing) and what it paid and was adjusted since.
// The creator sets the service name and day and gives adodsLatestInvoices
// its rows.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRLabel;

class TBalancesReportForm {
 public:
  TBalancesReportForm();
  ~TBalancesReportForm();
  TBalancesReportForm(const TBalancesReportForm&) = delete;
  TBalancesReportForm& operator=(const TBalancesReportForm&) = delete;

  std::string ServiceName;  // at most 50 characters
  int32_t ReportDay = 0;

  // ParentID, CloseDate, Amount, OpenBal, AmtsRecd, Adjmts, Rounding,
  // EstFees, CloseBal, PaymtsSince, AdjmtsSince, FamilyName; calculated
  // PleasePay = CloseBal + EstFees + Rounding.
  TDataSet adodsLatestInvoices{"adodsLatestInvoices"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblServiceName;
  TQRLabel* lblDate;

 private:
  TQRDataSetSource invoicesSource_{adodsLatestInvoices};
};

}  // namespace qb
