#pragma once
// FormatDateTime: a date-time through a pattern, in the fixed display
// formats (English month and day names, whatever the locale).
//
// Specifiers (letters in any case):
//   c       short date, then the long time unless the time is midnight
//   d dd    day; ddd dddd short/long weekday name; ddddd short date;
//           dddddd long date
//   m mm    month; mmm mmmm short/long month name; right after h or hh,
//           m and mm are minutes
//   yy yyyy two- or four-digit year
//   h hh    hour; on the 12-hour clock when an am/pm specifier follows
//           before the next h
//   n nn    minutes; s ss seconds; z zzz milliseconds
//   t tt    short/long time format
//   am/pm a/p   "am"/"pm" (or "a"/"p") in the pattern's own letter case
//   ampm    "AM" or "PM"
//   /  :    date and time separators
//   '...' "..."   literal text; any other character is copied as it is
// Examples: "d mmmm yyyy" gives "5 March 2015", "d/mm/yy h:nn:ss am/pm"
// gives "5/03/15 2:07:09 pm".

#include <string>
#include <string_view>

#include "platform/rtl/date_time.h"

namespace qb {

std::string FormatDateTime(std::string_view pattern, TDateTime value);

}  // namespace qb
