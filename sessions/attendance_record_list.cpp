#include "sessions/attendance_record_list.h"

#include "sessions/child_list.h"

namespace qb {

int TAttendanceRecordList::CompareByChild(const TAttendanceRecord* a, const TAttendanceRecord* b) {
  return a->ChildID < b->ChildID ? -1 : (a->ChildID > b->ChildID ? 1 : 0);
}

int TAttendanceRecordList::CompareByName(const TAttendanceRecord* a, const TAttendanceRecord* b) {
  static const std::string kNone;
  const std::string& nameA = a->Child ? a->Child->Name : kNone;
  const std::string& nameB = b->Child ? b->Child->Name : kNone;
  const int c = nameA.compare(nameB);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TAttendanceRecord* TAttendanceRecordList::FindByChildID(int32_t childID) const {
  TAttendanceRecord key;
  key.ChildID = childID;
  const int index = IndexOfValue(&key);
  return index < 0 ? nullptr : Items(index);
}

}  // namespace qb
