#pragma once
// Dates and times as texts in the fixed display formats, and typed dates and
// times read back by the short date format "d/MM/yyyy" (day, month, year).

#include <string>
#include <string_view>

#include "platform/rtl/date_time.h"

namespace qb {

// "5/03/2015", "9:05 AM", "5/03/2015 9:05 AM" (the time left out at midnight).
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value);

// Day, month and year separated by "/"; the year may be left out (this
// year) or given with two digits (within 50 years of this year). Blanks
// around the numbers are allowed.
bool TryStrToDate(std::string_view text, TDateTime& value);
// Raises EConvertError "'<text>' is not a valid date".
TDateTime StrToDate(std::string_view text);

// Hours and minutes with optional seconds and milliseconds, "h:mm[:ss[.zzz]]",
// followed by an optional "AM"/"PM" (12-hour clock), or an hour with AM/PM.
bool TryStrToTime(std::string_view text, TDateTime& value);
// Raises EConvertError "'<text>' is not a valid time".
TDateTime StrToTime(std::string_view text);

// A date, optionally followed by a blank and a time.
bool TryStrToDateTime(std::string_view text, TDateTime& value);
// Raises EConvertError "'<text>' is not a valid date and time".
TDateTime StrToDateTime(std::string_view text);

}  // namespace qb
