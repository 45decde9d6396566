#include "platform/rtl/format_date_time.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/rtl/date_text.h"
#include "platform/rtl/exception.h"

namespace qb {
namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

TEST(DateTime, EncodeDecodeAndWeekday) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2015, 3, 5), 42068);
  EXPECT_EQ(EncodeDate(1900, 3, 1), 61);
  EXPECT_EQ(DayOfWeek(EncodeDate(2015, 3, 5)), 5);
  EXPECT_EQ(DayOfWeek(0), 7);
  int y = 0, m = 0, d = 0;
  DecodeDate(EncodeDate(2000, 2, 29), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20000229);
  DecodeDate(-1.25, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  int h = 0, mi = 0, s = 0, ms = 0;
  DecodeTime(-1.25, h, mi, s, ms);
  EXPECT_EQ(h, 6);
  EXPECT_THROW(EncodeDate(2015, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  // A time that rounds up to midnight carries into the next day.
  DecodeDateTime(EncodeDate(2015, 3, 5) + 0.9999999999, y, m, d, h, mi, s, ms);
  EXPECT_EQ(d, 6);
  EXPECT_EQ(h, 0);
}

TEST(FormatDateTime, PatternsTheProgramUses) {
  const TDateTime pm = At(2015, 3, 5, 14, 7, 9);
  const TDateTime am = At(2015, 3, 5, 0, 30, 0);
  struct Case {
    const char* pattern;
    TDateTime value;
    const char* text;
  } cases[] = {
      {"d mmmm yyyy", pm, "5 March 2015"},
      {"d mmm yyyy", pm, "5 Mar 2015"},
      {"d-mmm-yy", pm, "5-Mar-15"},
      {"dd-mmm-yy", pm, "05-Mar-15"},
      {"d/mm/yy", pm, "5/03/15"},
      {"d/mm/yyyy", pm, "5/03/2015"},
      {"dddd, d mmmm", pm, "Thursday, 5 March"},
      {"ddd d mmm yyyy", pm, "Thu 5 Mar 2015"},
      {"d/mm/yy h:mm:ss ampm", pm, "5/03/15 2:07:09 PM"},
      {"d/mm/yy h:nn:ss am/pm", pm, "5/03/15 2:07:09 pm"},
      {"d/mm/yyyy h:nn:ss AM/PM", am, "5/03/2015 12:30:00 AM"},
      {"d mmmm yyyy h:nn am/pm", am, "5 March 2015 12:30 am"},
      {"hh:mm", pm, "14:07"},
      {"h:mm a/p", pm, "2:07 p"},
      {"h 'h' mm", pm, "14 h 07"},
      {"yyyymmdd\"T\"hhnnss.zzz", At(2015, 3, 5, 1, 2, 3, 4), "20150305T010203.004"},
      {"ddddd", pm, "5/03/2015"},
      {"dddddd", pm, "Thursday, 5 March 2015"},
      {"c", pm, "5/03/2015 2:07 PM"},
      {"c", EncodeDate(2015, 3, 5), "5/03/2015"},
      {"tt", At(2015, 3, 5, 9, 5), "9:05 AM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime(c.pattern, c.value), c.text) << c.pattern;
  }
}

TEST(DateText, RoundTripsInFixedFormatsWhateverTheLocale) {
  for (const char* locale : {"C", "de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"}) {
    std::setlocale(LC_ALL, locale);
    const TDateTime value = At(2015, 3, 5, 14, 7);
    EXPECT_EQ(DateToStr(value), "5/03/2015") << locale;
    EXPECT_EQ(DateTimeToStr(value), "5/03/2015 2:07 PM") << locale;
    EXPECT_EQ(StrToDate(DateToStr(value)), EncodeDate(2015, 3, 5)) << locale;
    EXPECT_NEAR(StrToDateTime(DateTimeToStr(value)), value, 1e-9) << locale;
    EXPECT_EQ(FormatDateTime("d mmmm", value), "5 March") << locale;
  }
  std::setlocale(LC_ALL, "C");
}

TEST(DateText, ParsesTypedDatesAndTimes) {
  EXPECT_EQ(StrToDate(" 5 / 3 / 2015 "), EncodeDate(2015, 3, 5));
  EXPECT_EQ(StrToDate("31/12/99"), EncodeDate(1999, 12, 31));
  EXPECT_EQ(StrToDate("1/1/15"), EncodeDate(2015, 1, 1));
  int y = 0, m = 0, d = 0;
  DecodeDate(StrToDate("5/3"), y, m, d);
  DecodeDate(Today(), d, d, d);
  EXPECT_EQ(m, 3);
  EXPECT_NEAR(StrToTime("9:05 AM"), EncodeTime(9, 5, 0, 0), 1e-12);
  EXPECT_NEAR(StrToTime("12:05 am"), EncodeTime(0, 5, 0, 0), 1e-12);
  EXPECT_NEAR(StrToTime("12:05 PM"), EncodeTime(12, 5, 0, 0), 1e-12);
  EXPECT_NEAR(StrToTime("23:59:59"), EncodeTime(23, 59, 59, 0), 1e-12);
  EXPECT_NEAR(StrToTime("3 PM"), EncodeTime(15, 0, 0, 0), 1e-12);
  EXPECT_NEAR(StrToDateTime("5/03/2015 2:07 PM"), At(2015, 3, 5, 14, 7), 1e-9);
  TDateTime v = 0;
  for (const char* bad : {"", "5/13/2015", "29/2/2015", "5-3-2015", "5/3/2015x", "a/b/c"}) {
    EXPECT_FALSE(TryStrToDate(bad, v)) << bad;
  }
  for (const char* bad : {"13:00 PM", "24:00", "9", "9:60", "0:30 AM"}) {
    EXPECT_FALSE(TryStrToTime(bad, v)) << bad;
  }
  try {
    StrToDate("xx");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'xx' is not a valid date");
  }
}

}  // namespace
}  // namespace qb
