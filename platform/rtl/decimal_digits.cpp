/*
 * Breaks numbers into decimal digits, rounds them there and lays them out as fixed-point text. The
 * two DigitsOf functions build the digits, the RoundTo functions shorten them through KeepDigits,
 * and the PartText functions only read them. Rounding must therefore come before layout, as
 * FixedText does it. Normalise runs after each change so that equal values have one form and zero
 * carries no sign.
 */
#include "platform/rtl/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qb {

namespace {

void Normalise(DecimalDigits& d) {
  size_t first = d.Digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.Digits.clear();
  } else if (first > 0) {
    d.Digits.erase(0, first);
    // Each leading zero dropped moves the point: "0050" with exponent 4 becomes "5" with exponent
    // 2, still 50. Trailing zeros need no such change.
    d.Exponent -= static_cast<int>(first);
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') {
    d.Digits.pop_back();
  }
  if (d.Digits.empty()) {
    d.Exponent = 0;
    d.Negative = false;
  }
}

// Keeps the first `keep` digits, rounding half away from zero.
void KeepDigits(DecimalDigits& d, int keep) {
  // The rounding place lies at least two positions above the first digit, so the value is under a
  // tenth of that unit and becomes zero.
  if (keep < 0) {
    d.Digits.clear();
    Normalise(d);
    return;
  }
  if (static_cast<size_t>(keep) >= d.Digits.size()) {
    return;
  }
  const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(keep));
  if (up) {
    // Carries through nines: 9.96 kept to two digits turns "99" into "00", then gains a leading 1
    // and a higher exponent, giving 10. With keep 0 there is no digit to raise, so 0.6 goes
    // straight to 1.
    int i = keep - 1;
    while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') {
      d.Digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.Digits[static_cast<size_t>(i)];
    } else {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exponent;
    }
  }
  Normalise(d);
}

}  // namespace

DecimalDigits DigitsOfDouble(double value) {
  DecimalDigits d;
  if (std::isnan(value)) {
    d.NotFinite = true;
    d.Digits = "NAN";
    return d;
  }
  if (std::isinf(value)) {
    d.NotFinite = true;
    d.Negative = value < 0;
    d.Digits = value < 0 ? "-INF" : "INF";
    return d;
  }
  if (value == 0) {
    return d;
  }
  d.Negative = value < 0;
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific, 17);
  std::string text(buffer, end);
  const size_t e = text.find('e');
  const int exp10 = std::atoi(text.c_str() + e + 1);
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') {
      d.Digits.push_back(text[i]);
    }
  }
  // Scientific text has one digit before the point while Digits starts after it, hence the extra
  // 1: 12.5 prints with exponent 1 and is stored as "125" with exponent 2.
  d.Exponent = exp10 + 1;
  Normalise(d);
  return d;
}

DecimalDigits DigitsOfCurrency(Currency value) {
  DecimalDigits d;
  const int64_t raw = value.Raw();
  if (raw == 0) {
    return d;
  }
  d.Negative = raw < 0;
  // Negating as unsigned also gives the right magnitude for the smallest int64_t.
  const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  d.Digits.assign(buffer, end);
  // The raw integer carries four decimals: raw 5 becomes "5" with exponent -3, which is 0.0005.
  d.Exponent = static_cast<int>(d.Digits.size()) - 4;
  Normalise(d);
  return d;
}

void RoundToDecimals(DecimalDigits& d, int decimals) {
  if (d.NotFinite || d.IsZero()) {
    return;
  }
  // Exponent counts the digits before the point: 1234.567 has exponent 4, so two decimals keep six
  // digits and give 1234.57.
  KeepDigits(d, d.Exponent + decimals);
}

void RoundToSignificant(DecimalDigits& d, int count) {
  if (d.NotFinite || d.IsZero()) {
    return;
  }
  KeepDigits(d, count);
}

std::string IntegerPartText(const DecimalDigits& d, char thousands) {
  std::string digits;
  // Digits has no trailing zeros, so 1200 is "12" with exponent 4 and the missing places are
  // filled here.
  for (int i = 0; i < d.Exponent; ++i) {
    digits.push_back(static_cast<size_t>(i) < d.Digits.size() ? d.Digits[static_cast<size_t>(i)]
                                                              : '0');
  }
  if (digits.empty()) {
    digits.push_back('0');
  }
  if (thousands == 0) {
    return digits;
  }
  std::string text;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // Groups are counted from the right: seven digits get a separator before the second and the
    // fifth.
    if (i > 0 && (n - i) % 3 == 0) {
      text.push_back(thousands);
    }
    text.push_back(digits[i]);
  }
  return text;
}

std::string FractionPartText(const DecimalDigits& d, int decimals) {
  std::string text;
  for (int i = 0; i < decimals; ++i) {
    // A negative index is a zero between the point and the first digit: 0.05 is "5" with exponent
    // -1 and gives "05".
    const int index = d.Exponent + i;
    text.push_back(index >= 0 && static_cast<size_t>(index) < d.Digits.size()
                       ? d.Digits[static_cast<size_t>(index)]
                       : '0');
  }
  return text;
}

std::string FixedText(DecimalDigits d, int decimals, char decimalSep, char thousands) {
  if (d.NotFinite) {
    return d.Digits;
  }
  // Rounding a copy first lets the sign follow the rounded value, so -0.004 with two decimals is
  // "0.00" without a minus.
  RoundToDecimals(d, decimals);
  std::string text = d.Negative ? "-" : "";
  text += IntegerPartText(d, thousands);
  if (decimals > 0) {
    text.push_back(decimalSep);
    text += FractionPartText(d, decimals);
  }
  return text;
}

}  // namespace qb
