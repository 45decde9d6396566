/*
 * Converts between calendar fields and a day count held in a double. Encoding counts the days from
 * year 1 and shifts them by kDateDelta; decoding first lets SplitValue round to whole milliseconds
 * and then undoes the shift in DecodeDays. DecodeDate, DecodeTime and DayOfWeek all use
 * SplitValue, so they agree on which day a value just short of midnight belongs to. DateOf and
 * TimeOf cut at the whole number without that rounding.
 */
#include "platform/rtl/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/exception.h"

namespace qb {

namespace {

// Days before each month, for common years in the first row and leap years in the second. The
// thirteenth entry is the length of the year, so December can be measured and searched like the
// other months.
constexpr int kDaysBefore[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// Days from 1 January of year 1 to 30 December 1899.
constexpr int64_t kDateDelta = 693594;

// Whole milliseconds since day 0 for non-negative values; for negative values
// the day and the time of day separately, the time taken from the fraction's
// magnitude.
void SplitValue(TDateTime value, int64_t& day, int64_t& msecOfDay) {
  if (value >= 0) {
    // Rounding the whole value before dividing carries a time just below midnight into the next
    // day.
    const int64_t total = std::llround(value * static_cast<double>(kMSecsPerDay));
    day = total / kMSecsPerDay;
    msecOfDay = total % kMSecsPerDay;
    return;
  }
  // For -1.25 this gives day -1 and a quarter day, 6:00. Values between -1 and 0 belong to day 0,
  // so -0.25 and 0.25 decode alike.
  day = static_cast<int64_t>(std::trunc(value));
  msecOfDay =
      std::llround(std::fabs(value - std::trunc(value)) * static_cast<double>(kMSecsPerDay));
  if (msecOfDay >= kMSecsPerDay) {
    msecOfDay -= kMSecsPerDay;
    day -= 1;
  }
}

void DecodeDays(int64_t serial, int& year, int& month, int& day) {
  int64_t t = serial + kDateDelta;
  // Values before 1 January of year 1 have no calendar date and come back as all zeros.
  if (t <= 0) {
    year = month = day = 0;
    return;
  }
  // From here t counts from zero, as the divisions by cycle length need.
  t -= 1;
  int64_t y = 1;
  constexpr int64_t d400 = 146097;
  constexpr int64_t d100 = 36524;
  constexpr int64_t d4 = 1461;
  y += (t / d400) * 400;
  t %= d400;
  int64_t i = t / d100;
  int64_t d = t % d100;
  // The last day of a 400-year cycle would start a fifth century: 146096 / 36524 is 4 with
  // remainder 0. It is put back into the fourth century as that century's extra day, or 31
  // December 400 would fall in year 401.
  if (i == 4) {
    i = 3;
    d += d100;
  }
  y += i * 100;
  i = d / d4;
  d %= d4;
  y += i * 4;
  i = d / 365;
  d %= 365;
  // The same correction for 31 December of a leap year, where 1460 / 365 gives 4.
  if (i == 4) {
    i = 3;
    d += 365;
  }
  y += i;
  year = static_cast<int>(y);
  const auto& table = kDaysBefore[IsLeapYear(year) ? 1 : 0];
  int m = 1;
  // d is the zero-based day of the year. With d = 59 a leap year stops at month 2 and gives 29
  // February; a common year goes on to month 3 and gives 1 March.
  while (d >= table[m]) {
    ++m;
  }
  month = m;
  day = static_cast<int>(d - table[m - 1] + 1);
}

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) {
    return 0;
  }
  const auto& table = kDaysBefore[IsLeapYear(year) ? 1 : 0];
  return table[month] - table[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return false;
  }
  // Full years before this one, with their leap days, plus the days of this year. For 30 December
  // 1899 that is 692770 + 474 - 18 + 4 + 334 + 30 = 693594, which less kDateDelta is day 0.
  const int64_t y = year - 1;
  const int64_t days =
      y * 365 + y / 4 - y / 100 + y / 400 + kDaysBefore[IsLeapYear(year) ? 1 : 0][month - 1] + day;
  date = static_cast<TDateTime>(days - kDateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) {
    throw EConvertError("Invalid argument to date encode");
  }
  return date;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
  int64_t days = 0;
  int64_t msec = 0;
  SplitValue(date, days, msec);
  DecodeDays(days, year, month, day);
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
      msec > 999) {
    return false;
  }
  // The largest time, 23:59:59.999, is 86399999 milliseconds, so the result stays below 1 and
  // never spills into the date.
  time = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) /
         static_cast<double>(kMSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime time = 0;
  if (!TryEncodeTime(hour, min, sec, msec, time)) {
    throw EConvertError("Invalid argument to time encode");
  }
  return time;
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
  int64_t days = 0;
  int64_t ms = 0;
  SplitValue(time, days, ms);
  msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  sec = static_cast<int>(ms % 60);
  ms /= 60;
  min = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
  int64_t days = 0;
  int64_t ms = 0;
  SplitValue(date, days, ms);
  // Day 0 (30 December 1899) was a Saturday.
  const int64_t r = ((days + kDateDelta) % 7 + 7) % 7;
  return static_cast<int>(r) + 1;
}

TDateTime DateOf(TDateTime value) {
  return std::trunc(value);
}

TDateTime TimeOf(TDateTime value) {
  return std::fabs(value - std::trunc(value));
}

TDateTime Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) %
                  std::chrono::milliseconds(1000);
  // tm_sec may be 60 in a leap second, which EncodeTime would refuse with an exception, so it is
  // held at 59.
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                    static_cast<int>(ms.count()));
}

TDateTime Today() {
  return DateOf(Now());
}

}  // namespace qb
