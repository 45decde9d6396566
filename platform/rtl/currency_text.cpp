/*
 * Formats amounts from their exact decimal digits and parses typed amounts straight into the
 * scaled integer, so neither direction passes through a double. Output goes through the digit
 * helpers; input is read by one loop in TryStrToCurr, which StrToCurr wraps to raise instead of
 * returning false.
 */
#include "platform/rtl/currency_text.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/rtl/exception.h"
#include "platform/rtl/format_settings.h"

namespace qb {

std::string CurrToStr(Currency value) {
  const DecimalDigits d = DigitsOfCurrency(value);
  // Digits right of the point: 12.5 is "125" with exponent 2, which needs one decimal. For 1000,
  // "1" with exponent 4, the difference is -3 and is raised to 0.
  const int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
  return FixedText(d, decimals, FormatSettings().DecimalSeparator, 0);
}

std::string CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return DigitsToStrF(DigitsOfCurrency(value), format, 19, digits);
}

bool TryStrToCurr(std::string_view text, Currency& value) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') {
    s.remove_prefix(1);
  }
  while (!s.empty() && s.back() == ' ') {
    s.remove_suffix(1);
  }
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t raw = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  int roundDigit = -1;
  bool stickyBeyond = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == FormatSettings().DecimalSeparator && !point) {
      point = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
    ++digits;
    // raw already holds four decimals here. The fifth is kept for rounding, and later ones matter
    // only if they are not zero, but each must still be a digit.
    if (point && decimals == 4) {
      if (roundDigit < 0) {
        roundDigit = c - '0';
      } else if (c != '0') {
        stickyBeyond = true;
      }
      continue;
    }
    if (point) {
      ++decimals;
    }
    raw = raw * 10 + static_cast<uint64_t>(c - '0');
    if (raw > kLimit) {
      return false;
    }
  }
  // Refuses an empty text, a lone sign and a lone separator; "5." and ".5" pass.
  if (digits == 0) {
    return false;
  }
  // Brings raw to four decimals: "12.5" arrives as 125 with one decimal and leaves as 125000.
  for (; decimals < 4; ++decimals) {
    raw *= 10;
    if (raw > kLimit) {
      return false;
    }
  }
  // An exact half goes to the even neighbour: "0.00005" gives raw 0 and "0.00015" gives raw 2. A
  // nonzero digit further on makes it more than half, so "0.000051" gives raw 1.
  if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || raw % 2 == 1))) {
    ++raw;
    if (raw > kLimit) {
      return false;
    }
  }
  const int64_t signedRaw = static_cast<int64_t>(raw);
  value = Currency::FromRaw(negative ? -signedRaw : signedRaw);
  return true;
}

Currency StrToCurr(std::string_view text) {
  Currency value;
  if (!TryStrToCurr(text, value)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

}  // namespace qb
