/*
 * Formats card numbers and starting percentages for display and reads a typed percentage back,
 * telling blank input from input that is not a number.
 */
#include "families/family_field_text.h"

#include <charconv>
#include <cmath>

#include "core/text_helpers.h"
#include "platform/rtl/float_text.h"

namespace qb {

namespace {

constexpr size_t kHiddenDigits = 12;
constexpr size_t kCardDigits = 16;
constexpr int kPctDigits = 5;

}  // namespace

std::string CardNumberDisplayText(const std::string& number, bool showFull) {
  if (showFull) {
    return number;
  }
  const std::string hidden(kHiddenDigits, 'X');
  // The length test keeps substr from throwing on a short number. 1234567890123456 shows as twelve
  // X and 3456.
  const std::string rest = number.size() > kHiddenDigits ? number.substr(kHiddenDigits, 4) : "";
  return number.size() == kCardDigits ? hidden + rest : hidden + rest + " ";
}

std::string StartingPctText(double percent) {
  return FloatToStrF(percent, TFloatFormat::ffGeneral, kPctDigits, 0) + "%";
}

std::optional<double> ReadStartingPct(std::string text) {
  TrimPChar(text);
  if (!text.empty() && text.back() == '%') {
    text.pop_back();
  }
  // Blank input and a lone "%" both count as zero.
  if (text.empty()) {
    return 0.0;
  }
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be used up, so "12.5 %" fails on the space left before the sign. The
  // finite test refuses "inf" and "nan", which from_chars accepts.
  if (error != std::errc() || stop != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace qb
