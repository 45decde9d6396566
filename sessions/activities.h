#pragma once
// Activities: the service's catalogue (which of them run at a session is
// marked Selected) and the children of a session booked into them. The same
// list carries child groups for the group lists' print choice.

#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

inline constexpr int kActivityNameMax = 50;

struct TActivity {
  int32_t ActivityID = 0;
  std::string Activity;  // at most 50 characters
  bool Selected = false;
};

int CompareActivityIDs(const TActivity* a, const TActivity* b);
// Names compared ignoring letter case.
int CompareActivityNames(const TActivity* a, const TActivity* b);

class TActivitiesList : public TSortedObjectList<TActivity> {
 public:
  TActivitiesList() = default;
  TActivity* FindByID(int32_t activityID) const;
  // The activity of that name, ignoring letter case; null when none.
  TActivity* FindByName(const std::string& name) const;
};

// The catalogue in ActivityID order (#64945), with the activities that run
// at the session (#64975) Selected. A server failure passes on.
std::unique_ptr<TActivitiesList> LoadSessionActivities(TVyDataModule& gateway, int32_t sessionDate,
                                                       int32_t sessTypeID);
// Marks Selected the activities listed for the session; the others are
// cleared.
void LoadSelectedActivities(TVyDataModule& gateway, TActivitiesList& activities,
                            int32_t sessionDate, int32_t sessTypeID);

struct TActivityBooking {
  int32_t ChildID = 0;
  int32_t ActivityID = 0;
};

// Ordered by ChildID, then ActivityID.
class TActivityBkgsList : public TSortedObjectList<TActivityBooking> {
 public:
  TActivityBkgsList();
  static int CompareBookings(const TActivityBooking* a, const TActivityBooking* b);
  // Whether the child is booked into an activity Selected in activities.
  bool ChildBookedInto(int32_t childID, const TActivitiesList& activities) const;
  int IndexOfBooking(int32_t childID, int32_t activityID) const;
};

// The session's activity bookings (#64944), added to the list.
void LoadActivityBookings(TVyDataModule& gateway, TActivityBkgsList& bookings, int32_t sessionDate,
                          int32_t sessTypeID);

// What the print dialog is asked and answers.
struct TPrintActivityRequest {
  TActivitiesList* List = nullptr;  // Selected items are offered
  int32_t SelectedID = 0;           // out: the chosen id, 0 for all
  uint8_t ReportKind = 0;           // out: 0 child names listing, 1 contact and medical details
  uint8_t GroupsMode = 0;           // in: 0 activities, 1 groups
};

}  // namespace qb
