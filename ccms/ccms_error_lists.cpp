/*
 * Supplies the orderings of the CCMS error lists and a lookup of attendance records by number.
 */
#include "ccms/ccms_error_lists.h"

namespace qb {

namespace {

template <class T>
int Compare(T a, T b) {
  // Compares instead of subtracting, which could overflow for int32_t and would lose the fraction
  // of a double time.
  return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareRecordNos(const TAttendanceRecordKey* a, const TAttendanceRecordKey* b) {
  return Compare(a->RecordNo, b->RecordNo);
}

}  // namespace

int CompareEnrolmentErrors(const TEnrolmentError* a, const TEnrolmentError* b) {
  // The first differing field decides.
  if (int c = Compare(a->CCMSTime, b->CCMSTime)) {
    return c;
  }
  if (int c = Compare(a->StartDate, b->StartDate)) {
    return c;
  }
  if (int c = Compare(a->ChildID, b->ChildID)) {
    return c;
  }
  if (int c = Compare(a->CareType, b->CareType)) {
    return c;
  }
  if (int c = Compare(a->LocationID, b->LocationID)) {
    return c;
  }
  return Compare(a->JobType, b->JobType);
}

int CompareAttendanceErrors(const TAttendanceError* a, const TAttendanceError* b) {
  return Compare(a->CCMSTime, b->CCMSTime);
}

TAttRecKeysList::TAttRecKeysList() {
  SetCompare(CompareRecordNos);
}

const TAttendanceRecordKey* TAttRecKeysList::Find(int32_t recordNo) const {
  // A probe with just RecordNo filled is enough, since CompareRecordNos reads no other field.
  TAttendanceRecordKey key;
  key.RecordNo = recordNo;
  const int index = IndexOfValue(&key);
  return index < 0 ? nullptr : Items(index);
}

}  // namespace qb
