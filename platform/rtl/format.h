#pragma once
// Format(pattern, args...): the run-time library's formatted text.
//
// Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, where width
// and precision may be "*" (taken from the next argument) and type is one of
//   d  decimal integer; precision = least number of digits, zero filled
//      ("%3.3d:%2.2d" of 7, 5 gives "007:05")
//   u  unsigned decimal integer
//   x  upper-case hexadecimal integer; precision as for d
//   s  text; precision = most characters taken
//   f  fixed point, precision decimals (default 2)
//   n  as f with thousands separators
//   m  money in the fixed currency format: "$1,234.50", negative "($1,234.50)"
//      (precision default 2)
//   e  scientific "-d.ddddE+ddd", precision significant digits (default 15)
//   g  shortest of fixed or scientific, precision significant digits (default 15)
// and "%%" is a percent sign. Width pads with blanks on the left ("-": on the
// right). Numbers round half away from zero and always use "." as decimal
// separator, so formatted numbers can go into SQL texts whatever the locale.
// A specifier that does not suit its argument raises EConvertError
// "Format '<pattern>' invalid or incompatible with argument"; a missing
// argument raises EConvertError "No argument for format '<pattern>'".

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/currency.h"

namespace qb {

class FormatArg {
 public:
  enum class Kind { Integer, Float, Text, Money };

  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value)
      : kind_(Kind::Integer), int_(static_cast<int64_t>(value)), wide_(sizeof(T) > 4) {}
  FormatArg(double value) : kind_(Kind::Float), float_(value) {}
  FormatArg(float value) : kind_(Kind::Float), float_(value) {}
  FormatArg(char value) : kind_(Kind::Text), text_(1, value) {}
  FormatArg(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
  FormatArg(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}
  FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
  FormatArg(Currency value) : kind_(Kind::Money), money_(value) {}

  Kind kind() const { return kind_; }
  int64_t Int() const { return int_; }
  bool Wide() const { return wide_; }
  double Float() const { return float_; }
  const std::string& Text() const { return text_; }
  Currency Money() const { return money_; }

 private:
  Kind kind_;
  int64_t int_ = 0;
  bool wide_ = false;
  double float_ = 0;
  std::string text_;
  Currency money_;
};

std::string FormatList(std::string_view pattern, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return FormatList(pattern, std::vector<FormatArg>{FormatArg(args)...});
}

}  // namespace qb
