#pragma once
// The bookings of one session as the attendance list shows them: one record
// per booked child, kept in ChildID order while the list is built and in the
// order of the children's names for display.

#include <cstdint>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

struct TChildListRec;

struct TAttendanceRecord {
  int32_t ChildID = 0;
  int32_t Status = 0;  // attendance status code 1..6
  int32_t FromTime = 0;
  int32_t ToTime = 0;
  int32_t BkgType = 0;  // 1 permanent, 2 casual, 3 make-up
  Currency ExtraCharges;
  TChildListRec* Child = nullptr;  // the child's record in a child list; not owned
  int32_t ISCaseDBID = 0;
};

class TAttendanceRecordList : public TSortedObjectList<TAttendanceRecord> {
 public:
  TAttendanceRecordList() : TSortedObjectList(true) {}

  // ChildID ascending.
  static int CompareByChild(const TAttendanceRecord* a, const TAttendanceRecord* b);
  // The children's names, character by character (upper case before lower
  // case); a record without a child sorts as an empty name.
  static int CompareByName(const TAttendanceRecord* a, const TAttendanceRecord* b);

  // The record of a child in a list sorted by child; null when absent.
  TAttendanceRecord* FindByChildID(int32_t childID) const;
};

}  // namespace qb
