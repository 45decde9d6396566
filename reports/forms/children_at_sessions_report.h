#pragma once
// "Children at Sessions": for each session type, every child booked in the
// date range (whatever the booking's status) with their family, class and
// number of bookings, a line after each family, and the number of
// different children and of bookings. The creator sets the range and the
// number of sites and gives the three data sets their rows.

#include <cstdint>
#include <memory>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRLabel;

class TChildrenAtSessionsForm {
 public:
  TChildrenAtSessionsForm(int32_t firstDay, int32_t lastDay);
  ~TChildrenAtSessionsForm();
  TChildrenAtSessionsForm(const TChildrenAtSessionsForm&) = delete;
  TChildrenAtSessionsForm& operator=(const TChildrenAtSessionsForm&) = delete;

  int32_t FirstDay;
  int32_t LastDay;
  int Locations = 0;

  // SessTypeID, ChildID, CountOfSessionDate, FamilyName, ParentID,
  // FirstName, LastName, Grade; FullName; SessionName looked up.
  TDataSet adodsBookingCounts{"adodsBookingCounts"};
  // SessTypeID, LocationID, SessionType; SiteAbbrev looked up; SessionName.
  TDataSet adodsSessTypes{"adodsSessTypes"};
  // LocationID, SiteAbbrev.
  TDataSet adodsLocations{"adodsLocations"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblDateRange;

 private:
  void BuildLayout();
  TQRDataSetSource bookingCountsSource_{adodsBookingCounts};
};

}  // namespace qb
