#include "dataserver/attendance_versions.h"

#include <string>

#include "core/day_numbers.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

// A long time as the service stores date-times: "2024-03-12 14:07:09".
std::string StoredDateTime(int32_t longTime) {
  int32_t day = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(longTime, day, secs);
  int year = 0;
  int month = 0;
  int dayOfMonth = 0;
  DecodeDayNo(day, year, month, dayOfMonth);
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", year, month, dayOfMonth, secs / 3600,
                secs / 60 % 60, secs % 60);
}

}  // namespace

void AddAttendanceVersion(SqliteDb& db, const TAttendanceVersion& version) {
  const std::string updated = StoredDateTime(version.Updated);
  db.Prepare("DELETE FROM AttendanceHistory WHERE RecordNo = ? AND Updated = ?")
      .Bind(1, version.RecordNo)
      .Bind(2, updated)
      .Run();
  db.Prepare(
        "INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, "
        "CCBTotalFeeReduction, JFATotalEntitlement, CCRTotalFeeReduction, CCBTotalHours, "
        "CCBIneligible, CCBRecovery, ServiceExemptID, CancellationReceived, "
        "CentrelinkProcessedLT) SELECT ?1, ?2, ?3, IFNULL(Sum(W.CCB), 0), IFNULL(Sum(W.JFA), 0), "
        "IFNULL(Sum(W.CCR), 0), IFNULL(Sum(W.ChgStdHrs), 0), 0, 0, 0, ?4, ?5 FROM "
        "AttendanceRecords AS R LEFT JOIN WeeklyCharges AS W ON W.AttRecNo = R.RecordNo WHERE "
        "R.RecordNo = ?1 GROUP BY R.RecordNo")
      .Bind(1, version.RecordNo)
      .Bind(2, updated)
      .Bind(3, version.AttendanceStatus)
      .Bind(4, static_cast<int64_t>(version.CancellationReceived))
      .Bind(5, static_cast<int64_t>(version.CentrelinkProcessedLT))
      .Run();
}

}  // namespace qb
