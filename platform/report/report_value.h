#pragma once
// The value a report expression or a data field yields: null, Boolean,
// integer, floating point, money, date-time or text.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/rtl/currency.h"

namespace qb {

// A date-time as the platform counts it: days since 30 December 1899, the
// time of day as the fraction.
struct TQRDateTime {
  double Value = 0;
  bool operator==(const TQRDateTime&) const = default;
};

class TQRValue {
 public:
  enum class Kind { Null, Boolean, Integer, Float, Money, DateTime, Text };

  TQRValue() = default;
  TQRValue(bool v) : data_(v) {}
  TQRValue(int v) : data_(static_cast<int64_t>(v)) {}
  TQRValue(int64_t v) : data_(v) {}
  TQRValue(double v) : data_(v) {}
  TQRValue(Currency v) : data_(v) {}
  TQRValue(TQRDateTime v) : data_(v) {}
  TQRValue(std::string v) : data_(std::move(v)) {}
  TQRValue(const char* v) : data_(std::string(v)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNull() const { return kind() == Kind::Null; }
  bool IsText() const { return kind() == Kind::Text; }
  bool IsNumeric() const;

  bool AsBoolean() const;
  int64_t AsInteger() const;
  double AsFloat() const;
  Currency AsCurrency() const;
  // The text a report prints for the value when no mask is given.
  std::string AsText() const;

  bool operator==(const TQRValue&) const = default;

 private:
  std::variant<std::monostate, bool, int64_t, double, Currency, TQRDateTime, std::string> data_;
};

class Variant;

// A data field's value as a report value (binary values count as null).
TQRValue QRValueFromVariant(const Variant& value);

// Arithmetic of report expressions. "+" joins texts when either side is a
// text; null counts as 0 (or as the empty text).
TQRValue QRAdd(const TQRValue& a, const TQRValue& b);
TQRValue QRSubtract(const TQRValue& a, const TQRValue& b);
TQRValue QRMultiply(const TQRValue& a, const TQRValue& b);
// Division by zero raises EQRExpressionError.
TQRValue QRDivide(const TQRValue& a, const TQRValue& b);
TQRValue QRNegate(const TQRValue& a);
// -1, 0 or 1; texts compare case-sensitively, numbers by value.
int QRCompare(const TQRValue& a, const TQRValue& b);

}  // namespace qb
