#pragma once
// A number as its decimal digits, the form every number formatter works on:
// value = 0.<Digits> x 10^Exponent. Rounding is half away from zero on these
// digits, as the platform's formatters round, and never depends on the
// process locale.

#include <string>

#include "platform/rtl/currency.h"

namespace qb {

struct DecimalDigits {
  bool Negative = false;
  bool NotFinite = false;  // NaN or infinity; Digits then holds "NAN", "INF" or "-INF"
  int Exponent = 0;
  std::string Digits;  // no leading or trailing zeros; empty for zero

  bool IsZero() const { return !NotFinite && Digits.empty(); }
};

// Eighteen significant digits of a double, then rounded as the platform does.
DecimalDigits DigitsOfDouble(double value);
// The exact digits of a money amount.
DecimalDigits DigitsOfCurrency(Currency value);

// Rounds to `decimals` digits after the decimal point (may be negative).
void RoundToDecimals(DecimalDigits& d, int decimals);
// Rounds to `count` significant digits.
void RoundToSignificant(DecimalDigits& d, int count);

// The digits of the integer part, "0" when there are none, with `thousands`
// inserted every three digits unless it is 0.
std::string IntegerPartText(const DecimalDigits& d, char thousands);
// Exactly `decimals` digits after the point, zero filled.
std::string FractionPartText(const DecimalDigits& d, int decimals);

// Plain fixed-point text: optional "-", integer part, separator, decimals.
std::string FixedText(DecimalDigits d, int decimals, char decimalSep, char thousands);

}  // namespace qb
