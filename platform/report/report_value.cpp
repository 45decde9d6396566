#include "platform/report/report_value.h"

#include <cmath>

#include "platform/report/report_errors.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/variant.h"

namespace qb {

namespace {

bool BothExact(const TQRValue& a, const TQRValue& b) {
  auto exact = [](const TQRValue& v) {
    return v.kind() == TQRValue::Kind::Integer || v.kind() == TQRValue::Kind::Boolean || v.IsNull();
  };
  return exact(a) && exact(b);
}

bool MoneyOrExact(const TQRValue& a, const TQRValue& b) {
  auto ok = [](const TQRValue& v) {
    return v.kind() == TQRValue::Kind::Money || v.kind() == TQRValue::Kind::Integer ||
           v.kind() == TQRValue::Kind::Boolean || v.IsNull();
  };
  return ok(a) && ok(b) && (a.kind() == TQRValue::Kind::Money || b.kind() == TQRValue::Kind::Money);
}

}  // namespace

bool TQRValue::IsNumeric() const {
  switch (kind()) {
    case Kind::Boolean:
    case Kind::Integer:
    case Kind::Float:
    case Kind::Money:
    case Kind::DateTime:
      return true;
    default:
      return false;
  }
}

bool TQRValue::AsBoolean() const {
  switch (kind()) {
    case Kind::Null:
      return false;
    case Kind::Boolean:
      return std::get<bool>(data_);
    case Kind::Text: {
      const std::string& s = std::get<std::string>(data_);
      return s == "True" || s == "true" || s == "TRUE" || s == "1" || s == "-1";
    }
    default:
      return AsFloat() != 0;
  }
}

int64_t TQRValue::AsInteger() const {
  switch (kind()) {
    case Kind::Integer:
      return std::get<int64_t>(data_);
    case Kind::Boolean:
      return std::get<bool>(data_) ? -1 : 0;
    case Kind::Money:
      return std::llround(std::get<Currency>(data_).ToDouble());
    default:
      return std::llround(AsFloat());
  }
}

double TQRValue::AsFloat() const {
  switch (kind()) {
    case Kind::Null:
      return 0;
    case Kind::Boolean:
      return std::get<bool>(data_) ? -1 : 0;
    case Kind::Integer:
      return static_cast<double>(std::get<int64_t>(data_));
    case Kind::Float:
      return std::get<double>(data_);
    case Kind::Money:
      return std::get<Currency>(data_).ToDouble();
    case Kind::DateTime:
      return std::get<TQRDateTime>(data_).Value;
    case Kind::Text: {
      const std::string& s = std::get<std::string>(data_);
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      return end != s.c_str() ? v : 0;
    }
  }
  return 0;
}

Currency TQRValue::AsCurrency() const {
  switch (kind()) {
    case Kind::Money:
      return std::get<Currency>(data_);
    case Kind::Integer:
      return Currency::FromInt(std::get<int64_t>(data_));
    default:
      return Currency::FromDouble(AsFloat());
  }
}

std::string TQRValue::AsText() const {
  switch (kind()) {
    case Kind::Null:
      return {};
    case Kind::Boolean:
      return std::get<bool>(data_) ? "True" : "False";
    case Kind::Integer:
      return std::to_string(std::get<int64_t>(data_));
    case Kind::Float:
      return FloatToStr(std::get<double>(data_));
    case Kind::Money:
      return CurrToStr(std::get<Currency>(data_));
    case Kind::DateTime:
      return DateTimeToStr(std::get<TQRDateTime>(data_).Value);
    case Kind::Text:
      return std::get<std::string>(data_);
  }
  return {};
}

TQRValue QRValueFromVariant(const Variant& v) {
  switch (v.VarType()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      return TQRValue();
    case Variant::Type::Boolean:
      return TQRValue(v.AsBoolean());
    case Variant::Type::Integer:
    case Variant::Type::Int64:
      return TQRValue(v.AsInt64());
    case Variant::Type::Double:
      return TQRValue(v.AsDouble());
    case Variant::Type::Currency:
      return TQRValue(v.AsCurrency());
    case Variant::Type::Date:
      return TQRValue(TQRDateTime{v.AsDateTime()});
    case Variant::Type::String:
      return TQRValue(v.AsString());
    case Variant::Type::Bytes:
      return TQRValue();
  }
  return TQRValue();
}

TQRValue QRAdd(const TQRValue& a, const TQRValue& b) {
  if (a.IsText() || b.IsText())
    return TQRValue(a.AsText() + b.AsText());
  if (a.IsNull() && b.IsNull())
    return TQRValue();
  if (BothExact(a, b))
    return TQRValue(a.AsInteger() + b.AsInteger());
  if (MoneyOrExact(a, b))
    return TQRValue(a.AsCurrency() + b.AsCurrency());
  return TQRValue(a.AsFloat() + b.AsFloat());
}

TQRValue QRSubtract(const TQRValue& a, const TQRValue& b) {
  if (BothExact(a, b))
    return TQRValue(a.AsInteger() - b.AsInteger());
  if (MoneyOrExact(a, b))
    return TQRValue(a.AsCurrency() - b.AsCurrency());
  return TQRValue(a.AsFloat() - b.AsFloat());
}

TQRValue QRMultiply(const TQRValue& a, const TQRValue& b) {
  if (BothExact(a, b))
    return TQRValue(a.AsInteger() * b.AsInteger());
  if (a.kind() == TQRValue::Kind::Money && b.kind() == TQRValue::Kind::Integer)
    return TQRValue(a.AsCurrency() * b.AsInteger());
  if (b.kind() == TQRValue::Kind::Money && a.kind() == TQRValue::Kind::Integer)
    return TQRValue(b.AsCurrency() * a.AsInteger());
  return TQRValue(a.AsFloat() * b.AsFloat());
}

TQRValue QRDivide(const TQRValue& a, const TQRValue& b) {
  double divisor = b.AsFloat();
  if (divisor == 0)
    throw EQRExpressionError("Division by zero");
  return TQRValue(a.AsFloat() / divisor);
}

TQRValue QRNegate(const TQRValue& a) {
  switch (a.kind()) {
    case TQRValue::Kind::Integer:
    case TQRValue::Kind::Boolean:
      return TQRValue(-a.AsInteger());
    case TQRValue::Kind::Money:
      return TQRValue(-a.AsCurrency());
    case TQRValue::Kind::Null:
      return TQRValue();
    default:
      return TQRValue(-a.AsFloat());
  }
}

int QRCompare(const TQRValue& a, const TQRValue& b) {
  if (a.IsText() || b.IsText()) {
    int c = a.AsText().compare(b.AsText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a.IsNull() || b.IsNull()) {
    if (a.IsNull() && b.IsNull())
      return 0;
    return a.IsNull() ? -1 : 1;
  }
  if (BothExact(a, b)) {
    int64_t x = a.AsInteger(), y = b.AsInteger();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  double x = a.AsFloat(), y = b.AsFloat();
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace qb
