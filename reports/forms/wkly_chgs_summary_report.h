#pragma once
// A family's weekly charges over a range of weeks: one line per attendance
// record charged with its hours, percentages, fee, benefit amounts and net
// fee, and the totals of the report. The creator fills adodsFirstName
// (ChildID, FirstName) and adodsWklyChgs (the weekly charges summary, sorted
// by WeekEnd, LocationID, CareType, ChildID) and closes both afterwards.

#include <cstdint>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TLocations;

class TWklyChgsSummaryReportForm : public TQuickRep {
 public:
  TWklyChgsSummaryReportForm();

  std::string ClassName() const override { return "TWklyChgsSummaryReportForm"; }

  std::string ServiceName;  // at most 50 characters
  int32_t FromDate = 0;     // week ends printed in the title
  int32_t ToDate = 0;
  std::string AccountName;  // at most 80 characters
  const TLocations* Locations = nullptr;

  TDataSet adodsFirstName{"adodsFirstName"};
  TDataSet adodsWklyChgs{"adodsWklyChgs"};

 private:
  void BuildColumns(double width);

  TQRDataSetSource chargesSource_{adodsWklyChgs};
};

}  // namespace qb
