/*
 * Reads typed dates and times by passing one Scanner through ScanDate and ScanTime, which take the
 * separators from FormatSettings and leave range checks to the encode functions. Since both share
 * the scanner's position, a date can be followed directly by a time. The Try functions then demand
 * the end of the text, so trailing characters fail, and they write the result only on success.
 * Formatting in the other direction is handed to FormatDateTime.
 */
#include "platform/rtl/date_text.h"

#include <cctype>

#include "platform/rtl/exception.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/format_settings.h"

namespace qb {

namespace {

// A cursor over text owned by the caller, which must outlive it. Each reading method skips blanks
// first, so "5 / 03 / 2015" reads like "5/03/2015".
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') {
      ++pos_;
    }
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  // Up to `maxDigits` digits after optional blanks; the count read in `digits`.
  bool Number(int& value, int& digits, int maxDigits = 4) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      // A digit beyond the limit fails the whole number instead of being left for the next token,
      // so "905" is not taken as hour 90.
      if (digits == maxDigits) {
        return false;
      }
      value = value * 10 + (text_[pos_] - '0');
      ++digits;
      ++pos_;
    }
    return digits > 0;
  }
  // On a mismatch the character stays unread, which lets callers probe for optional separators.
  bool Char(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Matches without regard to case and moves on only after a full match, so a failed try for one
  // marker leaves the text for the next. What follows the word is not examined; the callers' AtEnd
  // check does that.
  bool Word(std::string_view word) {
    SkipBlanks();
    if (text_.size() - pos_ < word.size()) {
      return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
      if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) !=
          std::toupper(static_cast<unsigned char>(word[i]))) {
        return false;
      }
    }
    pos_ += word.size();
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

int CurrentYear() {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(Today(), year, month, day);
  return year;
}

bool ScanDate(Scanner& s, TDateTime& value) {
  const char sep = FormatSettings().DateSeparator;
  int day = 0;
  int month = 0;
  int year = 0;
  int digits = 0;
  int yearDigits = 0;
  if (!s.Number(day, digits) || !s.Char(sep) || !s.Number(month, digits)) {
    return false;
  }
  if (s.Char(sep)) {
    if (!s.Number(year, yearDigits)) {
      return false;
    }
    // Places a one- or two-digit year in the hundred years starting at base. In 2015 with a window
    // of 50, base is 1965: "70" becomes 1970, while "15" first becomes 1915, lies below base and
    // moves to 2015. Years typed with three or four digits are taken literally.
    if (yearDigits <= 2) {
      const int base = CurrentYear() - FormatSettings().TwoDigitYearCenturyWindow;
      year += base / 100 * 100;
      if (year < base) {
        year += 100;
      }
    }
  } else {
    // Without a year, "29/02" is accepted only when the current year is a leap year.
    year = CurrentYear();
  }
  return TryEncodeDate(year, month, day, value);
}

bool ScanTime(Scanner& s, TDateTime& value) {
  const TFormatSettings& fs = FormatSettings();
  int hour = 0;
  int minute = 0;
  int second = 0;
  int msec = 0;
  int digits = 0;
  if (!s.Number(hour, digits, 2)) {
    return false;
  }
  bool hasMinutes = false;
  if (s.Char(fs.TimeSeparator)) {
    if (!s.Number(minute, digits, 2)) {
      return false;
    }
    hasMinutes = true;
    if (s.Char(fs.TimeSeparator)) {
      if (!s.Number(second, digits, 2)) {
        return false;
      }
      // Milliseconds are looked for only after seconds, and once the separator is read at least
      // one digit must follow.
      if (s.Char(fs.DecimalSeparator) && !s.Number(msec, digits, 3)) {
        return false;
      }
    }
  }
  int half = -1;
  if (s.Word(fs.TimeAMString) || s.Word("AM")) {
    half = 0;
  } else if (s.Word(fs.TimePMString) || s.Word("PM")) {
    half = 1;
  }
  // A bare number such as "9" is not a time; it needs minutes or an AM/PM marker.
  if (half < 0 && !hasMinutes) {
    return false;
  }
  if (half >= 0) {
    if (hour < 1 || hour > 12) {
      return false;
    }
    // On the 12-hour clock 12 stands for zero: 12 AM becomes hour 0 and 12 PM becomes 0 + 12 = 12.
    if (hour == 12) {
      hour = 0;
    }
    hour += half * 12;
  }
  return TryEncodeTime(hour, minute, second, msec, value);
}

}  // namespace

std::string DateToStr(TDateTime value) {
  return FormatDateTime("ddddd", value);
}

std::string TimeToStr(TDateTime value) {
  return FormatDateTime("tt", value);
}

std::string DateTimeToStr(TDateTime value) {
  return FormatDateTime("c", value);
}

bool TryStrToDate(std::string_view text, TDateTime& value) {
  Scanner s(text);
  TDateTime date = 0;
  if (!ScanDate(s, date) || !s.AtEnd()) {
    return false;
  }
  value = date;
  return true;
}

TDateTime StrToDate(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToDate(text, value)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid date");
  }
  return value;
}

bool TryStrToTime(std::string_view text, TDateTime& value) {
  Scanner s(text);
  TDateTime time = 0;
  if (!ScanTime(s, time) || !s.AtEnd()) {
    return false;
  }
  value = time;
  return true;
}

TDateTime StrToTime(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToTime(text, value)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid time");
  }
  return value;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value) {
  Scanner s(text);
  TDateTime date = 0;
  if (!ScanDate(s, date)) {
    return false;
  }
  TDateTime time = 0;
  if (!s.AtEnd() && !ScanTime(s, time)) {
    return false;
  }
  if (!s.AtEnd()) {
    return false;
  }
  // Before day 0 the time is a magnitude behind the minus sign, so it is subtracted: day -1 at
  // 6:00 is -1.25, not -0.75.
  value = date < 0 ? date - time : date + time;
  return true;
}

TDateTime StrToDateTime(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToDateTime(text, value)) {
    throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
  }
  return value;
}

}  // namespace qb
