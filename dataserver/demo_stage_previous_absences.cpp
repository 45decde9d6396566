// Demo data for the four-weekly statements: the year-to-date absences CCMS
// reported for each child with processed attendance records, as of every
// fourth Sunday (the statement periods' ends) on which the child had a
// processed week, counting the absences paid in the child's processed
// weeks of that financial year up to then; and receipts signed with the
// signature picture.

#include <map>
#include <utility>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int64_t kProcessed = 3;
constexpr int32_t kFirstPeriodStart = 39831;
constexpr int32_t kPeriodDays = 28;

}  // namespace

void DemoPreviousAbsencesStage(DemoStageContext& demo) {
  demo.db.ExecScript("UPDATE [User Details] SET UseReceiptSignature = 1;");
  SqliteStatement weeks = demo.db.Prepare(
      "SELECT AttendanceRecords.ChildID, AttendanceRecords.WeekEnd, "
      "Sum(Coalesce(WeeklyCharges.AbsPaid, 0)) FROM AttendanceRecords LEFT JOIN WeeklyCharges "
      "ON AttendanceRecords.RecordNo = WeeklyCharges.AttRecNo WHERE "
      "AttendanceRecords.AttendanceStatus = ? AND AttendanceRecords.Cancelled = 0 GROUP BY "
      "AttendanceRecords.ChildID, AttendanceRecords.WeekEnd ORDER BY AttendanceRecords.ChildID, "
      "AttendanceRecords.WeekEnd");
  weeks.Bind(1, kProcessed);
  SqliteStatement add = demo.db.Prepare(
      "INSERT INTO PreviousAbsences (ChildID, YearEnded, DateUpTo, Absences) VALUES (?, ?, ?, "
      "?)");
  // The running count of the child's financial year.
  std::pair<int64_t, int> year{0, 0};
  int64_t absences = 0;
  while (weeks.Step()) {
    const int64_t childID = weeks.Int(0);
    const auto weekEnd = static_cast<int32_t>(weeks.Int(1));
    const int yearEnded = YearOfDayNo(FinancialYearEnd(weekEnd));
    if (year != std::pair{childID, yearEnded}) {
      year = {childID, yearEnded};
      absences = 0;
    }
    absences += weeks.Int(2);
    if (weekEnd > kFirstPeriodStart && (weekEnd - kFirstPeriodStart) % kPeriodDays == 0) {
      add.Bind(1, childID)
          .Bind(2, static_cast<int64_t>(yearEnded))
          .Bind(3, static_cast<int64_t>(weekEnd))
          .Bind(4, absences)
          .Run();
      add.Reset();
    }
  }
}

}  // namespace qb
