/*
 * Formats a number through a picture mask by working on its decimal digits. FormatFloat and
 * FormatCurr turn their value into DecimalDigits and share FormatDigits, which splits the mask,
 * picks a section by sign or zero and has Scan count its placeholders. SectionWriter then walks
 * the same section again: Prepare rounds the value and builds the integer and fraction digits, and
 * Run merges them with the literal text. Scan and Run have to read quotes, points and exponents
 * alike, because the digits are placed by the counts Scan made.
 */
#include "platform/rtl/format_float.h"

#include <vector>

#include "platform/rtl/decimal_digits.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"

namespace qb {

namespace {

struct Section {
  std::string_view text;
  bool present = false;
};

// Returns one to three sections, so sections[0] always exists. A ";" inside quotes does not split,
// and a trailing one yields an empty last section, which FormatDigits tells apart from a missing
// one.
std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(mask.substr(start, i - start));
      start = i + 1;
      // After the second ";" the rest of the mask is the third section as it stands, including any
      // further ";".
      if (sections.size() == 2) {
        sections.push_back(mask.substr(start));
        return sections;
      }
    }
  }
  sections.push_back(mask.substr(start));
  return sections;
}

// What the placeholders of one section ask for.
struct Layout {
  int integerPlaces = 0;   // placeholders before the decimal point
  int minInteger = 0;      // of those, from the first "0" on
  int fractionPlaces = 0;  // placeholders after the decimal point
  int minFraction = 0;     // up to the last "0" after the point
  bool thousands = false;
  bool scientific = false;
};

// For "#,##0.00" this gives integerPlaces 4, minInteger 1, fractionPlaces 2 and minFraction 2; for
// "0.0#" minFraction is 1, as the last "0" is the first decimal.
Layout Scan(std::string_view section) {
  Layout layout;
  bool afterPoint = false;
  int firstZero = -1;
  char quote = 0;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      }
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
        quote = c;
        break;
      case '0':
      case '#':
        if (afterPoint) {
          ++layout.fractionPlaces;
          if (c == '0') {
            layout.minFraction = layout.fractionPlaces;
          }
        } else {
          if (c == '0' && firstZero < 0) {
            // Position of the first "0" among the integer placeholders. Each one from there on is
            // mandatory, so "0##" has minInteger 3 although two of them are "#".
            firstZero = layout.integerPlaces;
          }
          ++layout.integerPlaces;
        }
        break;
      case '.':
        afterPoint = true;
        break;
      case ',':
        layout.thousands = true;
        break;
      case 'e':
      case 'E':
        // Without a sign after it, "e" is ordinary text. The zeros after the sign are skipped here
        // so that they do not count as digit placeholders.
        if (i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
          layout.scientific = true;
          ++i;
          while (i + 1 < section.size() && section[i + 1] == '0') {
            ++i;
          }
        }
        break;
      default:
        break;
    }
  }
  if (firstZero >= 0) {
    layout.minInteger = layout.integerPlaces - firstZero;
  }
  return layout;
}

// Writes one section for one value. The caller has already settled the sign: minus asks for a
// leading "-", and a negative section brings its own marks. The section is held as a view, so the
// mask must outlive the writer.
class SectionWriter {
 public:
  SectionWriter(std::string_view section, const Layout& layout, const DecimalDigits& value,
                bool minus)
      : section_(section), layout_(layout), value_(value), minus_(minus) {}

  std::string Run() {
    Prepare();
    // The sign goes before everything else, literals included: -5 through "$0.00" gives "-$5.00".
    if (minus_) {
      out_.push_back('-');
    }
    char quote = 0;
    bool afterPoint = false;
    bool integerWritten = false;
    int fractionIndex = 0;
    for (size_t i = 0; i < section_.size(); ++i) {
      const char c = section_[i];
      if (quote != 0) {
        if (c == quote) {
          quote = 0;
        } else {
          out_.push_back(c);
        }
        continue;
      }
      switch (c) {
        case '"':
        case '\'':
          quote = c;
          break;
        case '0':
        case '#':
          if (afterPoint) {
            // Prepare may have trimmed optional trailing zeros, so later placeholders can find no
            // digit and write nothing.
            if (fractionIndex < static_cast<int>(fraction_.size())) {
              out_.push_back(fraction_[static_cast<size_t>(fractionIndex)]);
            }
            ++fractionIndex;
          } else {
            WriteIntegerPlace(integerWritten);
            integerWritten = true;
          }
          break;
        case '.':
          if (!afterPoint) {
            afterPoint = true;
            // With no placeholder before the point, the integer digits still have to appear: 12.5
            // through ".00" gives "12.50". For 0.5 there are none, and the text is ".50".
            if (!integerWritten) {
              WriteIntegerPlace(integerWritten);
              integerWritten = true;
            }
            // When all decimals were trimmed the point goes too, so 2 through "0.##" is "2".
            if (!fraction_.empty()) {
              out_.push_back(FormatSettings().DecimalSeparator);
            }
          }
          break;
        case ',':
          break;
        case 'e':
        case 'E':
          if (layout_.scientific && i + 1 < section_.size() &&
              (section_[i + 1] == '+' || section_[i + 1] == '-')) {
            const bool plus = section_[i + 1] == '+';
            ++i;
            int zeros = 0;
            // The zeros set a minimum width for the exponent: 3 through "E+00" shows as "E+03",
            // and through "E-00" as "E03", since "E-" writes a sign only for negative exponents.
            while (i + 1 < section_.size() && section_[i + 1] == '0') {
              ++i;
              ++zeros;
            }
            out_.push_back(c);
            std::string digits = std::to_string(exponent_ < 0 ? -exponent_ : exponent_);
            if (static_cast<int>(digits.size()) < zeros) {
              digits.insert(0, static_cast<size_t>(zeros) - digits.size(), '0');
            }
            if (exponent_ < 0) {
              out_.push_back('-');
            } else if (plus) {
              out_.push_back('+');
            }
            out_ += digits;
          } else {
            out_.push_back(c);
          }
          break;
        default:
          out_.push_back(c);
          break;
      }
    }
    return out_;
  }

 private:
  void Prepare() {
    DecimalDigits d = value_;
    if (layout_.scientific) {
      const int places = layout_.integerPlaces + layout_.fractionPlaces;
      // Rounding comes before the exponent is read, because a carry such as 9.996 to 10.0 adds an
      // integer digit. For 1234.5 through "0.00E+00", three digits remain, Exponent 4 less one
      // integer place gives 3, and the result is "1.23E+03".
      RoundToSignificant(d, places > 0 ? places : 1);
      exponent_ = d.IsZero() ? 0 : d.Exponent - layout_.integerPlaces;
      d.Exponent = d.IsZero() ? 0 : layout_.integerPlaces;
    } else {
      RoundToDecimals(d, layout_.fractionPlaces);
    }
    std::string integer = d.Exponent > 0 ? IntegerPartText(d, 0) : std::string();
    // Filling here lets WriteIntegerPlace treat the added zeros like any digit: 42 with minInteger
    // 5 becomes "00042", and separators are placed among the zeros as well.
    if (static_cast<int>(integer.size()) < layout_.minInteger) {
      integer.insert(0, static_cast<size_t>(layout_.minInteger) - integer.size(), '0');
    }
    integer_ = integer;
    fraction_ = FractionPartText(d, layout_.fractionPlaces);
    // Drops trailing zeros only down to the mandatory decimals: for 2.5 through "0.##", "50"
    // becomes "5", while "0.00" keeps "50".
    while (static_cast<int>(fraction_.size()) > layout_.minFraction && fraction_.back() == '0') {
      fraction_.pop_back();
    }
    placeIndex_ = 0;
  }

  // The integer digit (if any) that belongs to the next placeholder, with
  // the thousands separators that follow the digits written.
  void WriteIntegerPlace(bool alreadyStarted) {
    const int total = static_cast<int>(integer_.size());
    // Placeholder k (0-based from the left) of n shows the digit at
    // total - (n - k), and the first one also shows every digit before it.
    const int n = layout_.integerPlaces > 0 ? layout_.integerPlaces : 1;
    // For 1234567 through "#,##0", total is 7 and n is 4, so the first placeholder ends at
    // position 3 and writes "1,234,"; the other three add "567". For 42 the first two positions
    // are negative and write nothing.
    int from = total - (n - placeIndex_);
    const int to = from;
    if (!alreadyStarted) {
      from = 0;
    }
    for (int pos = std::max(from, 0); pos <= to; ++pos) {
      if (pos >= 0 && pos < total) {
        out_.push_back(integer_[static_cast<size_t>(pos)]);
        // Counting the digits still to come puts a separator after every digit that has a positive
        // multiple of 3 behind it, and none after the last digit.
        const int remaining = total - pos - 1;
        if (layout_.thousands && remaining > 0 && remaining % 3 == 0) {
          out_.push_back(FormatSettings().ThousandSeparator);
        }
      }
    }
    ++placeIndex_;
  }

  std::string_view section_;
  Layout layout_;
  DecimalDigits value_;
  bool minus_;
  std::string integer_;
  std::string fraction_;
  int exponent_ = 0;
  int placeIndex_ = 0;
  std::string out_;
};

std::string FormatDigits(std::string_view mask, DecimalDigits value) {
  // For a value that is not finite, Digits already holds the text to show, so the mask is ignored.
  if (value.NotFinite) {
    return value.Digits;
  }
  if (mask.empty()) {
    return DigitsToStrF(value, TFloatFormat::ffGeneral, 15, 0);
  }
  const std::vector<std::string_view> sections = SplitSections(mask);
  // Serves both an exact zero and a value that rounds to zero. It passes a fresh zero without a
  // sign, so -0.004 through "0.00;(0.00)" gives "0.00", with neither "-" nor parentheses.
  const auto zeroSection = [&]() -> std::string {
    if (sections.size() >= 3) {
      if (sections[2].empty()) {
        return {};
      }
      DecimalDigits zero;
      return SectionWriter(sections[2], Scan(sections[2]), zero, false).Run();
    }
    DecimalDigits zero;
    return SectionWriter(sections[0], Scan(sections[0]), zero, false).Run();
  };
  if (value.IsZero()) {
    return zeroSection();
  }
  std::string_view section = sections[0];
  bool minus = false;
  if (value.Negative) {
    if (sections.size() >= 2 && !sections[1].empty()) {
      section = sections[1];
    } else {
      minus = true;
    }
  }
  const Layout layout = Scan(section);
  DecimalDigits rounded = value;
  // The test uses the decimals of the section chosen by sign. Scientific sections skip it, since
  // rounding to significant digits does not turn a nonzero value into zero. The rounded copy
  // serves this test alone; the writer gets the unrounded value and rounds it itself.
  if (!layout.scientific) {
    RoundToDecimals(rounded, layout.fractionPlaces);
    if (rounded.IsZero()) {
      return zeroSection();
    }
  }
  value.Negative = false;
  return SectionWriter(section, layout, value, minus).Run();
}

}  // namespace

std::string FormatFloat(std::string_view mask, double value) {
  return FormatDigits(mask, DigitsOfDouble(value));
}

// Takes the digits straight from the Currency, without a detour through double.
std::string FormatCurr(std::string_view mask, Currency value) {
  return FormatDigits(mask, DigitsOfCurrency(value));
}

}  // namespace qb
