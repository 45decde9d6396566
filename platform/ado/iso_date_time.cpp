#include "platform/ado/iso_date_time.h"

#include <cmath>
#include <cstdio>

#include "platform/rtl/date_time.h"

namespace qb {

namespace {

bool ReadDigits(std::string_view& s, size_t count, int& out) {
  if (s.size() < count) {
    return false;
  }
  int v = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') {
      return false;
    }
    v = v * 10 + (c - '0');
  }
  out = v;
  s.remove_prefix(count);
  return true;
}

bool Expect(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) {
    return false;
  }
  s.remove_prefix(1);
  return true;
}

bool ParseDate(std::string_view& s, double& date) {
  int y = 0, m = 0, d = 0;
  return ReadDigits(s, 4, y) && Expect(s, '-') && ReadDigits(s, 2, m) && Expect(s, '-') &&
         ReadDigits(s, 2, d) && TryEncodeDate(y, m, d, date);
}

bool ParseTime(std::string_view& s, double& fraction) {
  int h = 0, mi = 0, sec = 0;
  if (!ReadDigits(s, 2, h) || !Expect(s, ':') || !ReadDigits(s, 2, mi)) {
    return false;
  }
  if (!s.empty() && s.front() == ':') {
    s.remove_prefix(1);
    if (!ReadDigits(s, 2, sec)) {
      return false;
    }
  }
  double partial = 0;
  if (!s.empty() && s.front() == '.') {
    s.remove_prefix(1);
    double scale = 0.1;
    size_t n = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
      partial += (s.front() - '0') * scale;
      scale /= 10;
      s.remove_prefix(1);
      ++n;
    }
    if (n == 0) {
      return false;
    }
  }
  if (h > 23 || mi > 59 || sec > 59) {
    return false;
  }
  fraction = (h * 3600.0 + mi * 60.0 + sec + partial) / 86400.0;
  return true;
}

}  // namespace

bool ParseIsoDateTime(std::string_view text, double& serial) {
  std::string_view s = text;
  double date = 0;
  double fraction = 0;
  if (s.size() >= 10 && s[4] == '-') {
    if (!ParseDate(s, date)) {
      return false;
    }
    if (!s.empty() && (s.front() == 'T' || s.front() == ' ')) {
      s.remove_prefix(1);
      if (!ParseTime(s, fraction)) {
        return false;
      }
    }
  } else if (!ParseTime(s, fraction)) {
    return false;
  }
  if (!s.empty()) {
    return false;
  }
  // Before day 0 the time of day still counts away from zero.
  serial = date < 0 ? date - fraction : date + fraction;
  return true;
}

std::string FormatIsoDateTime(double serial, IsoForm form) {
  // 1 January 0001 to 31 December 9999.
  if (!std::isfinite(serial) || serial <= -693594.0 || serial >= 2958466.0) {
    return std::string();
  }
  int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(serial, y, m, d, h, mi, s, ms);
  if (y > 9999) {
    return std::string();
  }
  char buffer[48];
  std::string out;
  if (form != IsoForm::Time) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
    out = buffer;
  }
  if (form != IsoForm::Date) {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, mi, s);
    if (!out.empty()) {
      out += 'T';
    }
    out += buffer;
    if (ms != 0) {
      std::snprintf(buffer, sizeof buffer, ".%03d", ms);
      out += buffer;
    }
  }
  return out;
}

}  // namespace qb
