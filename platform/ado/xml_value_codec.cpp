#include "platform/ado/xml_value_codec.h"

#include <QByteArray>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/ado/ado_error.h"
#include "platform/ado/iso_date_time.h"
#include "platform/ado/recordset_builder.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/float_text.h"

namespace qb {

namespace {

template <typename T>
bool ParseInt(std::string_view s, T& out) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
  }
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool InRange(DataType type, int64_t v) {
  switch (type) {
    case DataType::TinyInt:
      return v >= -128 && v <= 127;
    case DataType::UnsignedTinyInt:
      return v >= 0 && v <= 255;
    case DataType::SmallInt:
      return v >= -32768 && v <= 32767;
    case DataType::UnsignedSmallInt:
      return v >= 0 && v <= 65535;
    case DataType::Integer:
      return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    case DataType::UnsignedInt:
      return v >= 0 && v <= std::numeric_limits<uint32_t>::max();
    case DataType::UnsignedBigInt:
      return v >= 0;
    default:
      return true;
  }
}

bool ParseWireDouble(std::string_view s, double& out) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
  }
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Exact decimal text to money, without going through a double.
bool ParseWireCurrency(std::string_view s, Currency& out) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  const size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view frac =
      dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  if ((whole.empty() && frac.empty()) || frac.size() > 4) {
    return TryStrToCurr(s, out) && (!negative || (out = -out, true));
  }
  if (whole.size() > 15) {
    return false;
  }
  int64_t units = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') {
      return false;
    }
    units = units * 10 + (c - '0');
  }
  int64_t fraction = 0;
  for (size_t i = 0; i < 4; ++i) {
    int digit = 0;
    if (i < frac.size()) {
      if (frac[i] < '0' || frac[i] > '9') {
        return false;
      }
      digit = frac[i] - '0';
    }
    fraction = fraction * 10 + digit;
  }
  const int64_t raw = units * Currency::kScale + fraction;
  out = Currency::FromRaw(negative ? -raw : raw);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

bool ParseBinary(BinaryText binary, std::string_view text, Variant& out) {
  if (binary == BinaryText::Base64) {
    auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
      return false;
    }
    out = Variant(Bytes(decoded.decoded.begin(), decoded.decoded.end()));
    return true;
  }
  if (text.size() % 2 != 0) {
    return false;
  }
  Bytes bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigit(text[2 * i]);
    const int lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      return false;
    }
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = Variant(std::move(bytes));
  return true;
}

void AppendDouble(std::string& out, double d, bool single) {
  char buffer[40];
  auto [end, ec] = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(d))
                          : std::to_chars(buffer, buffer + sizeof buffer, d);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace

bool ParseXmlValue(const FieldDef& def, Variant::Type storage, BinaryText binary,
                   std::string_view text, Variant& out) {
  switch (storage) {
    case Variant::Type::Integer: {
      // The common case, digits with an optional minus, without a library call.
      int64_t v = 0;
      size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
      if (i < text.size() && text.size() - i <= 10) {
        const size_t start = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
          v = v * 10 + (text[i] - '0');
        }
        if (i == text.size() && i > start) {
          v = start == 1 ? -v : v;
          if (!InRange(def.type, v)) {
            return false;
          }
          out = Variant(static_cast<int32_t>(v));
          return true;
        }
      }
      if (!ParseInt(text, v) || !InRange(def.type, v)) {
        return false;
      }
      out = Variant(static_cast<int32_t>(v));
      return true;
    }
    case Variant::Type::Int64: {
      int64_t v = 0;
      if (!ParseInt(text, v) || !InRange(def.type, v)) {
        return false;
      }
      out = Variant(v);
      return true;
    }
    case Variant::Type::Double: {
      double d = 0;
      if (!ParseWireDouble(text, d)) {
        return false;
      }
      out = Variant(def.type == DataType::Single ? static_cast<double>(static_cast<float>(d)) : d);
      return true;
    }
    case Variant::Type::Currency: {
      Currency c;
      if (!ParseWireCurrency(text, c)) {
        return false;
      }
      out = Variant(c);
      return true;
    }
    case Variant::Type::Boolean:
      if (text == "True" || text == "true" || text == "1" || text == "-1") {
        out = Variant(true);
      } else if (text == "False" || text == "false" || text == "0") {
        out = Variant(false);
      } else {
        return false;
      }
      return true;
    case Variant::Type::Date: {
      double serial = 0;
      if (!ParseIsoDateTime(text, serial)) {
        return false;
      }
      out = Variant::Date(serial);
      return true;
    }
    case Variant::Type::Bytes:
      return ParseBinary(binary, text, out);
    default:
      out = Variant(std::string(text));
      return true;
  }
}

void AppendXmlValue(std::string& out, const FieldDef& def, const Variant& value) {
  const Variant v =
      value.VarType() == StorageType(def.type, def.numericScale) || def.type == DataType::Variant
          ? value
          : CoerceFieldValue(def, value);
  switch (v.VarType()) {
    case Variant::Type::Integer:
    case Variant::Type::Int64:
      out += std::to_string(v.AsInt64());
      return;
    case Variant::Type::Double:
      AppendDouble(out, v.AsDouble(), def.type == DataType::Single);
      return;
    case Variant::Type::Currency:
      out += CurrToStr(v.AsCurrency());
      return;
    case Variant::Type::Boolean:
      out += v.AsBoolean() ? "True" : "False";
      return;
    case Variant::Type::Date: {
      const IsoForm form = def.type == DataType::DBDate   ? IsoForm::Date
                           : def.type == DataType::DBTime ? IsoForm::Time
                                                          : IsoForm::DateTime;
      const std::string text = FormatIsoDateTime(v.AsDateTime(), form);
      if (text.empty()) {
        throw EAdoError("The date-time " + FloatToStr(v.AsDateTime()) + " of field '" + def.name +
                        "' is outside the years 1 to 9999.");
      }
      out += text;
      return;
    }
    case Variant::Type::Bytes: {
      static constexpr char kHex[] = "0123456789abcdef";
      for (uint8_t b : *v.BytesPtr()) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
      return;
    }
    default:
      out += v.AsString();
      return;
  }
}

}  // namespace qb
