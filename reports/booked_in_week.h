#pragma once
// The children booked in one week: one item per child and session type
// with a flag for each weekday booked. While loading, the items are kept
// by session type and child, and a repeated child merges its day into the
// item already listed; for printing they are re-ordered by session type,
// then name, then ChildID.

#include <array>
#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"
#include "sessions/child_records.h"

namespace qb {

class TIDNameList;
class TVyDataModule;

struct TChildInWeek {
  int32_t ChildID = 0;
  int32_t SessTypeID = 0;
  // Monday first, Sunday last.
  std::array<uint8_t, 7> Days{};
  // Names the child; not owned.
  TChildRecordList* Children = nullptr;
};

class TBookedInWeekList : public TSortedObjectList<TChildInWeek> {
 public:
  explicit TBookedInWeekList(TVyDataModule& gateway);

  // Adds a booking of the child on the date's weekday.
  void AddBooking(int32_t childID, int32_t sessTypeID, int32_t sessionDate,
                  TChildRecordList& children);
  // Orders the items by session type, name (case counts) and ChildID.
  void SetPrintOrder();

  int CountInSessType(int32_t sessTypeID) const;
  // "Last, First" as the child list names the child; a child the list does
  // not hold (no longer active) is read into it first.
  std::string ChildInWeekName(const TChildInWeek& item) const;

 private:
  TVyDataModule& gateway_;
};

// The session types by site and id, named with their site ("ABBR - name")
// on a service of two sites or more.
void LoadWeekSessTypeNames(TVyDataModule& gateway, TIDNameList& names);
// Adds the week's bookings that are not cancelled, of the session type (0:
// of every one), named through the children; the result is the number of
// bookings read.
int LoadBookedInWeek(TVyDataModule& gateway, int32_t weekEnd, int32_t sessTypeID,
                     TChildRecordList& children, TBookedInWeekList& list);

}  // namespace qb
