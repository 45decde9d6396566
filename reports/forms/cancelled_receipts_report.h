#pragma once
// "Cancelled Receipts": every cancelled receipt of a family still on file,
// in receipt number order, with its amount, when it was issued and
// cancelled, whether it was printed and why it was cancelled. The creator
// sets the service name and the day of printing and gives adodsCancRecpts
// its rows (ParentID, FamilyName, ReceiptNo, IssueDT, Amount, ReceiptTo,
// Printed, CancelDT, Reason) and sort.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TCancelledReceiptsReportForm {
 public:
  TCancelledReceiptsReportForm();
  ~TCancelledReceiptsReportForm();
  TCancelledReceiptsReportForm(const TCancelledReceiptsReportForm&) = delete;
  TCancelledReceiptsReportForm& operator=(const TCancelledReceiptsReportForm&) = delete;

  std::string ServiceName;  // at most 50 characters
  int32_t ReportDay = 0;

  TDataSet adodsCancRecpts{"adodsCancRecpts"};

  std::unique_ptr<TQuickRep> QuickRep1;

 private:
  TQRDataSetSource cancRecptsSource_{adodsCancRecpts};
};

}  // namespace qb
