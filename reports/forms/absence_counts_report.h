#pragma once
// "Absence Counts": every child with bookings of an absence status in the
// date range and their number, with the number of children at the end.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TAbsenceCountsReportForm {
 public:
  TAbsenceCountsReportForm(int32_t firstDay, int32_t lastDay, std::string serviceName);
  ~TAbsenceCountsReportForm();
  TAbsenceCountsReportForm(const TAbsenceCountsReportForm&) = delete;
  TAbsenceCountsReportForm& operator=(const TAbsenceCountsReportForm&) = delete;

  int32_t FirstDay;
  int32_t LastDay;
  // At most 50 characters.
  std::string ServiceName;

  // ChildID, FirstName, LastName, CountOfSessTypeID; ChildFullName.
  TDataSet adodsAbsenceCounts{"adodsAbsenceCounts"};

  std::unique_ptr<TQuickRep> QuickRep1;

 private:
  TQRDataSetSource source_{adodsAbsenceCounts};
};

}  // namespace qb
