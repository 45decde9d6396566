/*
 * Moves money between Currency's scaled integer and plain decimal text in integer arithmetic
 * alone, so no binary fraction can disturb an amount. The conversion to money runs the syntax
 * check first, which lets its digit loop assume one optional sign, digits and at most one point.
 * Malformed text and amounts that do not fit end in the same EConvertError.
 */
#include "platform/soap/decimal.h"

#include <cstdint>
#include <limits>

#include "platform/rtl/exception.h"

namespace qb::soap {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

[[noreturn]] void BadDecimal(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid decimal value");
}

}  // namespace

// One digit on either side of the point is enough: "5." and ".5" pass, while "", "-", "." and
// "1e3" fail, as do blanks.
bool IsDecimalText(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

Decimal Decimal::FromCurrency(Currency amount) {
  int64_t raw = amount.Raw();
  const bool negative = raw < 0;
  // Magnitude as unsigned so the most negative amount does not overflow.
  const uint64_t magnitude =
      negative ? static_cast<uint64_t>(0) - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  const uint64_t scale = static_cast<uint64_t>(Currency::kScale);
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / scale);
  uint64_t fraction = magnitude % scale;
  if (fraction != 0) {
    // Adding the scale keeps leading zeros: at a scale of 10000, a fraction of 500 becomes
    // "10500", then "0500", then "05".
    std::string digits = std::to_string(fraction + scale).substr(1);
    while (digits.back() == '0') {
      digits.pop_back();
    }
    text += "." + digits;
  }
  return Decimal{text};
}

Currency Decimal::ToCurrency() const {
  if (!IsDecimalText(text)) {
    BadDecimal(text);
  }
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') {
    i = 1;
  }
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t raw = 0;
  int decimals = -1;  // digits seen after the point; -1 before it
  int roundDigit = -1;
  bool stickyAfterRound = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      decimals = 0;
      continue;
    }
    const int d = c - '0';
    if (decimals >= 4) {
      if (roundDigit < 0) {
        roundDigit = d;
      } else if (d != 0) {
        stickyAfterRound = true;
      }
      continue;
    }
    // Tested before multiplying, because the product itself could wrap around.
    if (raw > (kLimit - static_cast<uint64_t>(d)) / 10) {
      BadDecimal(text);
    }
    raw = raw * 10 + static_cast<uint64_t>(d);
    if (decimals >= 0) {
      ++decimals;
    }
  }
  // Pads to four decimals: "1.5" arrives here as 15 with one decimal and leaves as 15000.
  for (int k = decimals < 0 ? 0 : decimals; k < 4; ++k) {
    if (raw > kLimit / 10) {
      BadDecimal(text);
    }
    raw *= 10;
  }
  // An exact half goes to the even neighbour: 0.00005 gives raw 0 and 0.00015 gives raw 2, but
  // 0.000051 gives raw 1.
  if (roundDigit > 5 || (roundDigit == 5 && (stickyAfterRound || raw % 2 == 1))) {
    if (raw == kLimit) {
      BadDecimal(text);
    }
    ++raw;
  }
  const int64_t value = static_cast<int64_t>(raw);
  return Currency::FromRaw(negative ? -value : value);
}

}  // namespace qb::soap
