#pragma once
// Day numbers, long times and times of day: the forms in which the system
// stores and sends dates and times, and the texts built from them.
//
// Day number: a count of days equal to the platform's date serial (day 0 =
//   30 December 1899) for every date from 1 March 1900 to 28 February 2100;
//   0 means no date. Every fourth year from 1900 counts as a leap year, so
//   1 January 1900 is day 1 and 29 February 1900 is day 60.
// Weeks run Monday to Sunday and are named by their week-ending Sunday.
// Financial-year week calendar: from the first Monday on or after 1 July to
//   the Sunday before the first Monday on or after the next 1 July.
// Time of day: seconds after midnight, 0..86400.
// Long time: seconds since 1 January 2000 00:00 (day 36526), signed 32 bits.
// Texts never depend on the machine's locale (English names, "/" dates).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/date_time.h"

namespace qb {

// Day-number arithmetic.
int32_t EncodeDayNo(int year, int month, int day);  // 0 for years before 1900
void DecodeDayNo(int32_t dayNo, int& year, int& month, int& day);
int YearOfDayNo(int32_t dayNo);
int WeekdayOfDayNo(int32_t dayNo);     // 1 = Monday .. 7 = Sunday
int WeekdayOfDayNoSun(int32_t dayNo);  // 1 = Sunday .. 7 = Saturday
int32_t WeekStartMonday(int32_t dayNo);
int32_t WeekEndingSunday(int32_t dayNo);
// A Sunday itself; Monday to Thursday the Sunday before; Friday, Saturday the Sunday after.
int32_t NearestSunday(int32_t dayNo);
// The next Monday-to-Friday day.
int32_t NextWeekday(int32_t dayNo);
int32_t FinancialYearStart(int32_t dayNo);
int32_t FinancialYearEnd(int32_t dayNo);

// Date-time helpers.
TDateTime AddDaysToDate(TDateTime date, int days);  // time dropped
// Position 1..7 of the date's weekday in a week starting on weekday
// firstDay (1 = Sunday .. 7 = Saturday).
int DayOfWeekFrom(TDateTime date, int firstDay);
int MonthOfDate(TDateTime date);
int DayOfDate(TDateTime date);
int YearOfDate(TDateTime date);
TDateTime RoundToSecond(TDateTime date);  // halves to even
int YearsBetween(TDateTime fromDate, TDateTime toDate);

// Texts and SQL literals.
std::string AccessDateLiteral(int32_t dayNo);       // "#3/5/2015#"
std::string AccessDateTimeLiteral(TDateTime date);  // "#3/5/2015 14:7:9#"
std::string DayNoToText(int32_t dayNo);             // "5/03/2015", "" for 0
std::string DateToShortText(TDateTime date);        // "5-Mar-15"
std::string LongDateText(int32_t dayNo);            // "Thursday, 5 March 2015", "" for 0
std::string DateTimeText12(TDateTime date);         // "5/03/15 2:07:09pm"
std::string LongTimeToText(int32_t longTime);       // as DateTimeText12, "" for 0

// Parsing; these never raise.
// "d/m/yy" or "d/m/yyyy" with one- or two-character day and month; 0 when invalid.
int32_t ParseDateText(std::string_view text);
// Digits and "/" (blanks skipped): true with blank set when all parts are 0;
// else true when the date exists and date was set.
bool TryParseDateText(std::string_view text, TDateTime& date, bool& blank);
// 1-based position of c at or after start (1-based), 0 when absent.
int CharPosFrom(std::string_view text, int start, char c);

// Long times.
int32_t DateTimeToLongTime(TDateTime date);
int32_t DayNoToLongTime(int32_t dayNo);
TDateTime LongTimeToDateTime(int32_t longTime);
void LongTimeToDayAndSecs(int32_t longTime, int32_t& dayNo, int32_t& secs);

// Ages.
std::string AgeTextShort(TDateTime birthDate, TDateTime asAt);  // "4yr 11m"
// Style 1: "4 yrs 11 mths"; other styles "4y11m".
std::string AgeText(int32_t birth, int32_t asAt, int style);

// Times of day on the 12-hour clock.
// Eight characters: " 9:05 AM", "12:30 PM".
std::string TimeToText12(TDateTime time);
// TimeToText12 of a time of day; above 86400 the next day's time.
std::string SecondsToTimeText(int32_t secs);

// Why a typed time was refused: the numbered text to show, its table, the
// message-box flags (platform MB_ values) and, for string-table text 132,
// the 0-based position to put into it.
struct TimeTextProblem {
  enum class Table { None, Message, String };
  Table table = Table::None;
  int id = 0;
  unsigned flags = 0;
  int position = 0;
};

// A typed 12-hour time ("9am", "12:15 am", "9:05 PM", "12.15PM"); true with
// time set, or false with the problem described (nothing shown here; the
// message-box layer shows it).
bool ParseTimeText(std::string_view text, TDateTime& time, TimeTextProblem& problem);
bool ParseTimeTextSecs(std::string_view text, int32_t& secs, TimeTextProblem& problem);
// The digits of text[first..last] (0-based, inclusive; may be empty): 0 with
// value set, or the string-table number of the fault (130..133).
int ParseTimeNumber(std::string_view text, int first, int last, int& value);

// Hours of care: 7.5 gives "007:30".
std::string HoursToText(float hours);
// "7:30" (whole hours, then minutes that may have decimals) or "7"; raises
// EConvertError on a bad number.
float TextToHours(std::string_view text);

}  // namespace qb
