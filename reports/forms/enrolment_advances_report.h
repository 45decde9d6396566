#pragma once
// "Enrolment Advances": per funding (site and care type), the enrolment
// advances paid on or before a day and not yet acquitted on it, with each
// funding's total and the total of all. The launcher fills both data sets
// and owns the locations.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TLocations;
class TQRLabel;

class TEnrolmentAdvancesReportForm {
 public:
  TEnrolmentAdvancesReportForm();
  ~TEnrolmentAdvancesReportForm();
  TEnrolmentAdvancesReportForm(const TEnrolmentAdvancesReportForm&) = delete;
  TEnrolmentAdvancesReportForm& operator=(const TEnrolmentAdvancesReportForm&) = delete;

  // In upper case, at most 51 characters.
  std::string ServiceName;
  int32_t AsAtDay = 0;
  const TLocations* Locations = nullptr;

  // LocationID, CareType, SumOfAdvanceAmount: one row per funding.
  TDataSet adodsFunding{"adodsFunding"};
  // LocationID, CareType, ChildID, FirstName, LastName, StartDate,
  // FaCSIAEnrolmentId, AdvanceAmount, AdvanceDate; calculated ChildName.
  TDataSet adodsAdvances{"adodsAdvances"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblTitle;
  TQRLabel* lblServiceName;
  TQRLabel* lblFundingType;
  TQRLabel* lblTotalTitle;

  void CloseDataSets();

 private:
  std::string FundingLabel() const;
  // Only the advances of the funding about to print, in their order.
  void NarrowAdvances();

  TQRDataSetSource fundingSource_{adodsFunding};
  TQRDataSetSource advancesSource_{adodsAdvances};
};

}  // namespace qb
