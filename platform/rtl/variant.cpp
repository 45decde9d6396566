#include "platform/rtl/variant.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qb {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

bool TryStrToFloatPlain(std::string_view text, double& out) {
  std::string_view s = TrimBlanks(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
  }
  if (s.empty()) {
    return false;
  }
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool TryStrToCurrPlain(std::string_view text, Currency& out) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.find_first_of("eE") != std::string_view::npos) {
    double d = 0;
    if (!TryStrToFloatPlain(text, d) || std::fabs(d) >= 9.2e14) {
      return false;
    }
    out = Currency::FromDouble(d);
    return true;
  }
  const size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view frac =
      dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  if (whole.empty() && frac.empty()) {
    return false;
  }
  int64_t units = 0;
  if (!whole.empty()) {
    auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), units);
    if (ec != std::errc() || end != whole.data() + whole.size() || units > 922337203685476) {
      return false;
    }
  }
  int64_t fraction = 0;
  int digits = 0;
  bool roundUp = false;
  for (size_t i = 0; i < frac.size(); ++i) {
    const char c = frac[i];
    if (c < '0' || c > '9') {
      return false;
    }
    if (digits < 4) {
      fraction = fraction * 10 + (c - '0');
      ++digits;
    } else if (i == 4) {
      roundUp = c >= '5';
    }
  }
  while (digits < 4) {
    fraction *= 10;
    ++digits;
  }
  int64_t raw = units * Currency::kScale + fraction + (roundUp ? 1 : 0);
  out = Currency::FromRaw(negative ? -raw : raw);
  return true;
}

namespace {

int64_t RoundHalfEven(double d) {
  return static_cast<int64_t>(std::nearbyint(d));
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  // Days since 1970-01-01 to the proleptic Gregorian calendar.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The fixed short date and long time: "d/MM/yyyy h:mm AM"; the date alone at
// midnight, the time alone on day 0.
std::string DateTimeText(double serial) {
  if (!std::isfinite(serial) || std::fabs(serial) > 3e6) {
    return FloatToStrPlain(serial);
  }
  const double wholeDays = std::trunc(serial);
  int64_t minutes = std::llround(std::fabs(serial - wholeDays) * 1440.0);
  int64_t days = static_cast<int64_t>(wholeDays);
  if (minutes >= 1440) {
    minutes -= 1440;
    days += serial < 0 ? -1 : 1;
  }
  std::string text;
  char buffer[40];
  if (days != 0) {
    int year = 0, month = 0, day = 0;
    CivilFromDays(days - 25569, year, month, day);
    std::snprintf(buffer, sizeof buffer, "%d/%02d/%04d", day, month, year);
    text = buffer;
  }
  if (minutes != 0 || days == 0) {
    const int hour = static_cast<int>(minutes / 60);
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::snprintf(buffer, sizeof buffer, "%d:%02d %s", hour12, static_cast<int>(minutes % 60),
                  hour < 12 ? "AM" : "PM");
    if (!text.empty()) {
      text += ' ';
    }
    text += buffer;
  }
  return text;
}

}  // namespace

std::string VarTypeName(Variant::Type type) {
  switch (type) {
    case Variant::Type::Empty:
      return "Empty";
    case Variant::Type::Null:
      return "Null";
    case Variant::Type::Boolean:
      return "Boolean";
    case Variant::Type::Integer:
      return "Integer";
    case Variant::Type::Int64:
      return "Int64";
    case Variant::Type::Double:
      return "Double";
    case Variant::Type::Currency:
      return "Currency";
    case Variant::Type::Date:
      return "Date";
    case Variant::Type::String:
      return "String";
    case Variant::Type::Bytes:
      return "Array Byte";
  }
  return "Unknown";
}

std::string FloatToStrPlain(double value) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text(buffer);
  // "1.5E+20" → "1.5E20", "1E-05" → "1E-5", as the platform writes exponents.
  const size_t e = text.find('E');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    std::string sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      sign = exponent[0] == '-' ? "-" : "";
      exponent.erase(0, 1);
    }
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    text = mantissa + "E" + sign + exponent;
  }
  return text;
}

std::string CurrToStrPlain(Currency value) {
  const int64_t raw = value.Raw();
  const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  std::string text = raw < 0 ? "-" : "";
  text += std::to_string(magnitude / Currency::kScale);
  uint64_t fraction = magnitude % Currency::kScale;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 4 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

std::string VarToStr(const Variant& v) {
  return VarIsClear(v) ? std::string() : v.AsString();
}

void Variant::RaiseCast(std::string_view target) const {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeName(VarType()) +
                              ") into type (" + std::string(target) + ")");
}

bool Variant::IsNumeric() const {
  switch (VarType()) {
    case Type::Integer:
    case Type::Int64:
    case Type::Double:
    case Type::Currency:
      return true;
    default:
      return false;
  }
}

int64_t Variant::AsInt64() const {
  switch (VarType()) {
    case Type::Empty:
      return 0;
    case Type::Boolean:
      return std::get<bool>(value_) ? -1 : 0;
    case Type::Integer:
      return std::get<int32_t>(value_);
    case Type::Int64:
      return std::get<int64_t>(value_);
    case Type::Currency:
      return RoundHalfEven(std::get<Currency>(value_).ToDouble());
    case Type::Double:
    case Type::Date:
    case Type::String: {
      const double d = AsDouble();
      if (!(std::fabs(d) < 9.2e18)) {
        throw EVariantError("Variant overflow");
      }
      if (const std::string* s = StringPtr()) {
        int64_t exact = 0;
        const std::string_view t = TrimBlanks(*s);
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), exact);
        if (ec == std::errc() && end == t.data() + t.size()) {
          return exact;
        }
      }
      return RoundHalfEven(d);
    }
    default:
      RaiseCast("Int64");
  }
}

int32_t Variant::AsInteger() const {
  if (VarType() == Type::Null || VarType() == Type::Bytes) {
    RaiseCast("Integer");
  }
  if (VarType() == Type::String) {
    double d = 0;
    if (!TryStrToFloatPlain(*StringPtr(), d)) {
      RaiseCast("Integer");
    }
  }
  const int64_t v = AsInt64();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    throw EVariantError("Variant overflow");
  }
  return static_cast<int32_t>(v);
}

double Variant::AsDouble() const {
  switch (VarType()) {
    case Type::Empty:
      return 0;
    case Type::Boolean:
      return std::get<bool>(value_) ? -1 : 0;
    case Type::Integer:
      return std::get<int32_t>(value_);
    case Type::Int64:
      return static_cast<double>(std::get<int64_t>(value_));
    case Type::Double:
      return std::get<double>(value_);
    case Type::Currency:
      return std::get<Currency>(value_).ToDouble();
    case Type::Date:
      return std::get<DateTimeValue>(value_).serial;
    case Type::String: {
      double d = 0;
      if (!TryStrToFloatPlain(*StringPtr(), d)) {
        RaiseCast("Double");
      }
      return d;
    }
    default:
      RaiseCast("Double");
  }
}

Currency Variant::AsCurrency() const {
  switch (VarType()) {
    case Type::Currency:
      return std::get<Currency>(value_);
    case Type::Integer:
    case Type::Int64:
    case Type::Boolean:
    case Type::Empty: {
      const int64_t v = AsInt64();
      if (v > 922337203685477 || v < -922337203685477) {
        throw EVariantError("Variant overflow");
      }
      return Currency::FromInt(v);
    }
    case Type::Double:
    case Type::Date: {
      const double d = AsDouble();
      if (!(std::fabs(d) < 922337203685477.0)) {
        throw EVariantError("Variant overflow");
      }
      return Currency::FromDouble(d);
    }
    case Type::String: {
      Currency c;
      if (!TryStrToCurrPlain(*StringPtr(), c)) {
        RaiseCast("Currency");
      }
      return c;
    }
    default:
      RaiseCast("Currency");
  }
}

bool Variant::AsBoolean() const {
  switch (VarType()) {
    case Type::Empty:
      return false;
    case Type::Boolean:
      return std::get<bool>(value_);
    case Type::Integer:
    case Type::Int64:
    case Type::Double:
    case Type::Currency:
    case Type::Date:
      return AsDouble() != 0;
    case Type::String: {
      const std::string_view s = TrimBlanks(*StringPtr());
      auto same = [s](std::string_view word) {
        if (s.size() != word.size()) {
          return false;
        }
        for (size_t i = 0; i < s.size(); ++i) {
          if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) {
            return false;
          }
        }
        return true;
      };
      if (same("true")) {
        return true;
      }
      if (same("false")) {
        return false;
      }
      double d = 0;
      if (!TryStrToFloatPlain(s, d)) {
        RaiseCast("Boolean");
      }
      return d != 0;
    }
    default:
      RaiseCast("Boolean");
  }
}

double Variant::AsDateTime() const {
  switch (VarType()) {
    case Type::String:
    case Type::Null:
    case Type::Bytes:
      RaiseCast("Date");
    default:
      return AsDouble();
  }
}

std::string Variant::AsString() const {
  switch (VarType()) {
    case Type::Empty:
      return std::string();
    case Type::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
    case Type::Integer:
      return std::to_string(std::get<int32_t>(value_));
    case Type::Int64:
      return std::to_string(std::get<int64_t>(value_));
    case Type::Double:
      return FloatToStrPlain(std::get<double>(value_));
    case Type::Currency:
      return CurrToStrPlain(std::get<Currency>(value_));
    case Type::Date:
      return DateTimeText(std::get<DateTimeValue>(value_).serial);
    case Type::String:
      return *StringPtr();
    default:
      RaiseCast("String");
  }
}

Bytes Variant::AsBytes() const {
  if (const Bytes* b = BytesPtr()) {
    return *b;
  }
  if (IsEmpty()) {
    return Bytes();
  }
  RaiseCast("Array Byte");
}

}  // namespace qb
