#pragma once
// Texts a report prints for values: masks on numbers, and the date and time
// of printing in the program's fixed display formats.

#include <string>

#include "platform/report/report_value.h"

namespace qb {

// The value through a display mask ("$#,##0.00;($#,##0.00)"); an empty mask
// or a text value prints the plain text.
std::string QRFormatMasked(const TQRValue& value, const std::string& mask);

// Date, time and date-time texts of a date-time value (short date format,
// long time format).
std::string QRDateText(double dateTime);
std::string QRTimeText(double dateTime);

// The current date-time as a day count with fraction.
double QRNow();

}  // namespace qb
