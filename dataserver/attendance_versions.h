#pragma once
// Saved versions of attendance records (AttendanceHistory), one builder for
// every writer: a version holds the record's status as CCMS reported it at
// that time, and the amounts and hours of its week as the billing engine
// stored them on the record's WeeklyCharges rows (their sums; 0 while the
// week has none). What WeeklyCharges does not carry stays Null.

#include <cstdint>

namespace qb {

class SqliteDb;

struct TAttendanceVersion {
  int64_t RecordNo = 0;
  int32_t Updated = 0;  // long time, whole seconds: with RecordNo the version's key
  int64_t AttendanceStatus = 0;
  int32_t CancellationReceived = 0;   // long time, 0 for none
  int32_t CentrelinkProcessedLT = 0;  // long time, 0 for none
  bool CCBIneligible = false;
};

// Adds the version with the week's charges and the CCB percentage of its
// latest charge; a version of the record at the same time is replaced.
// A record that does not exist gets none.
void AddAttendanceVersion(SqliteDb& db, const TAttendanceVersion& version);

}  // namespace qb
