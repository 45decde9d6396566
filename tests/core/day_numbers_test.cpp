/*
 * Checks the date and time helpers, which work with four forms: day numbers, platform TDateTime
 * values, long times counted in seconds from 1 January 2000, and texts. Conversions are tested on
 * fixed examples and then by sweeps that compare them with the platform's own functions or convert
 * there and back. The parsers are tested with refused input as well, including what they leave in
 * their output arguments.
 */
#include "core/day_numbers.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"

namespace qb {
namespace {

TEST(DayNumbers, EncodeMatchesPlatformSerialOverItsRange) {
  EXPECT_EQ(EncodeDayNo(2015, 3, 5), 42068);
  EXPECT_EQ(EncodeDayNo(1900, 1, 1), 1);
  // 1900 counts as a leap year here, so 29 February is day 60. That extra day is why the numbers
  // meet the platform's serial only from 1 March, which is 61 in both.
  EXPECT_EQ(EncodeDayNo(1900, 2, 29), 60);
  EXPECT_EQ(EncodeDayNo(1899, 12, 31), 0);
  EXPECT_EQ(EncodeDayNo(2015, 13, 1), EncodeDayNo(2016, 1, 1));
  // Months outside 1..12 roll into the years around, and a date that rolls
  // before 1900 is no date.
  const struct {
    int year, month, day;
    int32_t dayNo;
  } rolled[] = {
      {1900, 1, 1, 1},         {1900, 0, 1, 0},
      {1900, -1, 31, 0},       {1900, -11, 1, 0},
      {1900, -12, 1, 0},       {1900, INT32_MIN, 1, 0},
      {1901, 0, 31, 366},      {1901, -11, 1, 1},
      {1901, -12, 1, 0},       {1900, 12, 31, 366},
      {1900, 13, 1, 367},      {1904, 0, 1, EncodeDayNo(1903, 12, 1)},
      {2015, -1, 5, 41948},    {2015, 25, 1, EncodeDayNo(2017, 1, 1)},
      {2015, INT32_MAX, 1, 0},
  };
  // Year and month count as one run of months: month -11 of 1901 is January 1900, day 1, and month
  // -12 falls in December 1899, so 0. The INT32_MIN and INT32_MAX rows hold only if the month
  // arithmetic does not overflow.
  for (const auto& r : rolled) {
    EXPECT_EQ(EncodeDayNo(r.year, r.month, r.day), r.dayNo)
        << r.year << "/" << r.month << "/" << r.day;
  }
  // Equal to the platform's serial from 1 March 1900 to 28 February 2100.
  const int32_t first = EncodeDayNo(1900, 3, 1);
  const int32_t last = EncodeDayNo(2100, 2, 28);
  EXPECT_EQ(first, static_cast<int32_t>(EncodeDate(1900, 3, 1)));
  EXPECT_EQ(last, static_cast<int32_t>(EncodeDate(2100, 2, 28)));
  for (int32_t d = first; d <= last; ++d) {
    int y = 0, m = 0, day = 0, py = 0, pm = 0, pd = 0;
    DecodeDayNo(d, y, m, day);
    DecodeDate(d, py, pm, pd);
    // Year, month and day are packed into one number, so 5 March 2015 is 20150305 and a single
    // comparison covers all three.
    ASSERT_EQ(y * 10000 + m * 100 + day, py * 10000 + pm * 100 + pd) << d;
    ASSERT_EQ(EncodeDayNo(y, m, day), d);
    ASSERT_EQ(YearOfDayNo(d), y);
    ASSERT_EQ(WeekdayOfDayNoSun(d), DayOfWeek(d));
  }
  // Outside it every fourth year stays a leap year.
  EXPECT_EQ(EncodeDayNo(2100, 3, 1) - EncodeDayNo(2100, 2, 28), 2);
  int y = 0, m = 0, d = 0;
  DecodeDayNo(60, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 19000229);
  // Day 0 stands for no date and decodes to year 0, which callers can test for.
  DecodeDayNo(0, y, m, d);
  EXPECT_EQ(y, 0);
}

TEST(DayNumbers, WeeksAndWeekdays) {
  const int32_t thu = 42068;  // Thursday 5 March 2015
  // Two numberings are in use: WeekdayOfDayNo counts Monday as 1 and Sunday as 7, while
  // WeekdayOfDayNoSun counts Sunday as 1. Thursday is therefore 4 in one and 5 in the other.
  EXPECT_EQ(WeekdayOfDayNo(thu), 4);
  EXPECT_EQ(WeekdayOfDayNoSun(thu), 5);
  EXPECT_EQ(WeekEndingSunday(thu), 42071);
  EXPECT_EQ(WeekStartMonday(thu), 42065);
  for (int32_t d = 42065; d <= 42071; ++d) {
    EXPECT_EQ(WeekStartMonday(d), 42065);
    EXPECT_EQ(WeekEndingSunday(d), 42071);
  }
  EXPECT_EQ(NearestSunday(42071), 42071);
  EXPECT_EQ(NearestSunday(42069), 42071);  // Friday: two days later
  EXPECT_EQ(NearestSunday(42070), 42071);
  EXPECT_EQ(NearestSunday(42065), 42064);  // Monday: the day before
  EXPECT_EQ(NearestSunday(thu), 42064);
  EXPECT_EQ(NextWeekday(42069), 42072);  // Friday to Monday
  EXPECT_EQ(NextWeekday(42070), 42072);
  EXPECT_EQ(NextWeekday(42071), 42072);
  EXPECT_EQ(NextWeekday(thu), 42069);
  // A week across the turn of the year: Wed 31 Dec 2014 to Sun 4 Jan 2015.
  EXPECT_EQ(WeekEndingSunday(EncodeDayNo(2014, 12, 31)), EncodeDayNo(2015, 1, 4));
  EXPECT_EQ(WeekStartMonday(EncodeDayNo(2015, 1, 4)), EncodeDayNo(2014, 12, 29));
  // The second argument is the day a week starts on, itself numbered from Sunday as 1, so 2 means
  // Monday first. Sunday 1 March 2015 is then the seventh day, but the first when the argument is
  // 1.
  EXPECT_EQ(DayOfWeekFrom(EncodeDate(2015, 3, 5), 2), 4);  // Monday-first Thursday
  EXPECT_EQ(DayOfWeekFrom(EncodeDate(2015, 3, 1), 2), 7);  // Sunday
  EXPECT_EQ(DayOfWeekFrom(EncodeDate(2015, 3, 1), 1), 1);
}

TEST(DayNumbers, FinancialYearWeeks) {
  // A financial year starts on the first Monday on or after 1 July. In 2015 that is 6 July, so 1
  // to 5 July still belong to the year that began on 7 July 2014.
  EXPECT_EQ(FinancialYearStart(EncodeDayNo(2015, 6, 30)), EncodeDayNo(2014, 7, 7));
  EXPECT_EQ(FinancialYearStart(EncodeDayNo(2015, 7, 1)), EncodeDayNo(2014, 7, 7));
  EXPECT_EQ(FinancialYearStart(EncodeDayNo(2015, 7, 6)), EncodeDayNo(2015, 7, 6));
  EXPECT_EQ(FinancialYearEnd(EncodeDayNo(2015, 7, 1)), EncodeDayNo(2015, 7, 5));
  EXPECT_EQ(FinancialYearEnd(EncodeDayNo(2015, 7, 6)), EncodeDayNo(2016, 7, 3));
  // 1 July 2019 is itself a Monday.
  EXPECT_EQ(FinancialYearStart(EncodeDayNo(2019, 7, 1)), EncodeDayNo(2019, 7, 1));
  EXPECT_EQ(FinancialYearEnd(EncodeDayNo(2019, 6, 30)), EncodeDayNo(2019, 6, 30));
  // Every financial year is whole weeks, and years follow each other.
  for (int32_t d = EncodeDayNo(2010, 1, 1); d < EncodeDayNo(2030, 1, 1); d += 5) {
    // The five-day step shares no factor with seven, so the samples fall on each weekday in turn.
    const int32_t start = FinancialYearStart(d);
    const int32_t end = FinancialYearEnd(d);
    ASSERT_LE(start, d);
    ASSERT_GE(end, d);
    ASSERT_EQ(WeekdayOfDayNo(start), 1);
    ASSERT_EQ(WeekdayOfDayNo(end), 7);
    ASSERT_EQ(FinancialYearStart(end + 1), end + 1);
  }
}

TEST(DayNumbers, DateTimeHelpers) {
  // The time of day is dropped, not carried along: 42068.75 plus 3 is 42071, not 42071.75.
  EXPECT_EQ(AddDaysToDate(42068.75, 3), 42071);
  EXPECT_EQ(AddDaysToDate(42068.75, -68), 42000);
  const TDateTime t = EncodeDate(2015, 3, 5);
  EXPECT_EQ(MonthOfDate(t), 3);
  EXPECT_EQ(DayOfDate(t), 5);
  EXPECT_EQ(YearOfDate(t), 2015);
  EXPECT_DOUBLE_EQ(RoundToSecond(t + 1.4 / 86400), t + 1.0 / 86400);
  // A half second goes to the even neighbour: 0.5 becomes 0 while 1.5 below becomes 2. The
  // comparison allows a tiny difference because 1/86400 of a day has no exact binary form.
  EXPECT_DOUBLE_EQ(RoundToSecond(t + 0.5 / 86400), t);
  EXPECT_DOUBLE_EQ(RoundToSecond(t + 1.5 / 86400), t + 2.0 / 86400);
  // A year counts only once its anniversary is reached: 14 March 2015 is a day short of the fifth.
  EXPECT_EQ(YearsBetween(EncodeDate(2010, 3, 15), EncodeDate(2015, 3, 14)), 4);
  EXPECT_EQ(YearsBetween(EncodeDate(2010, 3, 15), EncodeDate(2015, 3, 15)), 5);
  EXPECT_EQ(YearsBetween(EncodeDate(2010, 3, 15), EncodeDate(2015, 2, 28)), 4);
}

TEST(DayNumbers, TextsAndAccessLiterals) {
  // Access literals put the month first, whatever the display texts do: the same day is 5/03/2015
  // on the next line.
  EXPECT_EQ(AccessDateLiteral(42068), "#3/5/2015#");
  EXPECT_EQ(DayNoToText(42068), "5/03/2015");
  EXPECT_EQ(DayNoToText(0), "");
  EXPECT_EQ(LongDateText(42068), "Thursday, 5 March 2015");
  EXPECT_EQ(LongDateText(EncodeDayNo(2015, 9, 30)), "Wednesday, 30 September 2015");
  EXPECT_EQ(LongDateText(0), "");
  EXPECT_EQ(DateToShortText(EncodeDate(2015, 3, 5)), "5-Mar-15");
  EXPECT_EQ(DateToShortText(EncodeDate(2009, 12, 25)), "25-Dec-09");
  const TDateTime at = EncodeDate(2015, 3, 5) + EncodeTime(14, 7, 9, 0);
  EXPECT_EQ(AccessDateTimeLiteral(at), "#3/5/2015 14:7:9#");
  EXPECT_EQ(DateTimeText12(at), "5/03/15 2:07:09pm");
  // Hour 0 and hour 12 both print as 12; only am or pm tells them apart.
  EXPECT_EQ(DateTimeText12(EncodeDate(2015, 3, 5) + EncodeTime(0, 5, 0, 0)), "5/03/15 12:05:00am");
  EXPECT_EQ(DateTimeText12(EncodeDate(2015, 3, 5) + EncodeTime(12, 0, 0, 0)), "5/03/15 12:00:00pm");
  // Half a second or more rounds up, carried through minutes and hours into
  // the next day so the literal stays a valid date and time.
  EXPECT_EQ(AccessDateTimeLiteral(at + 0.5 / 86400), "#3/5/2015 14:7:10#");
  EXPECT_EQ(AccessDateTimeLiteral(at + 0.499 / 86400), "#3/5/2015 14:7:9#");
  EXPECT_EQ(AccessDateTimeLiteral(EncodeDate(2015, 3, 5) + EncodeTime(23, 59, 59, 600)),
            "#3/6/2015 0:0:0#");
  EXPECT_EQ(AccessDateTimeLiteral(EncodeDate(2015, 12, 31) + EncodeTime(23, 59, 59, 500)),
            "#1/1/2016 0:0:0#");
  // Texts do not follow the locale.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(LongDateText(42068), "Thursday, 5 March 2015");
  // setlocale acts on the whole process, so the "C" locale is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
}

TEST(DayNumbers, ParseDateText) {
  struct Case {
    const char* text;
    int32_t dayNo;
  } cases[] = {
      {"5/3/15", EncodeDayNo(2015, 3, 5)},
      {"5/3/50", EncodeDayNo(1950, 3, 5)},
      {"5/3/49", EncodeDayNo(2049, 3, 5)},
      {"05/03/2015", 42068},
      {"  5/03/2015  ", 42068},
      {"5 /3/ 2015", 42068},
      {"31/4/2015", EncodeDayNo(2015, 5, 1)},
      {"5/3/215", 0},
      {"5/13/2015", 0},
      {"05 / 03 / 2015", 0},
      {"0/3/2015", 0},
      {"5/3/1899", 0},
      {"5/3/2201", 0},
      {"5/3", 0},
      {"", 0},
      {"a/3/2015", 0},
      {"123/3/2015", 0},
      {"5/3/20x5", 0},
  };
  // Two-digit years split at 50: 49 is 2049 and 50 is 1950. A day past the month's end rolls on,
  // so 31/4 reads as 1 May, but month 13 or day 0 gives 0, as do years 1899 and 2201.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDateText(c.text), c.dayNo) << c.text;
  }
  // Every day printed by DayNoToText reads back.
  for (int32_t d = EncodeDayNo(1950, 1, 1); d < EncodeDayNo(2050, 1, 1); d += 13) {
    // DayNoToText prints four-digit years, so the round trip does not depend on the two-digit
    // split.
    ASSERT_EQ(ParseDateText(DayNoToText(d)), d);
  }
}

TEST(DayNumbers, TryParseDateText) {
  TDateTime date = -1;
  bool blank = false;
  // An empty input mask counts as success with blank set, and date keeps its old value, so callers
  // must look at blank before using date.
  EXPECT_TRUE(TryParseDateText("  /  /    ", date, blank));
  EXPECT_TRUE(blank);
  EXPECT_EQ(date, -1);
  EXPECT_TRUE(TryParseDateText(" 5/03/2015", date, blank));
  EXPECT_FALSE(blank);
  EXPECT_EQ(date, 42068);
  // Whatever follows a third slash is ignored.
  EXPECT_TRUE(TryParseDateText("5/3/2015/99", date, blank));
  for (const char* bad : {"29/02/2015", "5/3/15", "32/1/2015", "5/13/2015", "1:/1/2015",
                          "5/3/99999999", "__/__/____"}) {
    // This parser is stricter than ParseDateText: it refuses two-digit years and does not roll
    // 29/02/2015 into March. The "1:" entry probes the digit check, since ':' comes directly after
    // '9' in ASCII.
    EXPECT_FALSE(TryParseDateText(bad, date, blank)) << bad;
    EXPECT_FALSE(blank) << bad;
  }
  // Positions count from 1 at the start of the text, not from where the search begins; 0 means not
  // found.
  EXPECT_EQ(CharPosFrom("a/b/c", 1, '/'), 2);
  EXPECT_EQ(CharPosFrom("a/b/c", 3, '/'), 4);
  EXPECT_EQ(CharPosFrom("a/b/c", 5, '/'), 0);
}

TEST(DayNumbers, LongTimes) {
  EXPECT_EQ(DateTimeToLongTime(EncodeDate(2000, 1, 1)), 0);
  const TDateTime jan2noon = EncodeDate(2000, 1, 2) + 0.5;
  // One and a half days after the start of 2000: 1.5 * 86400 = 129600.
  EXPECT_EQ(DateTimeToLongTime(jan2noon), 129600);
  EXPECT_DOUBLE_EQ(LongTimeToDateTime(129600), jan2noon);
  EXPECT_EQ(DayNoToLongTime(36527), 86400);
  int32_t day = 0, secs = 0;
  LongTimeToDayAndSecs(129600 + 43199, day, secs);
  EXPECT_EQ(day, 36527);
  EXPECT_EQ(secs, 86399);
  // Zero is treated as no time, so midnight on 1 January 2000 has no text.
  EXPECT_EQ(LongTimeToText(0), "");
  EXPECT_EQ(LongTimeToText(129600 + 3600 + 61), "2/01/00 1:01:01pm");
  const TDateTime at = EncodeDate(2015, 3, 5) + EncodeTime(14, 7, 9, 0);
  EXPECT_EQ(LongTimeToText(DateTimeToLongTime(at)), DateTimeText12(at));
  EXPECT_DOUBLE_EQ(LongTimeToDateTime(DateTimeToLongTime(at)), RoundToSecond(at));
  // The top of the 32-bit range, January 2068.
  const int32_t top = 2147483647;
  // 2147483647 survives the trip through a TDateTime, so a double's day fraction still resolves
  // single seconds at the far end.
  EXPECT_EQ(DateTimeToLongTime(LongTimeToDateTime(top)), top);
}

// The date texts are written by hand, digit by digit: across the whole range
// of long times and day numbers they read as the Format patterns they stand
// for.
TEST(DayNumbers, DateTextsReadAsTheirFormatPatterns) {
  // The counter is 64-bit because the last step goes past INT32_MAX. Starting at INT32_MIN, this
  // step never lands on 0, whose empty text would not match the pattern.
  for (int64_t t = INT32_MIN; t <= INT32_MAX; t += 293003) {
    const auto longTime = static_cast<int32_t>(t);
    int32_t day = 0, secs = 0;
    LongTimeToDayAndSecs(longTime, day, secs);
    int y = 0, m = 0, d = 0;
    DecodeDayNo(day, y, m, d);
    const int hour = secs / 3600;
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    ASSERT_EQ(LongTimeToText(longTime), Format(hour >= 12 ? "%d/%2.2d/%2.2d %d:%2.2d:%2.2dpm"
                                                          : "%d/%2.2d/%2.2d %d:%2.2d:%2.2dam",
                                               d, m, y % 100, hour12, secs / 60 % 60, secs % 60))
        << longTime;
  }
  for (int32_t dayNo = -2; dayNo < 80000; dayNo += 13) {
    int y = 0, m = 0, d = 0;
    DecodeDayNo(dayNo, y, m, d);
    ASSERT_EQ(DayNoToText(dayNo), dayNo == 0 ? "" : Format("%d/%.2d/%d", d, m, y)) << dayNo;
  }
  const struct {
    int32_t longTime;
    const char* text;
  } fixed[] = {{-1, "31/12/99 11:59:59pm"},
               {43200, "1/01/00 12:00:00pm"},
               {86400 * 40 + 3599, "10/02/00 12:59:59am"},
               {INT32_MIN, "13/12/31 8:45:52pm"}};
  // Negative long times count back from 2000 with the seconds still positive: -1 is the last
  // second of 31 December 1999, not a negative time on 1 January.
  for (const auto& f : fixed) {
    EXPECT_EQ(LongTimeToText(f.longTime), f.text) << f.longTime;
  }
}

TEST(DayNumbers, Ages) {
  EXPECT_EQ(AgeTextShort(EncodeDate(2010, 3, 15), EncodeDate(2015, 3, 10)), "4yr 11m");
  EXPECT_EQ(AgeTextShort(EncodeDate(2010, 3, 15), EncodeDate(2015, 3, 15)), "5yr 0m");
  // By 10 January 2015 the month begun on 20 December is incomplete, so it gives 0 months after 4
  // full years.
  EXPECT_EQ(AgeTextShort(EncodeDate(2010, 12, 20), EncodeDate(2015, 1, 10)), "4yr 0m");
  EXPECT_EQ(AgeTextShort(EncodeDate(2015, 3, 15), EncodeDate(2015, 3, 14)), "");
  const int32_t birth = EncodeDayNo(2010, 3, 15);
  const int32_t asAt = EncodeDayNo(2015, 3, 10);
  // The last argument picks the wording: 1 spells out the units, 0 gives the compact form. A date
  // before the birth gives an empty text either way.
  EXPECT_EQ(AgeText(birth, asAt, 1), "4 yrs 11 mths");
  EXPECT_EQ(AgeText(birth, asAt, 0), "4y11m");
  EXPECT_EQ(AgeText(asAt, birth, 1), "");
}

TEST(DayNumbers, TwelveHourTimeTexts) {
  // One-digit hours get a leading blank, which keeps the texts equally wide.
  EXPECT_EQ(TimeToText12(EncodeTime(9, 5, 0, 0)), " 9:05 AM");
  EXPECT_EQ(TimeToText12(EncodeTime(12, 30, 0, 0)), "12:30 PM");
  EXPECT_EQ(TimeToText12(EncodeTime(0, 0, 0, 0)), "12:00 AM");
  EXPECT_EQ(TimeToText12(EncodeTime(23, 59, 40, 0)), "12:00 PM");
  EXPECT_EQ(TimeToText12(42068 + EncodeTime(13, 1, 0, 0)), " 1:01 PM");
  // Whole days are taken off first: 86400 + 3600 seconds is one in the morning.
  EXPECT_EQ(SecondsToTimeText(86400 + 3600), " 1:00 AM");
  EXPECT_EQ(SecondsToTimeText(86400), "12:00 AM");
  EXPECT_EQ(SecondsToTimeText(10 * 3600 + 15 * 60), "10:15 AM");
}

TEST(DayNumbers, ParseTimeText) {
  struct Good {
    const char* text;
    int secs;
  } good[] = {{"9am", 9 * 3600},
              {"12:15 am", 15 * 60},
              {"12.15PM", 12 * 3600 + 900},
              {"9:5 PM", 21 * 3600 + 300},
              {"  9:30 AM ", 9 * 3600 + 1800},
              {"12 pm", 12 * 3600},
              {"1 : 05pm", 13 * 3600 + 300}};
  // Twelve is the special hour: 12:15 am is 900 seconds, while 12.15PM is 43200 + 900. Minutes may
  // have one digit, so 9:5 PM is five past nine.
  for (const Good& g : good) {
    int32_t secs = -1;
    TimeTextProblem problem;
    EXPECT_TRUE(ParseTimeTextSecs(g.text, secs, problem)) << g.text;
    EXPECT_EQ(secs, g.secs) << g.text;
  }
  using T = TimeTextProblem::Table;
  struct Bad {
    const char* text;
    T table;
    int id;
    unsigned flags;
    int position;
  } bad[] = {
      {"", T::Message, 309, MB_ICONWARNING, 0},
      {"  ", T::Message, 310, MB_ICONWARNING, 0},
      {"9a", T::Message, 310, MB_ICONWARNING, 0},
      {"12:35:00 PM", T::Message, 311, MB_ICONWARNING, 0},
      {"9:30", T::Message, 312, MB_ICONWARNING, 0},
      {":30 PM", T::Message, 313, MB_ICONWARNING, 0},
      {"13:00 PM", T::Message, 314, MB_ICONERROR, 0},
      {"0:30 AM", T::Message, 314, MB_ICONERROR, 0},
      {"9:60 AM", T::Message, 315, MB_ICONERROR, 0},
      {"9:3x PM", T::String, 132, MB_ICONERROR, 3},
      {"1 2:00PM", T::String, 130, MB_ICONERROR, 0},
      {"9:3:0PM", T::String, 131, MB_ICONERROR, 0},
      {"123:0 PM", T::String, 133, MB_ICONERROR, 0},
  };
  // A refusal names a text by table and number, plus the icon flags for showing it. Number 313,
  // for instance, is the message about a leading ":" checked in code_tables_test.cpp. In "9:3x PM"
  // the x stands at index 3 counted from 0, and that is the reported position.
  for (const Bad& b : bad) {
    TDateTime time = -1;
    TimeTextProblem problem;
    EXPECT_FALSE(ParseTimeText(b.text, time, problem)) << b.text;
    EXPECT_EQ(problem.table, b.table) << b.text;
    EXPECT_EQ(problem.id, b.id) << b.text;
    EXPECT_EQ(problem.flags, b.flags) << b.text;
    EXPECT_EQ(problem.position, b.position) << b.text;
    // The output keeps its old value on failure.
    EXPECT_EQ(time, -1) << b.text;
  }
  int value = -1;
  // A return of 0 means no problem, and a blank part reads as zero rather than as an error.
  EXPECT_EQ(ParseTimeNumber("  ", 0, 1, value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(ParseTimeNumber(" 07 ", 0, 3, value), 0);
  EXPECT_EQ(value, 7);
}

TEST(DayNumbers, HoursTexts) {
  EXPECT_EQ(HoursToText(7.5f), "007:30");
  // 7.999 hours is 7 hours and 59.94 minutes; rounding must carry into the hour and not print
  // 007:60.
  EXPECT_EQ(HoursToText(7.999f), "008:00");
  EXPECT_EQ(HoursToText(0), "000:00");
  EXPECT_EQ(HoursToText(123.25f), "123:15");
  EXPECT_FLOAT_EQ(TextToHours(""), 0);
  EXPECT_FLOAT_EQ(TextToHours("7:30"), 7.5f);
  EXPECT_FLOAT_EQ(TextToHours(" 7 : 45 "), 7.75f);
  EXPECT_FLOAT_EQ(TextToHours(":30"), 0.5f);
  EXPECT_FLOAT_EQ(TextToHours("8"), 8);
  // Minutes may have a fraction: 7.5 / 60 is 0.125 of an hour. A missing hour part, as in ":30",
  // counts as zero, but letters raise.
  EXPECT_FLOAT_EQ(TextToHours("1:7.5"), 1.125f);
  EXPECT_THROW(TextToHours("x:30"), EConvertError);
  EXPECT_THROW(TextToHours("1:y"), EConvertError);
}

}  // namespace
}  // namespace qb
