#include "sessions/activities.h"

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/ascii_case.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kActivitiesSql = 64945;
constexpr int kSessionActivitiesSql = 64975;
constexpr int kActivityBookingsSql = 64944;

}  // namespace

int CompareActivityIDs(const TActivity* a, const TActivity* b) {
  return a->ActivityID < b->ActivityID ? -1 : (a->ActivityID > b->ActivityID ? 1 : 0);
}

int CompareActivityNames(const TActivity* a, const TActivity* b) {
  const int c = CompareTextAscii(a->Activity, b->Activity);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TActivity* TActivitiesList::FindByID(int32_t activityID) const {
  for (TActivity* activity : *this) {
    if (activity->ActivityID == activityID) {
      return activity;
    }
  }
  return nullptr;
}

TActivity* TActivitiesList::FindByName(const std::string& name) const {
  for (TActivity* activity : *this) {
    if (SameTextAscii(activity->Activity, name)) {
      return activity;
    }
  }
  return nullptr;
}

std::unique_ptr<TActivitiesList> LoadSessionActivities(TVyDataModule& gateway, int32_t sessionDate,
                                                       int32_t sessTypeID) {
  auto list = std::make_unique<TActivitiesList>();
  list->SetCompare(CompareActivityIDs);
  auto rs = gateway.GetRecordset(LoadStr(kActivitiesSql));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    auto activity = std::make_unique<TActivity>();
    activity->ActivityID = rs->Fields()["ActivityID"].AsInteger();
    const Field& name = rs->Fields()["Activity"];
    if (!name.IsNull()) {
      activity->Activity = CutToChars(name.AsString(), kActivityNameMax);
    }
    list->Add(std::move(activity));
  }
  LoadSelectedActivities(gateway, *list, sessionDate, sessTypeID);
  return list;
}

void LoadSelectedActivities(TVyDataModule& gateway, TActivitiesList& activities,
                            int32_t sessionDate, int32_t sessTypeID) {
  for (TActivity* activity : activities) {
    activity->Selected = false;
  }
  auto rs = gateway.GetRecordset(Format(LoadStr(kSessionActivitiesSql), sessionDate, sessTypeID));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    if (TActivity* activity = activities.FindByID(rs->Fields()["ActivityID"].AsInteger())) {
      activity->Selected = true;
    }
  }
}

TActivityBkgsList::TActivityBkgsList() {
  SetCompare(CompareBookings);
}

int TActivityBkgsList::CompareBookings(const TActivityBooking* a, const TActivityBooking* b) {
  if (a->ChildID != b->ChildID) {
    return a->ChildID < b->ChildID ? -1 : 1;
  }
  return a->ActivityID < b->ActivityID ? -1 : (a->ActivityID > b->ActivityID ? 1 : 0);
}

bool TActivityBkgsList::ChildBookedInto(int32_t childID, const TActivitiesList& activities) const {
  for (const TActivityBooking* booking : *this) {
    if (booking->ChildID == childID) {
      const TActivity* activity = activities.FindByID(booking->ActivityID);
      if (activity && activity->Selected) {
        return true;
      }
    }
  }
  return false;
}

int TActivityBkgsList::IndexOfBooking(int32_t childID, int32_t activityID) const {
  TActivityBooking key{childID, activityID};
  int index = -1;
  return FindValue(&key, index) ? index : -1;
}

void LoadActivityBookings(TVyDataModule& gateway, TActivityBkgsList& bookings, int32_t sessionDate,
                          int32_t sessTypeID) {
  auto rs = gateway.GetRecordset(Format(LoadStr(kActivityBookingsSql), sessionDate, sessTypeID));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    auto booking = std::make_unique<TActivityBooking>();
    booking->ChildID = rs->Fields()["ChildID"].AsInteger();
    booking->ActivityID = rs->Fields()["ActivityID"].AsInteger();
    if (bookings.IndexOfBooking(booking->ChildID, booking->ActivityID) < 0) {
      bookings.Add(std::move(booking));
    }
  }
}

}  // namespace qb
