/*
 * Checks the ordering and look-up rules of two in-memory lists: session timings by type and
 * effective date, and attendance records by name or child. The look-up and name tests add items
 * out of the order they expect, so the answers depend on the list's own ordering and not on the
 * order of the Add calls.
 */
#include <gtest/gtest.h>

#include "sessions/attendance_record_list.h"
#include "sessions/child_list.h"
#include "sessions/sess_timings_list.h"

namespace qb {
namespace {

void AddTiming(TSessTimingsList& list, int32_t type, int32_t date, int32_t start, int32_t end) {
  list.Add(new TSessTimings{type, date, start, end});
}

TEST(SessTimingsListTest, FindTimingsTakesTheScheduleEffectiveOnTheDate) {
  TSessTimingsList list;
  AddTiming(list, 2, 45300, 25200, 32400);
  AddTiming(list, 1, 45100, 21600, 64800);
  AddTiming(list, 2, 45500, 27000, 32400);
  AddTiming(list, 3, 45400, 54000, 64800);
  const struct {
    int32_t type, date;
    int32_t effective;  // 0: none
  } cases[] = {
      {2, 45299, 0},      // before type 2's first, though type 1's item precedes it
      {2, 45300, 45300},  // on an effective date
      {2, 45499, 45300},  // between
      {2, 45500, 45500}, {2, 46000, 45500},  // after the last
      {3, 45399, 0},     {4, 46000, 0},      // no such type
      {1, 50000, 45100},
  };
  for (const auto& c : cases) {
    const TSessTimings* found = list.FindTimings(c.type, c.date);
    if (c.effective == 0) {
      EXPECT_EQ(found, nullptr) << c.type << " " << c.date;
    } else {
      ASSERT_NE(found, nullptr) << c.type << " " << c.date;
      EXPECT_EQ(found->SessTypeID, c.type);
      EXPECT_EQ(found->EffectiveDate, c.effective) << c.type << " " << c.date;
    }
  }
}

TEST(SessTimingsListTest, RemoveRepeatsKeepsTheEarliestOfEqualTimes) {
  TSessTimingsList list;
  AddTiming(list, 1, 100, 25200, 32400);  // A
  AddTiming(list, 1, 200, 25200, 32400);  // A again
  AddTiming(list, 1, 300, 27000, 32400);  // B
  AddTiming(list, 2, 100, 27000, 32400);  // B of another type stays
  AddTiming(list, 2, 400, 25200, 32400);
  AddTiming(list, 2, 500, 25200, 32400);
  // Type 2's items of 400 and 500 carry equal times, so 500 goes; its item of 100 differs from 400
  // and stays.
  list.RemoveRepeats();
  std::vector<std::pair<int32_t, int32_t>> left;
  for (const TSessTimings* t : list) {
    left.emplace_back(t->SessTypeID, t->EffectiveDate);
  }
  EXPECT_EQ(left,
            (std::vector<std::pair<int32_t, int32_t>>{{1, 100}, {1, 300}, {2, 100}, {2, 400}}));
  // With the item of 200 gone, 250 falls back to 100, which holds the same times, so dropping a
  // repeat leaves the times in force unchanged.
  EXPECT_EQ(list.FindTimings(1, 250)->EffectiveDate, 100);
}

TEST(AttendanceRecordListTest, NameOrderPutsUpperCaseFirstAndChildOrderFinds) {
  TChildListRec lower{1, 1, "smith, amy"};
  TChildListRec upper{2, 1, "Smith, Amy"};
  TChildListRec middle{3, 1, "Smith, amy"};
  TAttendanceRecordList list;
  // The records point at these stack objects, which are declared before the list and so outlive
  // it.
  for (TChildListRec* child : {&lower, &upper, &middle}) {
    auto record = std::make_unique<TAttendanceRecord>();
    record->ChildID = child->ChildID;
    record->Child = child;
    list.Add(std::move(record));
  }
  // In byte order 'S' (83) comes before 's' (115), and then 'A' (65) before 'a' (97).
  list.SetCompare(TAttendanceRecordList::CompareByName);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0]->Child, &upper);
  EXPECT_EQ(list[1]->Child, &middle);
  EXPECT_EQ(list[2]->Child, &lower);
  // FindByChildID is used once the list is in child order; in name order the ids run 2, 3, 1.
  list.SetCompare(TAttendanceRecordList::CompareByChild);
  EXPECT_EQ(list.FindByChildID(3)->Child, &middle);
  EXPECT_EQ(list.FindByChildID(4), nullptr);
}

}  // namespace
}  // namespace qb
