/*
 * Converts between three forms of date and their texts: day numbers, where 1 is 1 January 1900,
 * TDateTime values, and long times, which are signed seconds from midnight on 1 January 2000.
 * EncodeDayNo and DecodeDayNo count in blocks of four years, and the week and financial-year
 * functions build on them. Long times are split by LongTimeToDayAndSecs before they are shown. The
 * date and clock-time parsers report unreadable text through their results, whereas TextToHours
 * lets the conversion exceptions reach its caller.
 */
#include "core/day_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

// Days before each year of a four-year block that starts with its leap year: 366, then 365 for
// each later year, 1461 in all. 1900 counts as a leap year, which makes day numbers equal to
// TDateTime's whole days from 1 March 1900 on.
constexpr int kYearStart[4] = {0, 366, 731, 1096};
// Row 1 is for leap years; entry month - 1 is the number of days before that month.
constexpr int kDaysBefore[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
constexpr int32_t kLongTimeDay0 = 36526;  // 1 January 2000

// Floor modulo, so that the weekday rules hold for every day number.
int Mod(int64_t a, int b) {
  // The remainder of a negative number is negative in C++, so b is added before the second %: -1
  // modulo 7 gives 6.
  return static_cast<int>(((a % b) + b) % b);
}

// Floor division.
int64_t Div(int64_t a, int64_t b) {
  // Division truncates towards zero, so 1 is taken off when a remainder is left and the signs
  // differ: -1 / 86400 gives -1, not 0.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int32_t FirstMondayOnOrAfter(int32_t dayNo) {
  // A Monday (1) gives 7 modulo 7, so it stays; a Tuesday (2) moves on by 6 days.
  return dayNo + Mod(8 - WeekdayOfDayNo(dayNo), 7);
}

int32_t FirstMondayOfJuly(int year) {
  return FirstMondayOnOrAfter(EncodeDayNo(year, 7, 1));
}

bool TryInt(const std::string& s, int& value) {
  try {
    value = StrToInt(s);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// Whole seconds of a date-time, a remainder of 500 ms or more adding one
// second that carries through minutes and hours into the date.
void DecodeToSecond(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec) {
  int msec = 0;
  DecodeDateTime(value, year, month, day, hour, min, sec, msec);
  if (msec < 500) {
    return;
  }
  if (++sec < 60) {
    return;
  }
  sec = 0;
  if (++min < 60) {
    return;
  }
  min = 0;
  if (++hour < 24) {
    return;
  }
  hour = 0;
  TDateTime date = 0;
  // Midnight was passed, so the date goes back through a TDateTime to let month and year ends
  // carry: 31 December at 23:59:59.700 becomes 1 January at 0:00:00.
  if (TryEncodeDate(year, month, day, date)) {
    DecodeDate(date + 1, year, month, day);
  }
}

// Appends a part of a date (never negative) as Format's "%.<digits>d"
// writes it: its digits zero-filled to at least that many. Dates are
// written this way, without the general Format, as long lists show one on
// every row.
void AppendNumber(std::string& text, int value, int digits = 1) {
  // digits10 is one less than the digits of the largest unsigned value, hence the + 1. to_chars
  // writes no NUL, so the end pointer marks the length.
  char buffer[std::numeric_limits<unsigned>::digits10 + 1];
  char* end = std::to_chars(std::begin(buffer), std::end(buffer), static_cast<unsigned>(value)).ptr;
  const auto length = static_cast<int>(end - buffer);
  if (length < digits) {
    text.append(static_cast<size_t>(digits - length), '0');
  }
  text.append(buffer, end);
}

// "5/03/2015" (yearDigits 1) or "5/03/15" (the year's last two digits).
void AppendDate(std::string& text, int day, int month, int year, int yearDigits) {
  AppendNumber(text, day);
  text += '/';
  AppendNumber(text, month, 2);
  text += '/';
  AppendNumber(text, yearDigits == 2 ? year % 100 : year, yearDigits);
}

// "5/03/15 2:07:09pm".
std::string Text12(int day, int month, int year, int hour, int min, int sec) {
  // Hour 0 shows as 12am, 12 as 12pm and 13 as 1pm.
  const bool pm = hour >= 12;
  int hour12 = hour % 12;
  if (hour12 == 0) {
    hour12 = 12;
  }
  std::string text;
  text.reserve(20);
  AppendDate(text, day, month, year, 2);
  text += ' ';
  AppendNumber(text, hour12);
  text += ':';
  AppendNumber(text, min, 2);
  text += ':';
  AppendNumber(text, sec, 2);
  text += pm ? "pm" : "am";
  return text;
}

}  // namespace

// Gives 0, the value for "no date", when the year is below 1900 either as passed or after the
// month has been rolled. The day is not checked, so day 0 gives the last day of the month before.
int32_t EncodeDayNo(int year, int month, int day) {
  if (year < 1900) {
    return 0;
  }
  // Months past December run into the next year (month 13 is January), and
  // months before January into the year before, which may be before 1900.
  const int64_t rolledYear = year + Div(int64_t{month} - 1, 12);
  month = Mod(int64_t{month} - 1, 12) + 1;
  if (rolledYear < 1900) {
    return 0;
  }
  const int64_t offset = rolledYear - 1900;
  const int leap = rolledYear % 4 == 0 ? 1 : 0;
  // For 5 March 2015 the offset is 115: 28 blocks make 40908, the fourth year of the block adds
  // 1096, January and February add 59 and the day 5, giving 42068. The sum is made in 64 bits so
  // that a far year is refused instead of overflowing.
  const int64_t dayNo =
      offset / 4 * 1461 + kYearStart[offset % 4] + kDaysBefore[leap][month - 1] + day;
  return dayNo <= INT32_MAX ? static_cast<int32_t>(dayNo) : 0;
}

// The inverse of EncodeDayNo. Day numbers below 1 give zeros for all three parts, which callers
// that look up a month name have to allow for.
void DecodeDayNo(int32_t dayNo, int& year, int& month, int& day) {
  if (dayNo < 1) {
    year = month = day = 0;
    return;
  }
  year = YearOfDayNo(dayNo);
  // Days since 1 January, counted from 0. For 42068 in 2015 it is 63; the loop stops at March, as
  // 63 is below 90, and the day is 63 - 59 + 1 = 5.
  int rest = dayNo - EncodeDayNo(year, 1, 1);
  const auto& table = kDaysBefore[year % 4 == 0 ? 1 : 0];
  month = 1;
  while (month < 12 && rest >= table[month]) {
    ++month;
  }
  day = rest - table[month - 1] + 1;
}

int YearOfDayNo(int32_t dayNo) {
  int year = 1900;
  int rest = dayNo - 1;
  if (rest < 0) {
    return 1899;
  }
  year += rest / 1461 * 4;
  rest %= 1461;
  // The first year of a block has 366 days and is taken off separately; the other three divide
  // evenly by 365. For 42068 the rest is 1159, then 793, and 1 + 793 / 365 adds 3 to 2012.
  if (rest >= 366) {
    rest -= 366;
    year += 1 + rest / 365;
  }
  return year;
}

// Monday is 1 and Sunday 7. Day 36526, a Saturday, gives 36524 modulo 7 = 5, plus 1 = 6.
int WeekdayOfDayNo(int32_t dayNo) {
  return Mod(int64_t{dayNo} - 2, 7) + 1;
}

// Sunday is 1 and Saturday 7, the order in which LongDateText indexes the day names.
int WeekdayOfDayNoSun(int32_t dayNo) {
  return Mod(int64_t{dayNo} + 6, 7) + 1;
}

int32_t WeekStartMonday(int32_t dayNo) {
  // Remainder 0 is a Saturday, 1 a Sunday and 2 a Monday. The weekend therefore has the lowest
  // remainders although it ends the week, and needs its own branch: a Saturday goes back 5 days
  // and a Sunday 6.
  const int r = Mod(dayNo, 7);
  return r < 2 ? dayNo - r - 5 : dayNo - r + 2;
}

int32_t WeekEndingSunday(int32_t dayNo) {
  // The same remainders as in WeekStartMonday: a Saturday moves on 1 day, a Sunday stays and a
  // Monday moves on 6.
  const int r = Mod(dayNo, 7);
  return r < 2 ? dayNo - r + 1 : dayNo - r + 8;
}

int32_t NearestSunday(int32_t dayNo) {
  const int weekday = WeekdayOfDayNo(dayNo);
  if (weekday == 7) {
    return dayNo;
  }
  // Monday to Thursday go back to the Sunday just past; Friday and Saturday go on to the coming
  // one.
  return weekday <= 4 ? dayNo - weekday : dayNo + 7 - weekday;
}

// Friday, Saturday and Sunday all lead to Monday. Public holidays are not considered.
int32_t NextWeekday(int32_t dayNo) {
  switch (WeekdayOfDayNo(dayNo)) {
    case 5:
      return dayNo + 3;
    case 6:
      return dayNo + 2;
    default:
      return dayNo + 1;
  }
}

// The year starts on the first Monday of July, so it is made of whole weeks. In 2015 that Monday
// is 6 July; 3 July 2015 still belongs to the year that began on 7 July 2014.
int32_t FinancialYearStart(int32_t dayNo) {
  const int year = YearOfDayNo(dayNo);
  const int32_t start = FirstMondayOfJuly(year);
  return start > dayNo ? FirstMondayOfJuly(year - 1) : start;
}

// The Sunday before the next year's first Monday, so that the day after it is the next
// FinancialYearStart. For 3 July 2015 it is 5 July 2015.
int32_t FinancialYearEnd(int32_t dayNo) {
  const int year = YearOfDayNo(dayNo);
  const int32_t monday = FirstMondayOfJuly(year);
  return dayNo < monday ? monday - 1 : FirstMondayOfJuly(year + 1) - 1;
}

TDateTime AddDaysToDate(TDateTime date, int days) {
  return std::trunc(date) + days;
}

// firstDay uses DayOfWeek's numbering and gets position 1. With firstDay 2, a day numbered 1 gives
// -1 modulo 7 = 6, plus 1 = 7, the last of the week.
int DayOfWeekFrom(TDateTime date, int firstDay) {
  return Mod(DayOfWeek(date) - firstDay, 7) + 1;
}

int MonthOfDate(TDateTime date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  return m;
}

int DayOfDate(TDateTime date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  return d;
}

int YearOfDate(TDateTime date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  return y;
}

TDateTime RoundToSecond(TDateTime date) {
  const double days = std::trunc(date);
  // Rounding may reach 86400 seconds, which then counts as a full day and moves the result to
  // midnight of the next date.
  const double secs = std::nearbyint((date - days) * kSecsPerDay);
  return days + secs / kSecsPerDay;
}

int YearsBetween(TDateTime fromDate, TDateTime toDate) {
  int fy = 0, fm = 0, fd = 0, ty = 0, tm = 0, td = 0;
  DecodeDate(fromDate, fy, fm, fd);
  DecodeDate(toDate, ty, tm, td);
  int years = ty - fy;
  // The last year is not complete until the month and day of fromDate come round; from 29 February
  // that is 1 March in a year without that day.
  if (tm < fm || (tm == fm && td < fd)) {
    --years;
  }
  return years;
}

// The month comes first whatever the display format: 5 March 2015 gives #3/5/2015#.
std::string AccessDateLiteral(int32_t dayNo) {
  int y = 0, m = 0, d = 0;
  DecodeDayNo(dayNo, y, m, d);
  return Format("#%d/%d/%d#", m, d, y);
}

std::string AccessDateTimeLiteral(TDateTime date) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  DecodeToSecond(date, y, mo, d, h, mi, s);
  return Format("#%d/%d/%d %d:%d:%d#", mo, d, y, h, mi, s);
}

std::string DayNoToText(int32_t dayNo) {
  if (dayNo == 0) {
    return {};
  }
  int y = 0, m = 0, d = 0;
  DecodeDayNo(dayNo, y, m, d);
  std::string text;
  text.reserve(10);
  AppendDate(text, d, m, y, 1);
  return text;
}

std::string DateToShortText(TDateTime date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  const std::string& month = m >= 1 && m <= 12
                                 ? FormatSettings().ShortMonthNames[static_cast<size_t>(m - 1)]
                                 : std::string();
  return Format("%d-%s-%2.2d", d, month, y % 100);
}

std::string LongDateText(int32_t dayNo) {
  if (dayNo == 0) {
    return {};
  }
  int y = 0, m = 0, d = 0;
  DecodeDayNo(dayNo, y, m, d);
  const TFormatSettings& fs = FormatSettings();
  // Day 42068 gives "Thursday, 5 March 2015". A negative day number decodes to month 0, which must
  // not index the month names and so leaves the name empty.
  std::string text =
      Format("%s, %d %s %d", fs.LongDayNames[static_cast<size_t>(WeekdayOfDayNoSun(dayNo) - 1)], d,
             m >= 1 ? fs.LongMonthNames[static_cast<size_t>(m - 1)] : std::string(), y);
  if (text.size() > 31) {
    text.resize(31);
  }
  return text;
}

std::string DateTimeText12(TDateTime date) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  DecodeToSecond(date, y, mo, d, h, mi, s);
  return Text12(d, mo, y, h, mi, s);
}

std::string LongTimeToText(int32_t longTime) {
  // 0 stands for "no time" here, so midnight on 1 January 2000 itself shows as blank.
  if (longTime == 0) {
    return {};
  }
  int32_t dayNo = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(longTime, dayNo, secs);
  int y = 0, m = 0, d = 0;
  DecodeDayNo(dayNo, y, m, d);
  return Text12(d, m, y, secs / 3600, secs / 60 % 60, secs % 60);
}

int32_t ParseDateText(std::string_view text) {
  const std::string s(Trim(text));
  const size_t a = s.find('/');
  if (a == std::string::npos) {
    return 0;
  }
  const size_t b = s.find('/', a + 1);
  // 1-based positions 2 or 3, so day and month have one or two characters.
  if (b == std::string::npos || (a != 1 && a != 2) || (b - a != 2 && b - a != 3)) {
    return 0;
  }
  const std::string dayText(Trim(std::string_view(s).substr(0, a)));
  const std::string monthText(Trim(std::string_view(s).substr(a + 1, b - a - 1)));
  const std::string yearText(Trim(std::string_view(s).substr(b + 1)));
  int day = 0;
  int month = 0;
  int year = 0;
  if (!TryInt(dayText, day) || !TryInt(monthText, month) || !TryInt(yearText, year)) {
    return 0;
  }
  // Two-digit years from 50 to 99 fall in the 1900s and 00 to 49 in the 2000s: 50 is 1950, 49 is
  // 2049.
  if (yearText.size() == 2) {
    year += year >= 50 ? 1900 : 2000;
  } else if (yearText.size() != 4) {
    return 0;
  }
  if (year < 1900 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31) {
    return 0;
  }
  return EncodeDayNo(year, month, day);
}

// Blanks are skipped wherever they stand, so an edit mask with nothing but slashes and blanks
// counts as blank: the result is then true and date is left as it was. Two-digit years are not
// expanded, so 5/3/15 is refused for a year below 1900.
bool TryParseDateText(std::string_view text, TDateTime& date, bool& blank) {
  int parts[3] = {0, 0, 0};
  int part = 0;
  for (const char c : text) {
    if (c == '/') {
      ++part;
      continue;
    }
    if (c == ' ' || part > 2) {
      continue;
    }
    // Only digits make a date; anything else refuses the text.
    if (c < '0' || c > '9') {
      blank = false;
      return false;
    }
    parts[part] = parts[part] * 10 + (c - '0');
    // Checked after each digit, so the next multiplication by 10 cannot overflow.
    if (parts[part] > 32767) {
      blank = false;
      return false;
    }
  }
  if (parts[0] == 0 && parts[1] == 0 && parts[2] == 0) {
    blank = true;
    return true;
  }
  blank = false;
  const int day = parts[0];
  const int month = parts[1];
  const int year = parts[2];
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1900) {
    return false;
  }
  return TryEncodeDate(year, month, day, date);
}

// Positions are 1-based and a start below 1 is taken as 1. In "5/03/2015" the search for a slash
// from 3 gives 5.
int CharPosFrom(std::string_view text, int start, char c) {
  for (int i = start < 1 ? 1 : start; i <= static_cast<int>(text.size()); ++i) {
    if (text[static_cast<size_t>(i - 1)] == c) {
      return i;
    }
  }
  return 0;
}

// Noon on 2 January 2000 is 36527.5: 1 day and 43200 seconds make 129600. The 32-bit range reaches
// about 68 years either side of 2000, and the cast through uint32_t wraps anything beyond it.
int32_t DateTimeToLongTime(TDateTime date) {
  const double whole = std::trunc(date);
  const int64_t days = static_cast<int64_t>(whole) - kLongTimeDay0;
  const int64_t secs = static_cast<int64_t>(std::nearbyint((date - whole) * kSecsPerDay));
  return static_cast<int32_t>(static_cast<uint32_t>(days * kSecsPerDay + secs));
}

int32_t DayNoToLongTime(int32_t dayNo) {
  return static_cast<int32_t>(
      static_cast<uint32_t>((int64_t{dayNo} - kLongTimeDay0) * kSecsPerDay));
}

// Floor division keeps secs within 0 to 86399 for times before 2000 too: -1 gives day 36525 and
// 86399 seconds, the last second of 31 December 1999.
void LongTimeToDayAndSecs(int32_t longTime, int32_t& dayNo, int32_t& secs) {
  dayNo = static_cast<int32_t>(Div(longTime, kSecsPerDay) + kLongTimeDay0);
  secs = Mod(longTime, kSecsPerDay);
}

TDateTime LongTimeToDateTime(int32_t longTime) {
  int32_t dayNo = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(longTime, dayNo, secs);
  return dayNo + static_cast<double>(secs) / kSecsPerDay;
}

std::string AgeTextShort(TDateTime birthDate, TDateTime asAt) {
  if (std::trunc(asAt) < std::trunc(birthDate)) {
    return {};
  }
  int by = 0, bm = 0, bd = 0, ay = 0, am = 0, ad = 0;
  DecodeDate(birthDate, by, bm, bd);
  DecodeDate(asAt, ay, am, ad);
  // The birth month, moved on by one while the birth day has not been reached, and so possibly 13.
  // Born on 20 December 2010, as at 5 March 2015: m is 13, years are 5 - 1 = 4, months are 3 - 13
  // + 12 = 2, giving "4yr 2m".
  const int m = bm + (ad < bd ? 1 : 0);
  const int years = ay - by - (am < m ? 1 : 0);
  const int months = am - m + (am < m ? 12 : 0);
  return Format("%dyr %dm", years, months);
}

// The same steps as AgeTextShort, on day numbers. Style 1 gives "4 yrs 2 mths", any other style
// "4y2m".
std::string AgeText(int32_t birth, int32_t asAt, int style) {
  if (asAt < birth) {
    return {};
  }
  int by = 0, bm = 0, bd = 0, ay = 0, am = 0, ad = 0;
  DecodeDayNo(birth, by, bm, bd);
  DecodeDayNo(asAt, ay, am, ad);
  const int m = bm + (ad < bd ? 1 : 0);
  const int years = ay - by - (am < m ? 1 : 0);
  const int months = am - m + (am < m ? 12 : 0);
  return Format(style == 1 ? "%d yrs %d mths" : "%dy%dm", years, months);
}

std::string TimeToText12(TDateTime time) {
  const double whole = std::trunc(time);
  const int minutes = static_cast<int>(std::nearbyint(std::fabs(time - whole) * 1440));
  int hour = minutes / 60;
  const bool pm = hour > 11;
  if (pm) {
    if (hour > 12) {
      hour -= 12;
    }
  } else if (hour == 0) {
    hour = 12;
  }
  // Fixed width of 8, so that times line up: 14:07 becomes " 2:07 PM", with a blank for a missing
  // tens digit and the blank at index 5 left from the fill.
  std::string text(8, ' ');
  text[0] = hour >= 10 ? '1' : ' ';
  text[1] = static_cast<char>('0' + hour % 10);
  text[2] = ':';
  text[3] = static_cast<char>('0' + minutes % 60 / 10);
  // No % 60 is needed for the last digit, as 60 is a multiple of 10.
  text[4] = static_cast<char>('0' + minutes % 10);
  text[6] = pm ? 'P' : 'A';
  text[7] = 'M';
  return text;
}

std::string SecondsToTimeText(int32_t secs) {
  // Takes off one day for times that run past midnight: 90000 becomes 3600, " 1:00 AM". Exactly
  // 86400 is left alone, since its fraction of a day is 0 and it shows as "12:00 AM" anyway.
  if (secs > kSecsPerDay) {
    secs -= kSecsPerDay;
  }
  return TimeToText12(static_cast<double>(secs) / kSecsPerDay);
}

// Reads one number of at most two digits from the 0-based range first to last, both included.
// Returns 0 or the string id of the problem; for 132 value receives the index of the offending
// character, for the other problems it keeps what the caller put there. A range with no digits
// gives 0.
int ParseTimeNumber(std::string_view text, int first, int last, int& value) {
  int digits = 0;
  int number = 0;
  bool ended = false;
  for (int i = first; i <= last && i < static_cast<int>(text.size()); ++i) {
    const char c = text[static_cast<size_t>(i)];
    if (c == ' ') {
      // Blanks before the digits are skipped; one after them closes the number, so "1 2" is
      // refused with 130.
      if (digits > 0) {
        ended = true;
      }
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (ended) {
        return 130;
      }
      if (++digits > 2) {
        return 133;
      }
      number = number * 10 + (c - '0');
      continue;
    }
    if (c == ':' || c == '.') {
      return 131;
    }
    value = i;
    return 132;
  }
  value = number;
  return 0;
}

// Accepts an hour, optional minutes after ":" or ".", and am or pm, such as "2pm" or "12:07 pm".
// On failure time is left alone and problem is filled; its position counts from the first
// character after leading blanks.
bool ParseTimeText(std::string_view text, TDateTime& time, TimeTextProblem& problem) {
  const auto fail = [&problem](TimeTextProblem::Table table, int id, unsigned flags,
                               int position = 0) {
    problem = TimeTextProblem{table, id, flags, position};
    return false;
  };
  if (text.empty()) {
    return fail(TimeTextProblem::Table::Message, 309, MB_ICONWARNING);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  const int len = static_cast<int>(text.size());
  if (len <= 2) {
    return fail(TimeTextProblem::Table::Message, 310, MB_ICONWARNING);
  }
  if (len >= 9) {
    return fail(TimeTextProblem::Table::Message, 311, MB_ICONWARNING);
  }
  const char m = text[static_cast<size_t>(len - 1)];
  const char ap = text[static_cast<size_t>(len - 2)];
  if ((m != 'M' && m != 'm') || (ap != 'A' && ap != 'a' && ap != 'P' && ap != 'p')) {
    return fail(TimeTextProblem::Table::Message, 312, MB_ICONWARNING);
  }
  const bool pm = ap == 'P' || ap == 'p';
  int separator = -1;
  // Searched from the right, so of two separators the first falls within the hours, where
  // ParseTimeNumber refuses it with 131.
  for (int i = len - 3; i >= 0; --i) {
    const char c = text[static_cast<size_t>(i)];
    if (c == ':' || c == '.') {
      separator = i;
      break;
    }
  }
  if (separator == 0) {
    return fail(TimeTextProblem::Table::Message, 313, MB_ICONWARNING);
  }
  // Without a separator everything before am or pm is the hour and the minutes stay 0.
  const int hoursLast = separator > 0 ? separator - 1 : len - 3;
  int hours = 0;
  if (const int code = ParseTimeNumber(text, 0, hoursLast, hours); code != 0) {
    return fail(TimeTextProblem::Table::String, code, MB_ICONERROR, hours);
  }
  if (hours < 1 || hours > 12) {
    return fail(TimeTextProblem::Table::Message, 314, MB_ICONERROR);
  }
  int minutes = 0;
  if (separator > 0) {
    if (const int code = ParseTimeNumber(text, separator + 1, len - 3, minutes); code != 0) {
      return fail(TimeTextProblem::Table::String, code, MB_ICONERROR, minutes);
    }
  }
  if (minutes < 0 || minutes > 59) {
    return fail(TimeTextProblem::Table::Message, 315, MB_ICONERROR);
  }
  int seconds = hours * 3600 + minutes * 60;
  // 12 is the hour that breaks the rule: 12:07am is 43620 - 43200 = 420 seconds, while 12:07pm
  // needs no shift.
  if (pm && hours != 12) {
    seconds += 43200;
  } else if (!pm && hours == 12) {
    seconds -= 43200;
  }
  time = static_cast<double>(seconds) / kSecsPerDay;
  problem = TimeTextProblem{};
  return true;
}

bool ParseTimeTextSecs(std::string_view text, int32_t& secs, TimeTextProblem& problem) {
  TDateTime time = 0;
  if (!ParseTimeText(text, time, problem)) {
    return false;
  }
  // Rounded, because most seconds have no exact value as a fraction of a day and truncation could
  // lose one.
  secs = static_cast<int32_t>(std::nearbyint(time * kSecsPerDay));
  return true;
}

std::string HoursToText(float hours) {
  int h = static_cast<int>(std::trunc(hours));
  int m = static_cast<int>(std::nearbyint((hours - std::trunc(hours)) * 60));
  // Rounding can give 60 minutes, which carry into the hour: 1.999 hours is 59.94 minutes, so the
  // text is "002:00" and not "001:60".
  if (m == 60) {
    ++h;
    m = 0;
  }
  return Format("%3.3d:%2.2d", h, m);
}

// Text without a colon is taken as whole hours, and an empty part counts as 0: "1:30" gives 90 /
// 60 = 1.5 and ":45" gives 0.75. Minutes may have decimals, hours may not.
float TextToHours(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const size_t colon = text.find(':');
  const std::string hoursText(Trim(text.substr(0, colon)));
  const std::string minutesText =
      colon == std::string_view::npos ? std::string() : std::string(Trim(text.substr(colon + 1)));
  const int hours = hoursText.empty() ? 0 : StrToInt(hoursText);
  const double minutes = minutesText.empty() ? 0 : StrToFloat(minutesText);
  return static_cast<float>((hours * 60 + minutes) / 60);
}

}  // namespace qb
