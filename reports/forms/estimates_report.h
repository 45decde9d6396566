#pragma once
// "Forward Estimates on Invoice Batch": the estimated booking charges that
// an invoice batch billed in advance (sessions whose attendance was not yet
// resolved), per session date with the date's and the batch's totals. The
// creator sets CloseDate and ServiceName and gives the three data sets
// their rows: the estimates (adodsEstBkgs: SessionDate, SessTypeID,
// ChildID, CCBAmt, NetFee, SpecCCB, JFA, GrossFee, CCR), the children they
// name and the session types.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRLabel;

class TEstimatesReportForm {
 public:
  TEstimatesReportForm();
  ~TEstimatesReportForm();
  TEstimatesReportForm(const TEstimatesReportForm&) = delete;
  TEstimatesReportForm& operator=(const TEstimatesReportForm&) = delete;

  int32_t CloseDate = 0;
  std::string ServiceName;

  TDataSet adodsEstChildren{"adodsEstChildren"};
  TDataSet adodsSessTypes{"adodsSessTypes"};
  TDataSet adodsEstBkgs{"adodsEstBkgs"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblCloseDateTitle;
  TQRLabel* lblServiceName;
  TQRLabel* lblTotalsForDate;
  TQRLabel* lblReportTotals;

 private:
  // The session date of the group printing.
  int32_t groupDate_ = 0;
  TQRDataSetSource source_{adodsEstBkgs};
};

}  // namespace qb
