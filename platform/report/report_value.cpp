#include "platform/report/report_value.h"

#include <cmath>
#include <cstdio>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "platform/report/report_errors.h"

namespace qb {

namespace {

std::string FloatText(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string MoneyText(Currency c) {
  int64_t raw = c.Raw();
  bool negative = raw < 0;
  uint64_t mag = negative ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  std::string text = std::to_string(mag / Currency::kScale);
  uint64_t frac = mag % Currency::kScale;
  if (frac != 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(frac));
    std::string digits(buf);
    while (!digits.empty() && digits.back() == '0')
      digits.pop_back();
    text += "." + digits;
  }
  return negative ? "-" + text : text;
}

std::string DateTimeText(double value) {
  // Day 0 is 30 December 1899; the fraction is the time of day.
  double days = std::floor(value);
  double fraction = value - days;
  QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
  std::string text = QStringLiteral("%1/%2/%3")
                         .arg(date.day())
                         .arg(date.month(), 2, 10, QLatin1Char('0'))
                         .arg(date.year())
                         .toStdString();
  int secs = static_cast<int>(std::lround(fraction * 86400.0));
  if (secs > 0 && secs < 86400) {
    QTime t = QTime(0, 0).addSecs(secs);
    int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    text += QStringLiteral(" %1:%2:%3 %4")
                .arg(h12)
                .arg(t.minute(), 2, 10, QLatin1Char('0'))
                .arg(t.second(), 2, 10, QLatin1Char('0'))
                .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"))
                .toStdString();
  }
  return text;
}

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
      return FloatText(std::get<double>(data_));
    case Kind::Money:
      return MoneyText(std::get<Currency>(data_));
    case Kind::DateTime:
      return DateTimeText(std::get<TQRDateTime>(data_).Value);
    case Kind::Text:
      return std::get<std::string>(data_);
  }
  return {};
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
