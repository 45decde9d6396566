/*
 * Turns integers into text and back through std::from_chars and std::to_chars, so the process
 * locale plays no part. StrToInt peels leading blanks, the sign and the hexadecimal prefix off a
 * view in that order, parses the rest as a magnitude and then checks its range. Each failure
 * raises with the text as it was passed in, blanks included.
 */
#include "platform/rtl/convert.h"

#include <charconv>
#include <limits>

#include "platform/rtl/exception.h"

namespace qb {

namespace {

[[noreturn]] void RaiseNotInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

int32_t StrToInt(std::string_view text) {
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') {
    s.remove_prefix(1);
  }
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) {
    RaiseNotInteger(text);
  }
  // An unsigned target makes from_chars refuse a second sign, as in "+-5", and the 64 bits let a
  // value just past 32 bits reach the range check below.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || end != s.data() + s.size()) {
    RaiseNotInteger(text);
  }
  // Hexadecimal texts may name the full 32-bit pattern, as the platform allows.
  const uint64_t limit = base == 16 && !negative ? std::numeric_limits<uint32_t>::max()
                         : negative              ? uint64_t{1} << 31
                                                 : std::numeric_limits<int32_t>::max();
  if (magnitude > limit) {
    RaiseNotInteger(text);
  }
  if (negative) {
    // Negated in 64 bits because 2147483648 has no positive int32_t.
    return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  }
  // Going through uint32_t keeps the bit pattern, so "$FFFFFFFF" gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
}

std::string IntToStr(int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::string IntToHex(uint64_t value) {
  char buffer[24];
  // A 64-bit value has at most 16 hexadecimal digits, so the buffer is large enough and ec needs
  // no test.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string text(buffer, end);
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

}  // namespace qb
