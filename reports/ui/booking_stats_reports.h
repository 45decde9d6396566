#pragma once
// The hours of care report's own step, made by the reports page once the
// booking charges of the period exist.

#include <cstdint>

#include "reports/ui/report_pipeline.h"

namespace qb {

// The period's sessions, bookings and hours from its booking charges;
// "Nothing to Report" when there are none.
void MakeHoursOfCareReport(const TReportRun& run, int32_t firstDay, int32_t lastDay);

}  // namespace qb
