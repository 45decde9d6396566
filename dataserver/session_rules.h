#pragma once
// Rules the session operations share: reading and writing day lists, the
// session type a call names, and the backdate rule.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace qb {

class SqliteDb;

// A day list as the client sends it, comma or range text ("5, 7..9");
// sorted, without repeats. Refuses a text that is not such a list or names a
// day outside the calendar.
std::vector<int32_t> ReadDayList(const std::string& text);
// Ids as comma text ("3, 5"), sorted, without repeats; refuses anything
// else.
std::vector<int32_t> ReadIdList(const std::string& text);
// Sorted days as range text ("5, 7..9"), "" for none.
std::string RangeTextOf(const std::vector<int32_t>& days);
// Values as comma text in their order.
std::string CommaTextOf(const std::vector<int64_t>& values);

// The backdate pass date the service keeps (SetBackdatePass), 0 when none
// is set.
int64_t BackdatePass(SqliteDb& db);

// The whole-number first column of every row the query answers, with the
// values bound to its parameters in order.
std::vector<int64_t> IntColumn(SqliteDb& db, const std::string& sql,
                               std::initializer_list<int64_t> values);
// The whole-number first column of the first row the query answers, 0 when
// it answers none.
int64_t ScalarInt(SqliteDb& db, const std::string& sql, std::initializer_list<int64_t> values = {});
// The same for a query of days.
std::vector<int32_t> DayColumn(SqliteDb& db, const std::string& sql,
                               std::initializer_list<int64_t> values);

struct SessionTypeRow {
  int64_t id = 0;
  int64_t locationId = 0;
  int64_t careType = 0;
  int64_t maxAttend = 0;
  int64_t startTime = 0;
  int64_t endTime = 0;
  bool allowPubHolSessions = false;
};

// The session type; false when there is none.
bool FindSessionType(SqliteDb& db, int64_t sessTypeId, SessionTypeRow& row);
// The session type; refuses an unknown one.
SessionTypeRow RequireSessionType(SqliteDb& db, int64_t sessTypeId);

// The latest WeekEnd of an attendance record of the site and care type
// that CCMS has processed (AttendanceStatus above 2) and that is not
// cancelled; 0 when there is none.
int32_t MaxMarkedWeek(SqliteDb& db, int64_t locationId, int64_t careType);

// The backdate rule of the sessions and bookings pages: for a funded care
// type (not 0), a day before the type's latest marked week is refused unless
// the backdate date is set and the day is on or after it. Refuses the whole
// list when one day breaks the rule.
void RequireNotBackdated(SqliteDb& db, const SessionTypeRow& type,
                         const std::vector<int32_t>& days);

// The backdate rule of the bookings page: a day on or before the type's
// latest marked week is refused unless the backdate date is set and the day
// is on or after it, whatever the care type. The fault names the week.
void RequireBookingsNotBackdated(SqliteDb& db, const SessionTypeRow& type,
                                 const std::vector<int32_t>& days);

}  // namespace qb
