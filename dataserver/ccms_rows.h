#pragma once
// The rows the CCMS operations read and move on: an enrolment by its key
// and an attendance record by its number.

#include <cstdint>
#include <optional>
#include <string>

#include "dataserver/ccms_sim.h"
#include "dataserver/sqlite_db.h"

namespace qb {

// An enrolment key's condition, its four values bound from ?1 (BindEnrolKey).
inline constexpr char kEnrolKeyWhere[] =
    "ChildID = ?1 AND LocationID = ?2 AND CareType = ?3 AND StartDate = ?4";

// Binds ChildID, LocationID, CareType and StartDate from parameter first on.
SqliteStatement& BindEnrolKey(SqliteStatement& s, const TCCMSEnrolKey& key, int first = 1);

struct TEnrolmentRow {
  int64_t Status = 0;
  int64_t EnrolType = 0;
  int32_t EndDate = 0;
  std::string EnrolmentID;
  int32_t FormalisedDate = 0;
};

std::optional<TEnrolmentRow> ReadEnrolment(SqliteDb& db, const TCCMSEnrolKey& key);

struct TAttRecord {
  int64_t RecordNo = 0;
  int32_t LocationID = 0, CareType = 0, ChildID = 0, WeekEnd = 0;
  int64_t Status = 0;
  bool Cancelled = false;
  std::string AttendanceId;
};

// The columns ReadAttRecord reads, up to "FROM AttendanceRecords ".
inline constexpr char kAttRecordColumns[] =
    "SELECT RecordNo, IFNULL(LocationID, 0), IFNULL(CareType, 0), IFNULL(ChildID, 0), "
    "IFNULL(WeekEnd, 0), IFNULL(AttendanceStatus, 0), Cancelled, IFNULL(FaCSIAAttendanceId, '') "
    "FROM AttendanceRecords ";

TAttRecord ReadAttRecord(const SqliteStatement& s);
// Refused with "There is no attendance record %d." when it does not exist.
TAttRecord RequireAttRecord(SqliteDb& db, int32_t recordNo);

}  // namespace qb
