/*
 * Finds two Sundays: the last week whose rolls are expected by now and the last week that may be
 * reported. LoadCutOffWeeks fetches the server's date and the last session of that week at once,
 * but wraps the unmarked rolls and the bookings to come in callbacks. CutOffWeeksOf holds the rule
 * and calls them only on the paths that need them.
 */
#include "ccms/cut_off_weeks.h"

#include <memory>

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr char kLastSessionSql[] =
    "SELECT Max(Sessions.SessionDate) FROM Sessions\r\n"
    "WHERE (((Sessions.SessionDate) Between %d And %d));";
constexpr char kBookingsToComeSql[] =
    "SELECT Count(*) AS CountOfAttendances\r\nFROM Bookings\r\n"
    "WHERE (((Bookings.SessionDate) Between %d And %d) AND ((Bookings.Status)=1));";

// The first column of the first row; 0 when there is none or it is null.
int32_t FirstValue(TVyDataModule& gateway, const std::string& sql) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  const int32_t value = rs->Eof() || rs->Fields()[0].IsNull() ? 0 : rs->Fields()[0].AsInteger();
  rs->Close();
  return value;
}

bool ThisWeekReady(const TCutOffAnswers& a) {
  if (a.LastSession == 0 || a.UnmarkedRolls(WeekEndingSunday(a.LastSession)) >= 1) {
    return false;
  }
  return a.Today >= a.LastSession || a.BookingsToCome() == 0;
}

}  // namespace

TCutOffWeeks CutOffWeeksOf(const TCutOffAnswers& a) {
  const int32_t thisWeek = WeekEndingSunday(a.Today);
  const int32_t lastWeek = thisWeek - 7;
  TCutOffWeeks weeks;
  // With the last session on Friday, Wednesday gives the previous Sunday, while Friday itself
  // already gives the coming one.
  weeks.RollsWeekEnd = a.LastSession == 0 || a.Today < a.LastSession ? lastWeek : thisWeek;
  if (ThisWeekReady(a)) {
    weeks.CutOffWeekEnd = thisWeek;
  } else {
    // Steps back one week at most; the rolls of earlier weeks are not asked for.
    weeks.CutOffWeekEnd = a.UnmarkedRolls(lastWeek) >= 1 ? lastWeek - 7 : lastWeek;
  }
  return weeks;
}

TCutOffWeeks LoadCutOffWeeks(TVyDataModule& gateway) {
  TCutOffAnswers answers;
  answers.Today = gateway.ServerDate();
  answers.LastSession = FirstValue(gateway, Format(kLastSessionSql, WeekStartMonday(answers.Today),
                                                   WeekEndingSunday(answers.Today)));
  answers.UnmarkedRolls = [&gateway](int32_t weekEnd) { return gateway.UnmarkedRolls(weekEnd); };
  // Captures answers by reference, so LastSession is read at the time of the call and answers must
  // outlive the callback.
  answers.BookingsToCome = [&gateway, &answers] {
    return FirstValue(gateway, Format(kBookingsToComeSql, answers.Today + 1, answers.LastSession));
  };
  return CutOffWeeksOf(answers);
}

}  // namespace qb
