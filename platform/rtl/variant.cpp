#include "platform/rtl/variant.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

int64_t RoundHalfEven(double d) {
  return static_cast<int64_t>(std::nearbyint(d));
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
        const std::string_view t = Trim(*s);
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
    if (!TryStrToFloat(*StringPtr(), d)) {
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
      if (!TryStrToFloat(*StringPtr(), d)) {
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
      if (!TryStrToCurr(*StringPtr(), c)) {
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
      const std::string_view s = Trim(*StringPtr());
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
      if (!TryStrToFloat(s, d)) {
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
      return FloatToStr(std::get<double>(value_));
    case Type::Currency:
      return CurrToStr(std::get<Currency>(value_));
    case Type::Date:
      return DateTimeToStr(std::get<DateTimeValue>(value_).serial);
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
