#pragma once
// FormatFloat / FormatCurr: a number through a picture mask.
//
// A mask has up to three sections separated by ";": for positive values, for
// negative values and for zero. A missing or empty negative section uses the
// first section with "-" in front; a missing zero section uses the first
// section; a present but empty zero section shows zero as "" (so
// "$#,##0.00;-$#,##0.00;" leaves zero amounts blank). A value that rounds to
// zero in its section counts as zero. In a section:
//   0   a digit, "0" when the number has none there
//   #   a digit only when the number has one there
//   .   the decimal point (shown only when decimals follow it)
//   ,   anywhere: thousands separators in the integer part
//   E+ E- e+ e-   scientific notation, the zeros after it the exponent's digits
//   '...' "..."   literal text; any other character is copied as it is
// Examples: FormatFloat("$#,##0.00;($#,##0.00)", -1234.5) is "($1,234.50)",
// FormatFloat("0.##", 2.5) is "2.5", FormatFloat("00000", 42) is "00042".

#include <string>
#include <string_view>

#include "platform/rtl/currency.h"

namespace qb {

std::string FormatFloat(std::string_view mask, double value);
std::string FormatCurr(std::string_view mask, Currency value);

}  // namespace qb
