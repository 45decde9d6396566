/*
 * Replaces one saved version of an attendance record: the row with the same key is deleted, then a
 * new one is computed in SQL from the record and its WeeklyCharges rows as they stand at the call.
 */
#include "dataserver/attendance_versions.h"

#include <string>

#include "dataserver/billing_charges.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"

namespace qb {

void AddAttendanceVersion(SqliteDb& db, const TAttendanceVersion& version) {
  const std::string updated = StoredDateTime(version.Updated);
  db.Prepare("DELETE FROM AttendanceHistory WHERE RecordNo = ? AND Updated = ?")
      .Bind(1, version.RecordNo)
      .Bind(2, updated)
      .Run();
  // GROUP BY makes an unknown RecordNo yield no row, where a bare Sum would yield one of zeros;
  // the LEFT JOIN keeps a record without charges. Numbered parameters let the spliced subqueries
  // reuse ?1.
  db.Prepare(
        "INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, "
        "CCBTotalFeeReduction, JFATotalEntitlement, CCRTotalFeeReduction, CCBTotalHours, "
        "CCBIneligible, CCBRecovery, ServiceExemptID, CancellationReceived, "
        "CentrelinkProcessedLT, CCBPercentage) SELECT ?1, ?2, ?3, IFNULL(Sum(W.CCB), 0), "
        "IFNULL(Sum(W.JFA), 0), IFNULL(Sum(W.CCR), 0), " +
        ChargedCCBHoursSql("?1") + ", ?6, 0, 0, ?4, ?5, " + LatestChargeCCBPctSql("?1") +
        " FROM "
        "AttendanceRecords AS R LEFT JOIN WeeklyCharges AS W ON W.AttRecNo = R.RecordNo WHERE "
        "R.RecordNo = ?1 GROUP BY R.RecordNo")
      .Bind(1, version.RecordNo)
      .Bind(2, updated)
      .Bind(3, version.AttendanceStatus)
      .Bind(4, static_cast<int64_t>(version.CancellationReceived))
      .Bind(5, static_cast<int64_t>(version.CentrelinkProcessedLT))
      .Bind(6, static_cast<int64_t>(version.CCBIneligible))
      .Run();
}

}  // namespace qb
