#pragma once
// The failures CCMS returned for enrolment and attendance jobs, as the
// server recorded them in EnrolmentErrors and AttendanceErrors, and the
// attendance records those errors name.

#include <cstdint>
#include <optional>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

// Widths of the texts kept from an error row; longer values are cut.
constexpr int kErrorJobTypeChars = 3;
constexpr int kErrorReturnErrorChars = 51;
constexpr int kErrorReturnMessageChars = 251;

struct TEnrolmentError {
  int32_t LocationID = 0, CareType = 0, ChildID = 0;
  int32_t StartDate = 0;
  double CCMSTime = 0;
  std::string JobType;
  int32_t EnrolType = 0;
  int32_t ReturnCode = 0;
  std::string ReturnError;
  // None when the column is null.
  std::optional<std::string> ReturnMessage;
};

// CCMSTime, then StartDate, ChildID, CareType, LocationID, then JobType
// byte by byte.
int CompareEnrolmentErrors(const TEnrolmentError* a, const TEnrolmentError* b);

class TEnrolmentErrorList : public TSortedObjectList<TEnrolmentError> {
 public:
  TEnrolmentErrorList() { SetCompare(CompareEnrolmentErrors); }
};

struct TAttendanceError {
  int32_t RecordNo = 0;
  double CCMSTime = 0;
  std::string JobType;
  int32_t ReturnCode = 0;
  std::string ReturnError;
  std::optional<std::string> ReturnMessage;
  // From the attendance record; all 0 when it is not found.
  int32_t ChildID = 0, LocationID = 0, CareType = 0, WeekEnd = 0;
};

// By CCMSTime alone.
int CompareAttendanceErrors(const TAttendanceError* a, const TAttendanceError* b);

class TAttendanceErrorList : public TSortedObjectList<TAttendanceError> {
 public:
  TAttendanceErrorList() { SetCompare(CompareAttendanceErrors); }
};

struct TAttendanceRecordKey {
  int32_t RecordNo = 0, ChildID = 0, LocationID = 0, CareType = 0, WeekEnd = 0;
};

// By RecordNo; searched by RecordNo.
class TAttRecKeysList : public TSortedObjectList<TAttendanceRecordKey> {
 public:
  TAttRecKeysList();
  // The key of the record, nullptr when the list has none.
  const TAttendanceRecordKey* Find(int32_t recordNo) const;
};

}  // namespace qb
