/*
 * Writes a date-time by walking a pattern once from left to right. FormatDateTime creates a
 * DateTimeWriter, whose constructor splits the value into fields; Write then appends to out_ for
 * each run of letters, and Result moves the text out. Specifiers that stand for a whole stored
 * format make Write call itself with that format and a greater depth, all calls sharing the same
 * fields and output. Two decisions need context beyond the current letter: whether an "m" means
 * minutes, from the letter before it, and whether hours use the 12-hour clock, from the pattern
 * ahead.
 */
#include "platform/rtl/format_date_time.h"

#include <cctype>

#include "platform/rtl/format_settings.h"

namespace qb {

namespace {

// Needs at <= text.size(), since the unsigned subtraction would wrap otherwise. Callers pass the
// index of an existing character.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[at + i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Width is a minimum, so longer numbers are not cut; the two-digit year therefore takes year_ %
// 100 first, turning 2005 into "05".
std::string Padded(int value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  }
  return text;
}

class DateTimeWriter {
 public:
  explicit DateTimeWriter(TDateTime value) {
    DecodeDateTime(value, year_, month_, day_, hour_, minute_, second_, msec_);
    weekday_ = DayOfWeek(value);
  }

  // depth is 0 for the caller's pattern and grows by one for each stored format expanded.
  // Expansion stops at depth 2, where such specifiers write nothing, so a stored format that
  // refers to itself cannot recurse without end.
  void Write(std::string_view pattern, int depth) {
    const TFormatSettings& fs = FormatSettings();
    // Local to each call, so an hour written by an expanded format does not turn a later "m" of
    // the outer pattern into minutes.
    char lastToken = ' ';
    size_t i = 0;
    while (i < pattern.size()) {
      const char start = pattern[i];
      if (start == '\'' || start == '"') {
        ++i;
        // Only the same quote character closes the literal, so "'" may stand inside double quotes.
        // Without a closing quote the literal runs to the end of the pattern.
        while (i < pattern.size() && pattern[i] != start) {
          out_.push_back(pattern[i++]);
        }
        if (i < pattern.size()) {
          ++i;
        }
        continue;
      }
      char token = static_cast<char>(std::toupper(static_cast<unsigned char>(start)));
      // Only unquoted letters update lastToken, so the ":" in "h:mm" does not hide the hour. After
      // that "mm" lastToken is 'N', and a further "m" is a month again.
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && lastToken == 'H') {
          token = 'N';
        }
        lastToken = token;
      }
      const size_t count = RunLength(pattern, i);
      switch (token) {
        case 'Y':
          out_ += count <= 2 ? Padded(year_ % 100, 2) : Padded(year_, 4);
          i += count;
          break;
        case 'M':
          if (count == 1) {
            out_ += std::to_string(month_);
          } else if (count == 2) {
            out_ += Padded(month_, 2);
          } else if (month_ >= 1 && month_ <= 12) {
            out_ += count == 3 ? fs.ShortMonthNames[static_cast<size_t>(month_ - 1)]
                               : fs.LongMonthNames[static_cast<size_t>(month_ - 1)];
          }
          i += count;
          break;
        case 'D':
          if (count == 1) {
            out_ += std::to_string(day_);
          } else if (count == 2) {
            out_ += Padded(day_, 2);
          } else if (count == 3) {
            out_ += fs.ShortDayNames[static_cast<size_t>(weekday_ - 1)];
          } else if (count == 4) {
            out_ += fs.LongDayNames[static_cast<size_t>(weekday_ - 1)];
          } else if (depth < 2) {
            Write(count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, depth + 1);
          }
          i += count;
          break;
        case 'H': {
          // Must step past this run before looking ahead, or TwelveHourAhead would meet the same
          // "h" and return false at once.
          i += count;
          int hour = hour_;
          if (TwelveHourAhead(pattern, i)) {
            // Midnight 0 becomes 12, 12 stays, and 14 becomes 2.
            if (hour == 0) {
              hour = 12;
            } else if (hour > 12) {
              hour -= 12;
            }
          }
          out_ += count == 1 ? std::to_string(hour) : Padded(hour, 2);
          break;
        }
        case 'N':
          out_ += count == 1 ? std::to_string(minute_) : Padded(minute_, 2);
          i += count;
          break;
        case 'S':
          out_ += count == 1 ? std::to_string(second_) : Padded(second_, 2);
          i += count;
          break;
        case 'Z':
          out_ += count == 1 ? std::to_string(msec_) : Padded(msec_, 3);
          i += count;
          break;
        case 'T':
          if (depth < 2) {
            Write(count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, depth + 1);
          }
          i += count;
          break;
        case 'C':
          if (depth < 2) {
            Write(fs.ShortDateFormat, depth + 1);
            if (hour_ != 0 || minute_ != 0 || second_ != 0 || msec_ != 0) {
              out_.push_back(' ');
              Write(fs.LongTimeFormat, depth + 1);
            }
          }
          // Advances one letter and not a whole run, so "cc" writes the date-time twice.
          i += 1;
          break;
        case 'A':
          i = AmPm(pattern, i);
          break;
        case '/':
          out_.push_back(fs.DateSeparator);
          ++i;
          break;
        case ':':
          out_.push_back(fs.TimeSeparator);
          ++i;
          break;
        default:
          // Copies start and not token, which keeps the pattern's own letter case.
          out_.push_back(start);
          ++i;
          break;
      }
    }
  }

  std::string Result() && { return std::move(out_); }

 private:
  // The number of repeats of the letter at i (case-insensitive).
  static size_t RunLength(std::string_view pattern, size_t i) {
    const int c = std::toupper(static_cast<unsigned char>(pattern[i]));
    size_t n = 1;
    while (i + n < pattern.size() &&
           std::toupper(static_cast<unsigned char>(pattern[i + n])) == c) {
      ++n;
    }
    return n;
  }

  // Whether an am/pm specifier follows before the next hour specifier.
  static bool TwelveHourAhead(std::string_view pattern, size_t i) {
    // Quoted text is skipped so that letters in literals do not count. The first unquoted "a" or
    // "h" settles the answer. Only the pattern passed in is searched, so an am/pm in an outer
    // pattern has no effect on hours inside an expanded format.
    char quote = 0;
    for (; i < pattern.size(); ++i) {
      const char c = pattern[i];
      if (quote != 0) {
        if (c == quote) {
          quote = 0;
        }
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == 'a' || c == 'A') {
        return StartsWithNoCase(pattern, i, "am/pm") || StartsWithNoCase(pattern, i, "a/p") ||
               StartsWithNoCase(pattern, i, "ampm");
      } else if (c == 'h' || c == 'H') {
        return false;
      }
    }
    return false;
  }

  size_t AmPm(std::string_view pattern, size_t i) {
    const bool pm = hour_ >= 12;
    if (StartsWithNoCase(pattern, i, "am/pm")) {
      // Copies from the pattern itself, which preserves its case: in "AM/PM" the afternoon text
      // starts 3 characters in and gives "PM". Noon counts as pm, midnight as am.
      out_ += pattern.substr(pm ? i + 3 : i, 2);
      return i + 5;
    }
    if (StartsWithNoCase(pattern, i, "a/p")) {
      out_ += pattern.substr(pm ? i + 2 : i, 1);
      return i + 3;
    }
    if (StartsWithNoCase(pattern, i, "ampm")) {
      out_ += pm ? FormatSettings().TimePMString : FormatSettings().TimeAMString;
      return i + 4;
    }
    // An "a" that starts none of the three forms is plain text; only that one character is
    // consumed.
    out_.push_back(pattern[i]);
    return i + 1;
  }

  int year_ = 0;
  int month_ = 0;
  int day_ = 0;
  int hour_ = 0;
  int minute_ = 0;
  int second_ = 0;
  int msec_ = 0;
  // Used 1-based: Write subtracts 1 to index the day name tables.
  int weekday_ = 1;
  std::string out_;
};

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
  DateTimeWriter writer(value);
  writer.Write(pattern, 0);
  // Result can be called only on an rvalue, because it empties the writer.
  return std::move(writer).Result();
}

}  // namespace qb
