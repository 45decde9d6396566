#pragma once
// The display formats of the whole run. They are fixed when the program
// starts and never taken from the machine's regional settings, so texts look
// the same whatever LANG says: short date "d/MM/yyyy", long time "h:mm AMPM",
// long date "dddd, d MMMM yyyy", currency "$" before the amount and negative
// amounts in parentheses, "." as decimal separator.

#include <array>
#include <string>

namespace qb {

struct TFormatSettings {
  std::string CurrencyString;
  int CurrencyFormat;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  int NegCurrFormat;   // 0 "($1)", 1 "-$1", ... as the platform numbers them
  int CurrencyDecimals;
  char ThousandSeparator;
  char DecimalSeparator;
  char DateSeparator;
  char TimeSeparator;
  std::string ShortDateFormat;
  std::string LongDateFormat;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
  std::string TimeAMString;
  std::string TimePMString;
  // Two-digit years are taken within 50 years of the current year.
  int TwoDigitYearCenturyWindow;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  // Sunday first, as the platform's weekday numbers.
  std::array<std::string, 7> ShortDayNames;
  std::array<std::string, 7> LongDayNames;
};

// The fixed display formats, the same for every caller and thread.
const TFormatSettings& FormatSettings();

}  // namespace qb
