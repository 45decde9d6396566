#pragma once
// "Payments Received": the payments whose date paid lies in a range, with
// their family and amount, and the grand total. The creator sets the range
// and gives adodsPayments its rows (FamilyName, AccountName, DatePaid,
// Amount) and its sort.

#include <cstdint>
#include <memory>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRLabel;

class TPaymentsReportForm {
 public:
  TPaymentsReportForm();
  ~TPaymentsReportForm();
  TPaymentsReportForm(const TPaymentsReportForm&) = delete;
  TPaymentsReportForm& operator=(const TPaymentsReportForm&) = delete;

  int32_t StartDay = 0;
  int32_t EndDay = 0;

  TDataSet adodsPayments{"adodsPayments"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblDateRange;

 private:
  TQRDataSetSource paymentsSource_{adodsPayments};
};

}  // namespace qb
