/*
 * Expands a percent-style pattern against a list of typed arguments. FormatList builds a
 * short-lived Formatter, whose Run copies literal text and hands each specifier to Specifier; that
 * parses index, flag, width and precision, has Convert turn one argument into text, then pads the
 * result. These steps share the cursor next_, so arguments are consumed in the order width,
 * precision, value, and an explicit index moves the cursor for later specifiers too. A bad pattern
 * or an unsuitable argument ends in EConvertError, and no partial text is returned.
 */
#include "platform/rtl/format.h"

#include <cctype>

#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"

namespace qb {

namespace {

// Keeps a view of the pattern and a reference to the arguments, so both must outlive it. Run
// neither clears out_ nor rewinds next_, so one instance serves one run.
class Formatter {
 public:
  Formatter(std::string_view pattern, const std::vector<FormatArg>& args)
      : pattern_(pattern), args_(args) {}

  std::string Run() {
    size_t i = 0;
    while (i < pattern_.size()) {
      const char c = pattern_[i++];
      if (c != '%') {
        out_.push_back(c);
        continue;
      }
      if (i >= pattern_.size()) {
        Invalid();
      }
      // Handled before Specifier so that "%%" consumes no argument.
      if (pattern_[i] == '%') {
        out_.push_back('%');
        ++i;
        continue;
      }
      i = Specifier(i);
    }
    return out_;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError("Format '" + std::string(pattern_) +
                        "' invalid or incompatible with argument");
  }

  // Every call advances the cursor, so the order of calls decides which argument is used.
  // Arguments left over at the end are not reported.
  const FormatArg& NextArg() {
    if (next_ >= args_.size()) {
      throw EConvertError("No argument for format '" + std::string(pattern_) + "'");
    }
    return args_[next_++];
  }

  // A number or "*" at i; -1 when neither is there.
  int Number(size_t& i) {
    if (i < pattern_.size() && pattern_[i] == '*') {
      ++i;
      const FormatArg& arg = NextArg();
      if (arg.kind() != FormatArg::Kind::Integer) {
        Invalid();
      }
      return static_cast<int>(arg.Int());
    }
    if (i >= pattern_.size() || !std::isdigit(static_cast<unsigned char>(pattern_[i]))) {
      return -1;
    }
    int value = 0;
    while (i < pattern_.size() && std::isdigit(static_cast<unsigned char>(pattern_[i]))) {
      // The cap stops long digit runs from overflowing the int: value is at most 100000 before a
      // step, so the product stays near one million.
      value = std::min(value * 10 + (pattern_[i] - '0'), 100000);
      ++i;
    }
    return value;
  }

  size_t Specifier(size_t i) {
    int width = -1;
    int precision = -1;
    bool left = false;
    {
      // Leading digits can be an index or a width, and only a following ":" tells which. For "%5d"
      // the 5 is read here, i returns to start, and it is read again as the width. A "*" is kept
      // out because Number would consume an argument for it.
      const size_t start = i;
      const bool digits = i < pattern_.size() && pattern_[i] != '*';
      const int index = digits ? Number(i) : -1;
      if (index >= 0 && i < pattern_.size() && pattern_[i] == ':') {
        if (static_cast<size_t>(index) >= args_.size()) {
          throw EConvertError("No argument for format '" + std::string(pattern_) + "'");
        }
        // Moves the shared cursor instead of picking a single argument: after "%1:s" a plain "%s"
        // takes argument 2, and "%1:*d" takes its width from argument 1 and its value from
        // argument 2.
        next_ = static_cast<size_t>(index);
        ++i;
      } else {
        i = start;
      }
    }
    if (i < pattern_.size() && pattern_[i] == '-') {
      left = true;
      ++i;
    }
    width = Number(i);
    if (i < pattern_.size() && pattern_[i] == '.') {
      ++i;
      precision = Number(i);
      // A bare "." or a negative "*" means precision 0, while -1 stays reserved for "no precision
      // given", which selects the default in Convert.
      if (precision < 0) {
        precision = 0;
      }
    }
    if (i >= pattern_.size()) {
      Invalid();
    }
    const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern_[i++])));
    std::string text = Convert(type, precision);
    // Width is a minimum counted in bytes; longer text is kept whole, and a negative width from
    // "*" adds no padding.
    if (width > 0 && static_cast<int>(text.size()) < width) {
      const std::string pad(static_cast<size_t>(width) - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    out_ += text;
    return i;
  }

  // Expects digits without a sign. Convert puts the "-" in front afterwards, so -7 with precision
  // 3 becomes "-007".
  static std::string ZeroFill(std::string digits, int precision) {
    if (precision > 0 && static_cast<int>(digits.size()) < precision) {
      digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    }
    return digits;
  }

  DecimalDigits FloatDigits(const FormatArg& arg) {
    switch (arg.kind()) {
      case FormatArg::Kind::Float:
        return DigitsOfDouble(arg.Float());
      case FormatArg::Kind::Money:
        return DigitsOfCurrency(arg.Money());
      case FormatArg::Kind::Integer:
        return DigitsOfDouble(static_cast<double>(arg.Int()));
      case FormatArg::Kind::Text:
        break;
    }
    Invalid();
  }

  std::string Convert(char type, int precision) {
    // The argument is taken before the type letter is checked, so an unknown letter with no
    // argument left reports the missing argument.
    const FormatArg& arg = NextArg();
    switch (type) {
      case 'd': {
        if (arg.kind() != FormatArg::Kind::Integer) {
          Invalid();
        }
        const int64_t v = arg.Int();
        // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude
        // 9223372036854775808 does not fit the signed type.
        const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        std::string text(v < 0 ? "-" : "");
        text += ZeroFill(std::to_string(magnitude), precision);
        return text;
      }
      case 'u': {
        if (arg.kind() != FormatArg::Kind::Integer) {
          Invalid();
        }
        // Int() is sign-extended to 64 bits, so a narrow argument is cut back to 32: an int of -1
        // gives 4294967295 and not a 20-digit number.
        const uint64_t v =
            arg.Wide() ? static_cast<uint64_t>(arg.Int()) : static_cast<uint32_t>(arg.Int());
        return ZeroFill(std::to_string(v), precision);
      }
      case 'x': {
        if (arg.kind() != FormatArg::Kind::Integer) {
          Invalid();
        }
        const uint64_t v =
            arg.Wide() ? static_cast<uint64_t>(arg.Int()) : static_cast<uint32_t>(arg.Int());
        return ZeroFill(IntToHex(v), precision);
      }
      case 's': {
        if (arg.kind() != FormatArg::Kind::Text) {
          Invalid();
        }
        if (precision >= 0 && static_cast<size_t>(precision) < arg.Text().size()) {
          return arg.Text().substr(0, static_cast<size_t>(precision));
        }
        return arg.Text();
      }
      case 'f':
        return DigitsToStrF(FloatDigits(arg), TFloatFormat::ffFixed, 18,
                            precision < 0 ? 2 : precision);
      case 'n':
        return DigitsToStrF(FloatDigits(arg), TFloatFormat::ffNumber, 18,
                            precision < 0 ? 2 : precision);
      case 'm':
        return DigitsToStrF(FloatDigits(arg), TFloatFormat::ffCurrency, 18,
                            precision < 0 ? FormatSettings().CurrencyDecimals : precision);
      case 'e':
        return DigitsToStrF(FloatDigits(arg), TFloatFormat::ffExponent,
                            precision < 0 ? 15 : precision, 3);
      case 'g':
        return DigitsToStrF(FloatDigits(arg), TFloatFormat::ffGeneral,
                            precision < 0 ? 15 : precision, 3);
      default:
        Invalid();
    }
  }

  std::string_view pattern_;
  const std::vector<FormatArg>& args_;
  size_t next_ = 0;
  std::string out_;
};

}  // namespace

std::string FormatList(std::string_view pattern, const std::vector<FormatArg>& args) {
  return Formatter(pattern, args).Run();
}

}  // namespace qb
