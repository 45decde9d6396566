#include "platform/ado/iso_date_time.h"

#include <cmath>
#include <cstdio>

namespace qb {

namespace {

// Serial day of 1 January 1970.
constexpr int64_t kUnixEpochSerial = 25569;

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

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ParseDate(std::string_view& s, int64_t& days) {
  int y = 0, m = 0, d = 0;
  if (!ReadDigits(s, 4, y) || !Expect(s, '-') || !ReadDigits(s, 2, m) || !Expect(s, '-') ||
      !ReadDigits(s, 2, d)) {
    return false;
  }
  if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) {
    return false;
  }
  days = DaysFromCivil(y, m, d);
  return true;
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
  if (h > 24 || mi > 59 || sec > 59 || (h == 24 && (mi != 0 || sec != 0 || partial != 0))) {
    return false;
  }
  fraction = (h * 3600.0 + mi * 60.0 + sec + partial) / 86400.0;
  return true;
}

}  // namespace

int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + kUnixEpochSerial;
}

void CivilFromSerialDays(int64_t serialDays, int& year, int& month, int& day) {
  int64_t z = serialDays - kUnixEpochSerial + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool ParseIsoDateTime(std::string_view text, double& serial) {
  std::string_view s = text;
  int64_t days = 0;
  double fraction = 0;
  const bool hasDate = s.size() >= 10 && s[4] == '-';
  if (hasDate) {
    if (!ParseDate(s, days)) {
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
  // Before day 0 the fraction still counts forward from midnight, away from 0.
  serial = days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
  return true;
}

std::string FormatIsoDateTime(double serial, IsoForm form) {
  // 1 January 0001 to 31 December 9999.
  if (!std::isfinite(serial) || serial <= -693594.0 || serial >= 2958466.0) {
    return std::string();
  }
  int64_t days = static_cast<int64_t>(std::trunc(serial));
  int64_t millis = std::llround(std::fabs(serial - std::trunc(serial)) * 86400000.0);
  if (millis >= 86400000) {
    millis -= 86400000;
    days += serial < 0 ? -1 : 1;
  }
  char buffer[48];
  std::string out;
  if (form != IsoForm::Time) {
    int y = 0, m = 0, d = 0;
    CivilFromSerialDays(days, y, m, d);
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
    out = buffer;
  }
  if (form != IsoForm::Date) {
    const int64_t secs = millis / 1000;
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    if (!out.empty()) {
      out += 'T';
    }
    out += buffer;
    if (millis % 1000 != 0) {
      std::snprintf(buffer, sizeof buffer, ".%03d", static_cast<int>(millis % 1000));
      out += buffer;
    }
  }
  return out;
}

}  // namespace qb
