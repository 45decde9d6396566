#pragma once
// A family's week priced: its bookings grouped per child, site and care
// type, each booking with its fee, extra charges and share of the week's
// CCB and CCR, and the week's totals. What the invoicing run stores for a
// charged week and for an estimate alike.

#include <cstdint>
#include <utility>
#include <vector>

#include "dataserver/billing_fees.h"
#include "platform/rtl/currency.h"

namespace qb {

class SqliteDb;

struct PricedBooking {
  int32_t sessionDate = 0;
  int64_t sessTypeID = 0;
  int status = 0;
  double hours = 0;
  bool charged = false;
  Currency fee;
  Currency gross;  // fee and extra charges
  Currency ccb;
  Currency ccr;
  Currency net;
  std::vector<std::pair<int64_t, Currency>> extras;  // ChargeID, amount

  bool operator==(const PricedBooking&) const = default;
};

struct PricedGroup {
  int64_t childID = 0;
  int64_t locationID = 0;
  int64_t careType = 0;
  int32_t weekEnd = 0;
  std::vector<PricedBooking> bookings;
  Currency total;  // gross of all bookings
  Currency ccb;
  Currency ccr;
  Currency net;
  double ccbHours = 0;
  double ccbPercent = 0;  // the CCB percentage used, 85 for 85 %
  double chargedHours = 0;
  int absencesPaid = 0;
  int absences = 0;
  int sessions = 0;  // bookings that are not cancelled
};

// The family's bookings of one week (all children, every site and care
// type), already sorted by day, session type and child, priced and grouped
// in the order of their first booking.
std::vector<PricedGroup> PriceFamilyWeek(SqliteDb& db, FeeSchedules& schedules, int64_t parentID,
                                         const std::vector<FamilyBooking>& week);

// The family's bookings from the first day to the last, in day, session
// type and child order, each with its week's Sunday.
std::vector<FamilyBooking> ReadFamilyBookings(SqliteDb& db, int64_t parentID, int32_t firstDay,
                                              int32_t lastDay);

// Writes the group's BookingCharges and Charges rows (ChargeID 0 the fee,
// then the extra charges) under the record number.
void WriteBookingCharges(SqliteDb& db, int64_t attRecNo, const PricedGroup& group);

}  // namespace qb
