#include "reports/booked_in_week.h"

#include <memory>

#include "core/day_numbers.h"

namespace qb {

namespace {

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
  item->Days[static_cast<size_t>(WeekdayOfDayNo(sessionDate) - 1)] = 1;
  item->Children = &children;
  Add(std::move(item));
}

void TBookedInWeekList::SetPrintOrder() {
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

}  // namespace qb
