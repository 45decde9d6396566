#pragma once
// A family's bookings by week: one item per week, session type and child
// with the status of each weekday, as the Bookings tab lists them and the
// family bookings report prints them; and the display names of the session
// types booked.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TIntegerList;
class TShortStringList;
class TVyDataModule;

class TWeeklyBooking {
 public:
  int32_t WeekEnd = 0;  // the Sunday ending the week
  int32_t SessTypeID = 0;
  int32_t ChildID = 0;
  // Monday to Friday: 0 no booking shown, else the booking's status 1..6.
  std::array<uint8_t, 5> DayStatus{};
  // Drawn on silver: weeks alternate, starting white.
  bool Shaded = false;
};

// By WeekEnd, then SessTypeID, then ChildID.
int CompareWeeklyBookings(const TWeeklyBooking* a, const TWeeklyBooking* b);
// Copies each non-zero weekday status of the item into the existing one.
void MergeBookingDays(TWeeklyBooking& existing, const TWeeklyBooking& item);

// Sorted and unique: an equal item added is merged into the one listed and
// freed. Owning unless told otherwise (a report's selection of a tab's
// items).
class TWeeklyBookingsList : public TSortedObjectList<TWeeklyBooking> {
 public:
  explicit TWeeklyBookingsList(bool ownsObjects = true);
};

// The children's bookings by week with the session types they use (sorted,
// each once); the shading set.
std::unique_ptr<TWeeklyBookingsList> LoadWeeklyBookings(TVyDataModule& gateway,
                                                        const TIntegerList& childIDs,
                                                        TIntegerList& sessTypes);

// A display name per session type, its SessTypeID as data: on a service
// with several sites the site's abbreviation ("----" when it has none),
// " - " and the name; the name alone when the site is not found.
std::unique_ptr<TShortStringList> LoadSessionNames(TVyDataModule& gateway,
                                                   const TIntegerList& sessTypeIDs);
// The text of the item whose data is the LocationID; empty when none.
std::string SiteAbbrevOf(const TShortStringList& list, int32_t locationID);

// The attendance code of a day's status, empty for 0 and for a status the
// code table has no code for.
std::string DayStatusText(uint8_t status);

}  // namespace qb
