#pragma once
// What one booking costs: the fee schedule of its session type in force on
// its day (or the family category's sub-schedule under it), the booking's
// kind, the siblings booked beside it, the time booked, short stays and
// weekly fees, and the absence bases for the booking's status.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/rtl/currency.h"

namespace qb {

class SqliteDb;

// Booking statuses.
inline constexpr int kPresent = 1;
inline constexpr int kAbsent = 2;
inline constexpr int kLateCancel = 3;
inline constexpr int kCancelled = 4;
inline constexpr int kApprovedAbsence = 5;
inline constexpr int kCessation = 6;

// One booking of the family, with the site and care type of its session type.
struct FamilyBooking {
  int32_t sessionDate = 0;
  int64_t sessTypeID = 0;
  int64_t childID = 0;
  int status = kPresent;
  int32_t fromTime = 0;
  int32_t toTime = 0;
  int bkgType = 1;
  int64_t locationID = 0;
  int64_t careType = 0;
  int32_t weekEnd = 0;
};

// A booking as charged: the hours booked, the session fee (0 for a free
// booking or a session type without a schedule) and whether the schedule
// charges it at all.
struct BookingFee {
  double hours = 0;
  Currency fee;
  bool charged = false;  // not cancelled and not an absence the bases forgive
  bool absence = false;  // an absence (status 2, 3 or 5) that is charged
};

struct FeeList {
  std::vector<Currency> fees;  // child 1.. as many as are set
  // The fee for the n-th child (1-based); the last one set for more
  // children than the list holds; none when the list is empty.
  Currency ForChild(int n) const;
};

struct ShortStayFee {
  double duration = 0;
  int bkgType = 1;
  FeeList fees;
};

struct WeeklyFee {
  int childCountBasis = 1;
  int targetCount = 5;
  bool shortWeekOnly = false;
  FeeList fees;
};

struct FeeSchedule {
  int32_t effectiveDate = 0;
  int32_t startTime = 0;
  int32_t endTime = 0;
  int sessionChgBasis = 1;  // 1 sessional, 2 hourly
  double stdHours = 0;
  int absenceChgBasis = 2;  // 1 no charge, 2 full charge
  int lateCancChgBasis = 2;
  int sickChgBasis = 2;
  int childCountBasis = 1;  // 1 flat per session, 2 stepped, 3 flat per day
  bool noWklyDiscForCasBkgs = false;
  FeeList permanent;
  FeeList casual;
  std::vector<ShortStayFee> shortStays;
  std::vector<WeeklyFee> weeklyFees;
};

// The schedules of a service as read once for a family's charging.
class FeeSchedules {
 public:
  explicit FeeSchedules(SqliteDb& db) : db_(db) {}
  // The schedule of the session type in force on the day (the latest
  // starting on or before it), with the category's fees, short stays and
  // weekly fees when the category has a sub-schedule under it; nullptr
  // when the session type has no schedule yet.
  const FeeSchedule* InForce(int64_t sessTypeID, int32_t day, int64_t catID);

 private:
  std::unique_ptr<FeeSchedule> Load(int64_t sessTypeID, int32_t effectiveDate, int64_t catID);

  SqliteDb& db_;
  std::map<int64_t, std::vector<int32_t>> starts_;  // each session type's schedule dates
  std::map<std::tuple<int64_t, int32_t, int64_t>, std::unique_ptr<FeeSchedule>> loaded_;
};

// The family's categories over time (ParentCatHistory).
class FamilyCategories {
 public:
  FamilyCategories(SqliteDb& db, int64_t parentID);
  // The category on the day, 0 for none.
  int64_t On(int32_t day) const;

 private:
  std::vector<std::pair<int32_t, int64_t>> history_;  // StartDate, CatID in date order
};

// The fees of a family's bookings, one per booking in the same order. The
// list is every booking of the family in the weeks charged together, so
// that siblings and the days of a week are counted.
std::vector<BookingFee> PriceBookings(SqliteDb& db, FeeSchedules& schedules, int64_t parentID,
                                      const std::vector<FamilyBooking>& bookings);

}  // namespace qb
