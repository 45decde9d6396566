/*
 * Gathers the bookings of a week into one item per session type and child and lets a report print
 * them by name. LoadBookedInWeek reads the rows and passes each to AddBooking, where the list's
 * duplicate handler folds further days of the same child into the item already there.
 * SetPrintOrder belongs after loading, since its order has to look up names. The items point at
 * the caller's child list, which must outlive them.
 */
#include "reports/booked_in_week.h"

#include <memory>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "sessions/sess_type_list.h"

namespace qb {

namespace {

constexpr int kWeekBookingsSql = 71289;
constexpr int kWeekTypeBookingsSql = 71290;

int CompareInts(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareLoading(const TChildInWeek* a, const TChildInWeek* b) {
  const int bySessType = CompareInts(a->SessTypeID, b->SessTypeID);
  return bySessType != 0 ? bySessType : CompareInts(a->ChildID, b->ChildID);
}

}  // namespace

TBookedInWeekList::TBookedInWeekList(TVyDataModule& gateway) : gateway_(gateway) {
  SetCompare(CompareLoading);
  SetUnique(true);
  // AddBooking sets exactly one day in a new item, so the search can stop at the first flag found.
  // A child booked on Monday and then Wednesday for one session type ends as one item with Days[0]
  // and Days[2] set.
  OnDuplicate = [](TSortedObjectList&, TChildInWeek* duplicate, TChildInWeek* existing) {
    for (size_t day = 0; day < duplicate->Days.size(); ++day) {
      if (duplicate->Days[day] != 0) {
        existing->Days[day] = 1;
        break;
      }
    }
  };
}

void TBookedInWeekList::AddBooking(int32_t childID, int32_t sessTypeID, int32_t sessionDate,
                                   TChildRecordList& children) {
  auto item = std::make_unique<TChildInWeek>();
  item->ChildID = childID;
  item->SessTypeID = sessTypeID;
  // The weekday number counts from 1 for Monday, hence the step down to a 0-based index; Sunday,
  // 7, lands in Days[6].
  item->Days[static_cast<size_t>(WeekdayOfDayNo(sessionDate) - 1)] = 1;
  item->Children = &children;
  Add(std::move(item));
}

void TBookedInWeekList::SetPrintOrder() {
  // Comparing may read a missing child into its child list through ChildInWeekName, so sorting can
  // query the database. A child that still cannot be found has an empty name and sorts first
  // within its session type.
  SetCompare([this](const TChildInWeek* a, const TChildInWeek* b) {
    const int bySessType = CompareInts(a->SessTypeID, b->SessTypeID);
    if (bySessType != 0) {
      return bySessType;
    }
    const int byName = ChildInWeekName(*a).compare(ChildInWeekName(*b));
    return byName != 0 ? (byName < 0 ? -1 : 1) : CompareInts(a->ChildID, b->ChildID);
  });
}

int TBookedInWeekList::CountInSessType(int32_t sessTypeID) const {
  int count = 0;
  for (const TChildInWeek* item : *this) {
    if (item->SessTypeID == sessTypeID) {
      ++count;
    }
  }
  return count;
}

std::string TBookedInWeekList::ChildInWeekName(const TChildInWeek& item) const {
  const TChildRecord* child = FindChildRecord(*item.Children, item.ChildID);
  if (!child) {
    child = LoadChildRecord(gateway_, *item.Children, item.ChildID);
  }
  return child ? child->Name : std::string();
}

void LoadWeekSessTypeNames(TVyDataModule& gateway, TIDNameList& names) {
  TSessTypeList types;
  types.Load(gateway, false);
  types.SetCompare(TSessTypeList::CompareBySite);
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  const bool multisite = locations->CountLocations() >= 2;
  for (const TSessType* type : types) {
    names.Add(multisite ? locations->SiteAbbrev(type->LocationID) + " - " + type->SessionType
                        : type->SessionType,
              type->SessTypeID);
  }
}

int LoadBookedInWeek(TVyDataModule& gateway, int32_t weekEnd, int32_t sessTypeID,
                     TChildRecordList& children, TBookedInWeekList& list) {
  const std::string sql =
      sessTypeID == 0 ? Format(LoadStr(kWeekBookingsSql), weekEnd - 6, weekEnd)
                      : Format(LoadStr(kWeekTypeBookingsSql), weekEnd - 6, weekEnd, sessTypeID);
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  // Counts rows, not items: two days of one child in one session type add 2 here but one item to
  // the list.
  int bookings = 0;
  for (; !rs->Eof(); rs->MoveNext(), ++bookings) {
    list.AddBooking(rs->Fields()[2].AsInteger(), rs->Fields()[1].AsInteger(),
                    rs->Fields()[0].AsInteger(), children);
  }
  rs->Close();
  return bookings;
}

}  // namespace qb
