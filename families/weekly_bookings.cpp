/*
 * Turns dated booking records into one item per week, session type and child, and finds names for
 * the session types met. LoadWeeklyBookings makes an item with at most one weekday set from each
 * record and leaves the joining to the list, whose duplicate handler merges the days. The session
 * type IDs it collects on the way can then be given to LoadSessionNames, which reads the types
 * first and their sites second.
 */
#include "families/weekly_bookings.h"

#include <vector>

#include "core/code_tables.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr const char* kOneChildSql = "SELECT * FROM Bookings\r\nWHERE ((Bookings.ChildID)=%d);";
constexpr const char* kChildrenSql =
    "SELECT * FROM Bookings\r\nWHERE ((Bookings.ChildID) In (%s));";
constexpr const char* kSessionTypesSql =
    "SELECT SessTypeID, SessionType, LocationID\r\nFROM SessionTypes\r\nWHERE "
    "((SessionTypes.SessTypeID) In (%s));";
constexpr const char* kSitesSql =
    "SELECT Locations.LocationID, Locations.SiteAbbrev\r\nFROM Locations\r\nWHERE "
    "((Locations.LocationID) In (%s));";
constexpr int kSessionTypeMax = 30;
constexpr int kFriday = 5;

// Compares instead of subtracting, since the difference of two int32_t values can overflow.
int Order(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

struct SessionTypeRec {
  int32_t sessTypeID = 0;
  std::string name;
  int32_t locationID = 0;
};

}  // namespace

int CompareWeeklyBookings(const TWeeklyBooking* a, const TWeeklyBooking* b) {
  if (const int c = Order(a->WeekEnd, b->WeekEnd)) {
    return c;
  }
  if (const int c = Order(a->SessTypeID, b->SessTypeID)) {
    return c;
  }
  return Order(a->ChildID, b->ChildID);
}

// A zero never clears a day, and where both have a status the item's wins. Existing {1,0,0,0,0}
// with item {0,0,3,0,0} becomes {1,0,3,0,0}.
void MergeBookingDays(TWeeklyBooking& existing, const TWeeklyBooking& item) {
  for (size_t d = 0; d < existing.DayStatus.size(); ++d) {
    if (item.DayStatus[d] != 0) {
      existing.DayStatus[d] = item.DayStatus[d];
    }
  }
}

TWeeklyBookingsList::TWeeklyBookingsList(bool ownsObjects)
    : TSortedObjectList<TWeeklyBooking>(ownsObjects) {
  SetCompare(&CompareWeeklyBookings);
  SetUnique(true);
  // The handler receives the new item before the listed one, while MergeBookingDays takes the
  // listed one first, hence the swapped arguments.
  OnDuplicate = [](TSortedObjectList<TWeeklyBooking>&, TWeeklyBooking* item,
                   TWeeklyBooking* existing) { MergeBookingDays(*existing, *item); };
}

std::unique_ptr<TWeeklyBookingsList> LoadWeeklyBookings(TVyDataModule& gateway,
                                                        const TIntegerList& childIDs,
                                                        TIntegerList& sessTypes) {
  sessTypes.SetSorted(true);
  sessTypes.SetUnique(true);
  const std::string sql = childIDs.Count() == 1 ? Format(kOneChildSql, childIDs[0])
                                                : Format(kChildrenSql, childIDs.GetCommaText());
  const std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  auto list = std::make_unique<TWeeklyBookingsList>();
  if (rs->RecordCount() > 0) {
    Fields& f = rs->Fields();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      auto item = std::make_unique<TWeeklyBooking>();
      const int32_t date = f["SessionDate"].AsInteger();
      item->WeekEnd = WeekEndingSunday(date);
      item->SessTypeID = f["SessTypeID"].AsInteger();
      item->ChildID = f["ChildID"].AsInteger();
      const int weekday = WeekdayOfDayNo(date);
      // Weekdays count from Monday as 1, so a Wednesday (3) goes to index 2. A weekend booking
      // sets no day, but its item is still added, so its week and session type still appear.
      if (weekday <= kFriday) {
        item->DayStatus[static_cast<size_t>(weekday - 1)] =
            static_cast<uint8_t>(f["Status"].AsInteger());
      }
      // Must come before the list takes the item, as the pointer is empty after the move.
      sessTypes.Add(item->SessTypeID);
      list->Add(std::move(item));
    }
  }
  // Shading waits until the list is complete, because a later record can sort in between earlier
  // ones. The flag flips where WeekEnd differs from the row above: rows of weeks A, A, B, C get
  // false, false, true, false.
  bool shaded = false;
  for (int i = 0; i < list->Count(); ++i) {
    if (i > 0 && (*list)[i]->WeekEnd != (*list)[i - 1]->WeekEnd) {
      shaded = !shaded;
    }
    (*list)[i]->Shaded = shaded;
  }
  return list;
}

std::unique_ptr<TShortStringList> LoadSessionNames(TVyDataModule& gateway,
                                                   const TIntegerList& sessTypeIDs) {
  auto names = std::make_unique<TShortStringList>();
  // Without IDs the query would have an empty In () list, so it is not run.
  if (sessTypeIDs.Count() == 0) {
    return names;
  }
  std::vector<SessionTypeRec> types;
  TIntegerList locationIDs;
  locationIDs.SetSorted(true);
  locationIDs.SetUnique(true);
  {
    // The enclosing block releases this recordset before the sites are queried.
    const std::unique_ptr<Recordset> rs =
        gateway.GetRecordset(Format(kSessionTypesSql, sessTypeIDs.GetCommaText()));
    if (rs->RecordCount() > 0) {
      Fields& f = rs->Fields();
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // The name is cut before a site is put in front, so the final text can be longer than
        // kSessionTypeMax.
        types.push_back({f["SessTypeID"].AsInteger(),
                         CutToChars(f["SessionType"].AsString(), kSessionTypeMax),
                         f["LocationID"].AsInteger()});
        locationIDs.Add(types.back().locationID);
      }
    }
  }
  TShortStringList sites;
  if (gateway.IsMultisite() && locationIDs.Count() > 0) {
    const std::unique_ptr<Recordset> rs =
        gateway.GetRecordset(Format(kSitesSql, locationIDs.GetCommaText()));
    if (rs->RecordCount() > 0) {
      Fields& f = rs->Fields();
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // A null abbreviation gets a visible placeholder, because the loop below takes empty text
        // to mean that there is no site to show.
        sites.AddWithData(f["SiteAbbrev"].IsNull() ? "----" : f["SiteAbbrev"].AsString(),
                          f["LocationID"].AsInteger());
      }
    }
    for (const SessionTypeRec& t : types) {
      // A site "North" and a type "Full Day" give "North - Full Day".
      const std::string site = SiteAbbrevOf(sites, t.locationID);
      names->AddWithData(site.empty() ? t.name : site + " - " + t.name, t.sessTypeID);
    }
    return names;
  }
  for (const SessionTypeRec& t : types) {
    names->AddWithData(t.name, t.sessTypeID);
  }
  return names;
}

std::string SiteAbbrevOf(const TShortStringList& list, int32_t locationID) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list.GetData(i) == locationID) {
      return list.GetString(i);
    }
  }
  return {};
}

std::string DayStatusText(uint8_t status) {
  return std::string(AttendanceCodeText(status));
}

}  // namespace qb
