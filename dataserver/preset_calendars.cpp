#include "dataserver/preset_calendars.h"

#include <algorithm>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kUnknownStateText = 70007;

enum State { ACT = 1, NSW, VIC, QLD, SA, WA, TAS, NT };

// Terms, per state: term 1 starts on the first Monday on or after the
// state's day in January (or February); every term runs ten weeks, Monday
// to Friday, and is followed by a break of two weeks, except term 4, which
// ends on the last Friday on or before the state's day in December. Break n
// runs from the day after term n to the day before the next term (for break
// 4, term 1 of the next year), weekends included.
struct TermRule {
  int firstMonth;
  int firstDay;  // term 1 starts the first Monday on or after this day
  int lastDay;   // term 4 ends the last Friday on or before this December day
};

const TermRule kTermRules[] = {
    {1, 30, 18},  // ACT
    {1, 29, 19},  // NSW
    {1, 27, 20},  // VIC
    {1, 22, 12},  // QLD
    {1, 27, 13},  // SA
    {2, 1, 18},   // WA
    {2, 5, 19},   // TAS
    {1, 28, 12},  // NT
};

int32_t OnOrAfter(int32_t day, int weekday) {
  while (WeekdayOfDayNo(day) != weekday) {
    ++day;
  }
  return day;
}

int32_t OnOrBefore(int32_t day, int weekday) {
  while (WeekdayOfDayNo(day) != weekday) {
    --day;
  }
  return day;
}

struct Span {
  int32_t first;
  int32_t last;
};

std::vector<Span> TermsOf(int state, int year) {
  const TermRule& rule = kTermRules[state - 1];
  std::vector<Span> terms;
  int32_t start = OnOrAfter(EncodeDayNo(year, rule.firstMonth, rule.firstDay), 1);
  for (int term = 1; term <= 4; ++term) {
    int32_t end =
        term < 4 ? start + 7 * 10 - 3 : OnOrBefore(EncodeDayNo(year, 12, rule.lastDay), 5);
    terms.push_back({start, end});
    start = end + 3 + 7 * 2;
  }
  return terms;
}

int32_t NthWeekday(int year, int month, int weekday, int n) {
  return OnOrAfter(EncodeDayNo(year, month, 1), weekday) + 7 * (n - 1);
}

int32_t LastWeekday(int year, int month, int weekday) {
  int32_t nextMonth = month == 12 ? EncodeDayNo(year + 1, 1, 1) : EncodeDayNo(year, month + 1, 1);
  return OnOrBefore(nextMonth - 1, weekday);
}

int32_t EasterSunday(int year) {
  int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  int month = (h + l - 7 * m + 114) / 31;
  int day = (h + l - 7 * m + 114) % 31 + 1;
  return EncodeDayNo(year, month, day);
}

// A fixed-date holiday that falls on a weekend is observed on the Monday
// after.
int32_t Observed(int32_t day) {
  int weekday = WeekdayOfDayNo(day);
  return weekday == 6 ? day + 2 : weekday == 7 ? day + 1 : day;
}

void AddYearHolidays(int state, int year, std::vector<PresetHoliday>& out) {
  const int32_t easter = EasterSunday(year);
  out.push_back({Observed(EncodeDayNo(year, 1, 1)), "New Year's Day"});
  out.push_back({Observed(EncodeDayNo(year, 1, 26)), "Australia Day"});
  out.push_back({easter - 2, "Good Friday"});
  out.push_back({easter + 1, "Easter Monday"});
  out.push_back({EncodeDayNo(year, 4, 25), "Anzac Day"});
  // Christmas on a Saturday is kept on Monday and Boxing Day on Tuesday;
  // on a Sunday, Boxing Day stays and Christmas moves to Tuesday.
  const int32_t christmas = EncodeDayNo(year, 12, 25);
  const int christmasDay = WeekdayOfDayNo(christmas);
  out.push_back({christmasDay >= 6 ? christmas + 2 : christmas, "Christmas Day"});
  out.push_back(
      {christmasDay == 5 || christmasDay == 6 ? christmas + 3 : christmas + 1, "Boxing Day"});

  switch (state) {
    case QLD:
      out.push_back({NthWeekday(year, 10, 1, 1), "King's Birthday"});
      out.push_back({NthWeekday(year, 5, 1, 1), "Labour Day"});
      break;
    case WA:
      out.push_back({LastWeekday(year, 9, 1), "King's Birthday"});
      out.push_back({NthWeekday(year, 3, 1, 1), "Labour Day"});
      out.push_back({NthWeekday(year, 6, 1, 1), "Western Australia Day"});
      break;
    default:
      out.push_back({NthWeekday(year, 6, 1, 2), "King's Birthday"});
      break;
  }
  switch (state) {
    case ACT:
      out.push_back({NthWeekday(year, 10, 1, 1), "Labour Day"});
      out.push_back({NthWeekday(year, 3, 1, 2), "Canberra Day"});
      out.push_back({OnOrAfter(EncodeDayNo(year, 5, 27), 1), "Reconciliation Day"});
      break;
    case NSW:
      out.push_back({NthWeekday(year, 10, 1, 1), "Labour Day"});
      break;
    case VIC:
      out.push_back({NthWeekday(year, 3, 1, 2), "Labour Day"});
      out.push_back({NthWeekday(year, 11, 2, 1), "Melbourne Cup"});
      break;
    case SA:
      out.push_back({NthWeekday(year, 10, 1, 1), "Labour Day"});
      out.push_back({NthWeekday(year, 3, 1, 2), "Adelaide Cup"});
      break;
    case TAS:
      out.push_back({NthWeekday(year, 3, 1, 2), "Eight Hours Day"});
      break;
    case NT:
      out.push_back({NthWeekday(year, 5, 1, 1), "May Day"});
      out.push_back({NthWeekday(year, 8, 1, 1), "Picnic Day"});
      break;
    default:
      break;
  }
}

}  // namespace

void CheckPresetState(int state) {
  if (state < ACT || state > NT) {
    throw EDataServerError(Format(LoadStr(kUnknownStateText), state));
  }
}

std::vector<PresetPeriod> PresetPeriods(int state, char periodType, int fromYear, int toYear) {
  CheckPresetState(state);
  std::vector<PresetPeriod> periods;
  for (int year = fromYear; year <= toYear; ++year) {
    if (periodType == 'T' || periodType == 'B') {
      std::vector<Span> terms = TermsOf(state, year);
      terms.push_back(TermsOf(state, year + 1).front());
      for (int n = 1; n <= 4; ++n) {
        if (periodType == 'T') {
          periods.push_back({'T', year, n, terms[n - 1].first, terms[n - 1].last});
        } else {
          periods.push_back({'B', year, n, terms[n - 1].last + 1, terms[n].first - 1});
        }
      }
    } else {
      for (int n = 1; n <= 4; ++n) {
        int32_t first = EncodeDayNo(year, 3 * n - 2, 1);
        int32_t last = n < 4 ? EncodeDayNo(year, 3 * n + 1, 1) - 1 : EncodeDayNo(year, 12, 31);
        periods.push_back({'P', year, n, first, last});
      }
    }
  }
  return periods;
}

std::vector<PresetHoliday> PresetHolidays(int state, int fromYear, int toYear) {
  CheckPresetState(state);
  std::vector<PresetHoliday> holidays;
  for (int year = fromYear; year <= toYear; ++year) {
    AddYearHolidays(state, year, holidays);
  }
  std::stable_sort(holidays.begin(), holidays.end(),
                   [](const PresetHoliday& a, const PresetHoliday& b) { return a.day < b.day; });
  holidays.erase(
      std::unique(holidays.begin(), holidays.end(),
                  [](const PresetHoliday& a, const PresetHoliday& b) { return a.day == b.day; }),
      holidays.end());
  return holidays;
}

}  // namespace qb
