#pragma once
// Numbers as texts in the platform's standard float formats, and back. All
// use the fixed display formats ("." decimal, "," thousands, "$" currency),
// never the process locale.

#include <string>
#include <string_view>

#include "platform/rtl/currency.h"
#include "platform/rtl/decimal_digits.h"

namespace qb {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ffGeneral: shortest text of at most `precision` significant digits,
//   scientific when the number is too large or below 0.0001; `digits` is the
//   least number of exponent digits.
// ffExponent: "d.dddE+ddd" with `precision` significant digits and at least
//   `digits` exponent digits.
// ffFixed / ffNumber: `digits` decimals (ffNumber adds thousands separators).
// ffCurrency: the currency format with `digits` decimals: "$1,234.50",
//   negative "($1,234.50)".
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string DigitsToStrF(DecimalDigits value, TFloatFormat format, int precision, int digits);

// ffGeneral with 15 significant digits: 2.5 gives "2.5", 100 gives "100".
std::string FloatToStr(double value);

// Decimal text with optional sign, decimals and exponent; surrounding blanks
// are allowed, thousands separators are not. StrToFloat raises EConvertError
// "'<text>' is not a valid floating point value".
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);

}  // namespace qb
