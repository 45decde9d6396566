#pragma once
// "Payment Batch Summary": one line per payment batch entered in a range
// with the batch's totals by payment method, their sums and a note that the
// first and last batches count only the range's payments. The creator sets
// the service name and the range and gives adodsPaymtBatchTotals the
// server's batch totals (FromLT, UpToLT, Cash, Cheq, Card, EFTP, BPAY,
// DDBT, DCRD, Bank, Total).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRLabel;

class TPaymentBatchTotalsReport {
 public:
  TPaymentBatchTotalsReport();
  ~TPaymentBatchTotalsReport();
  TPaymentBatchTotalsReport(const TPaymentBatchTotalsReport&) = delete;
  TPaymentBatchTotalsReport& operator=(const TPaymentBatchTotalsReport&) = delete;

  std::string ServiceName;  // at most 50 characters
  int32_t FirstDay = 0;
  int32_t LastDay = 0;

  TDataSet adodsPaymtBatchTotals{"adodsPaymtBatchTotals"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblDateRange;
  TQRLabel* lblServiceName;

 private:
  TQRDataSetSource batchTotalsSource_{adodsPaymtBatchTotals};
};

}  // namespace qb
