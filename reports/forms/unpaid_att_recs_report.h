#pragma once
// "Unpaid Fee Reductions": the fee reductions applied to attendance records
// that CCMS had not yet paid as at a day, grouped by funding (site and care
// type) with each group's total and the report's. The launcher fills both
// data sets and owns the locations.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TLocations;
class TQRLabel;

class TUnpaidAttRecsReportForm {
 public:
  TUnpaidAttRecsReportForm();
  ~TUnpaidAttRecsReportForm();
  TUnpaidAttRecsReportForm(const TUnpaidAttRecsReportForm&) = delete;
  TUnpaidAttRecsReportForm& operator=(const TUnpaidAttRecsReportForm&) = delete;

  std::string ServiceName;
  int32_t AsAtDate = 0;
  const TLocations* Locations = nullptr;

  // RecordNo, LocationID, CareType, ChildID, WeekEnd ("d/mm/yyyy"),
  // StatusID (as its text), CCB, JFA, CCR; calculated FeeRedn; looked up
  // ChildName.
  TDataSet adodsUnpaidAttRecs{"adodsUnpaidAttRecs"};
  // ChildID, FirstName, LastName; calculated FullName.
  TDataSet adodsChildNames{"adodsChildNames"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblServiceName;
  TQRLabel* lblAsAt;
  TQRLabel* lblFundingType;
  TQRLabel* lblFundingTotal;

  void CloseDataSets();

 private:
  std::string FundingLabel() const;

  TQRDataSetSource unpaidSource_{adodsUnpaidAttRecs};
  // Of the group being printed.
  std::string groupLabel_;
};

}  // namespace qb
