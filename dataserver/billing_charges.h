#pragma once
// Charging a family's weeks up to a close date: per child, site, care type
// and week an attendance record (an existing one is reused), its
// BookingCharges and Charges rows and a WeeklyCharges row. A week whose
// record is not yet submitted and whose charge has changed since is
// reversed and charged again; submitted records are never altered, and a
// record CCMS has replaced (status 5) is settled: never charged, reversed
// or counted again. A submitted record that is cancelled keeps its week
// until CCMS confirms the cancel and ReplaceAttendanceRecord moves the
// week's charges to the record that replaces it.

#include <cstdint>
#include <map>
#include <string>

#include "platform/rtl/currency.h"

namespace qb {

class FeeSchedules;
class SqliteDb;

// WeeklyCharges.ChargeType of a week's charge and of its reversal.
inline constexpr int kWeeklyFeesCharge = 1;
inline constexpr int kReversalCharge = 2;

// SQL for a long time bound as parameter n, as the service stores
// date-times ('YYYY-MM-DD HH:MM:SS'), and for a stored date-time column as
// a long time.
std::string StoredLongTimeSql(int n);
std::string LongTimeOfSql(const std::string& column);

// A subquery: the CCB percentage the latest weekly-fees charge of the
// attendance record in the given column was worked out with (Null when none).
std::string LatestChargeCCBPctSql(const std::string& recordColumn);

// A subquery: the CCB hours of the attendance record in the given column,
// summed over its charges and their reversals (0 when none).
std::string ChargedCCBHoursSql(const std::string& recordColumn);

// Charges the family's weeks ending on or before the close date with rows
// dated at the given long time. Whether anything changed.
bool ChargeFamilyWeeks(SqliteDb& db, FeeSchedules& schedules, int64_t parentID, int32_t closeDate,
                       int32_t nowLT);

// The replacement of a cancelled record CCMS has confirmed, run inside the
// caller's transaction: a new record, not yet submitted, with the same
// child, funding, week and figures. The cancelled record's week is
// reversed with rows dated at the long time (its earlier rows keep their
// dates, so what was charged as at a past day stays as it was) and charged
// again, with the same booking rows and amounts, on the replacement: the
// family's balance does not move. The new record's number.
int64_t ReplaceAttendanceRecord(SqliteDb& db, int64_t recordNo, int32_t nowLT);

// A dry run of charging up to a day: the net fees of the bookings dated up
// to it whose child, site, care type and week have no weekly charge yet,
// each week priced as charging prices it (all the family's bookings of the
// week up to the day together). The total per family that has any;
// nothing is written.
std::map<int64_t, Currency> UnchargedFeesUpTo(SqliteDb& db, FeeSchedules& schedules,
                                              int32_t upToDay);

}  // namespace qb
