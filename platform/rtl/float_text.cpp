/*
 * Lays out numbers in the float formats and parses typed numbers, with separators and currency
 * forms taken from FormatSettings. Output has a single path: a double becomes DecimalDigits,
 * DigitsToStrF rounds them for the chosen format, and the local helpers or FixedText write them.
 * Money amounts can enter at DigitsToStrF with their own digits. Input goes the other way:
 * TryStrToFloat checks the text by hand, rebuilds it in the form std::from_chars reads, and leaves
 * the conversion to that function.
 */
#include "platform/rtl/float_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/rtl/exception.h"
#include "platform/rtl/format_settings.h"

namespace qb {

namespace {

// Pads the number to minDigits without counting the sign, so exponent 5 with two digits and
// plusSign gives "+05".
std::string ExponentDigits(int exponent, int minDigits, bool plusSign) {
  std::string text;
  if (exponent < 0) {
    text = "-";
  } else if (plusSign) {
    text = "+";
  }
  std::string number = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(number.size()) < minDigits) {
    number.insert(0, static_cast<size_t>(minDigits) - number.size(), '0');
  }
  return text + number;
}

// Mantissa "d.ddd" with `decimals` digits after the point (trailing zeros
// dropped when `trim`).
std::string Mantissa(const DecimalDigits& d, int decimals, bool trim, char decimalSep) {
  // Copies digits without rounding, so the caller must already have cut them to decimals + 1
  // significant digits. Zero has no digits and shows as "0".
  std::string text(1, d.Digits.empty() ? '0' : d.Digits[0]);
  std::string fraction;
  for (int i = 1; i <= decimals; ++i) {
    fraction.push_back(static_cast<size_t>(i) < d.Digits.size() ? d.Digits[static_cast<size_t>(i)]
                                                                : '0');
  }
  if (trim) {
    while (!fraction.empty() && fraction.back() == '0') {
      fraction.pop_back();
    }
  }
  if (!fraction.empty()) {
    text.push_back(decimalSep);
    text += fraction;
  }
  return text;
}

std::string CurrencyText(const DecimalDigits& d, int decimals) {
  const TFormatSettings& fs = FormatSettings();
  // The number is written without its sign because the currency form decides where the minus or
  // the parentheses go.
  DecimalDigits magnitude = d;
  magnitude.Negative = false;
  const std::string number =
      FixedText(magnitude, decimals, fs.DecimalSeparator, fs.ThousandSeparator);
  const std::string& cs = fs.CurrencyString;
  // The sign is judged after rounding, so -0.001 with two decimals uses the positive form instead
  // of showing a negative zero.
  DecimalDigits rounded = d;
  RoundToDecimals(rounded, decimals);
  if (!rounded.Negative) {
    switch (fs.CurrencyFormat) {
      case 1:
        return number + cs;
      case 2:
        return cs + " " + number;
      case 3:
        return number + " " + cs;
      default:
        return cs + number;
    }
  }
  // NegCurrFormat picks the order of sign, symbol and number. A value outside the listed cases
  // falls to the parentheses form, as in "($1,234.50)".
  switch (fs.NegCurrFormat) {
    case 1:
      return "-" + cs + number;
    case 2:
      return cs + "-" + number;
    case 3:
      return cs + number + "-";
    case 4:
      return "(" + number + cs + ")";
    case 5:
      return "-" + number + cs;
    case 6:
      return number + "-" + cs;
    case 7:
      return number + cs + "-";
    case 8:
      return "-" + number + " " + cs;
    case 9:
      return "-" + cs + " " + number;
    case 10:
      return number + " " + cs + "-";
    case 11:
      return cs + " " + number + "-";
    case 12:
      return cs + " -" + number;
    case 13:
      return number + "- " + cs;
    case 14:
      return "(" + cs + " " + number + ")";
    case 15:
      return "(" + number + " " + cs + ")";
    default:
      return "(" + cs + number + ")";
  }
}

}  // namespace

// Formats digits already taken from a number. Precision limits the significant digits; digits
// means decimals in the fixed, number and currency formats, but the least number of exponent
// digits in the general and exponent formats.
std::string DigitsToStrF(DecimalDigits d, TFloatFormat format, int precision, int digits) {
  const TFormatSettings& fs = FormatSettings();
  if (d.NotFinite) {
    return d.Digits;
  }
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case TFloatFormat::ffGeneral: {
      RoundToSignificant(d, precision);
      if (d.IsZero()) {
        return "0";
      }
      const std::string sign = d.Negative ? "-" : "";
      // Tested after rounding, which can lengthen the integer part: 999.6 at precision 3 becomes
      // 1000 with exponent 4 and prints as "1E3". At the small end 0.0005 stays plain, while
      // 0.00005 prints as "5E-5".
      if (d.Exponent > precision || d.Exponent < -3) {
        return sign + Mantissa(d, precision - 1, true, fs.DecimalSeparator) + "E" +
               ExponentDigits(d.Exponent - 1, digits, false);
      }
      const int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
      return FixedText(d, decimals, fs.DecimalSeparator, 0);
    }
    case TFloatFormat::ffExponent: {
      RoundToSignificant(d, precision);
      const std::string sign = d.Negative ? "-" : "";
      // A stored exponent is one above the scientific one. Zero is stored with exponent 0 and
      // would otherwise print as E-1.
      const int exponent = d.IsZero() ? 0 : d.Exponent - 1;
      return sign + Mantissa(d, precision - 1, false, fs.DecimalSeparator) + "E" +
             ExponentDigits(exponent, digits, true);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
      // An integer part longer than the precision cannot be shown digit by digit, so the general
      // format takes over and prints an exponent.
      if (d.Exponent > precision) {
        return DigitsToStrF(d, TFloatFormat::ffGeneral, precision, 0);
      }
      // Digits past the precision are dropped before the decimals are laid out: 12.345 at
      // precision 3 with four decimals gives "12.3000".
      RoundToSignificant(d, precision);
      return FixedText(d, digits, fs.DecimalSeparator,
                       format == TFloatFormat::ffNumber ? fs.ThousandSeparator : 0);
    }
    case TFloatFormat::ffCurrency:
      // The limit grows with the amount so that the integer part and the requested decimals are
      // kept however large it is.
      RoundToSignificant(d, std::max(precision, d.Exponent + digits));
      return CurrencyText(d, digits);
  }
  return {};
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return DigitsToStrF(DigitsOfDouble(value), format, precision, digits);
}

std::string FloatToStr(double value) {
  // Fifteen digits hide the binary remainder of a double: 0.1 has 18-digit form
  // 0.100000000000000006 but prints as "0.1".
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0);
}

// Accepts surrounding blanks, a sign, digits with an optional separator, and an exponent.
// Thousands separators are not skipped, and value is left unchanged on failure.
bool TryStrToFloat(std::string_view text, double& value) {
  const char decimalSep = FormatSettings().DecimalSeparator;
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') {
    s.remove_prefix(1);
  }
  while (!s.empty() && s.back() == ' ') {
    s.remove_suffix(1);
  }
  std::string plain;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // A leading plus is left out because from_chars does not accept one.
    if (s[i] == '-') {
      plain.push_back('-');
    }
    ++i;
  }
  int mantissaDigits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    plain.push_back(s[i++]);
    ++mantissaDigits;
  }
  if (i < s.size() && s[i] == decimalSep) {
    // from_chars expects "." whatever separator the settings use.
    plain.push_back('.');
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      plain.push_back(s[i++]);
      ++mantissaDigits;
    }
  }
  // At least one digit must stand before or after the separator. This also refuses "INF" and
  // "NAN", which from_chars would read.
  if (mantissaDigits == 0) {
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    plain.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      plain.push_back(s[i++]);
    }
    int exponentDigits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      plain.push_back(s[i++]);
      ++exponentDigits;
    }
    // An "E" must be followed by digits; "1E" and "1E+" are refused.
    if (exponentDigits == 0) {
      return false;
    }
  }
  if (i != s.size()) {
    return false;
  }
  double parsed = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  // The syntax is settled by now, so this mainly catches values beyond the range of a double, such
  // as "1E999".
  if (ec != std::errc() || end != plain.data() + plain.size()) {
    return false;
  }
  value = parsed;
  return true;
}

double StrToFloat(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

}  // namespace qb
