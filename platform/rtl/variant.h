#pragma once
// The program's variant: the value of a recordset field or any other loosely
// typed value, with a distinct Null and the platform's conversion rules.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rtl/currency.h"
#include "platform/rtl/exception.h"

namespace qb {

// A variant that cannot hold or convert to what was asked of it.
class EVariantError : public Exception {
  using Exception::Exception;
};

// "Could not convert variant of type (Null) into type (Integer)".
class EVariantTypeCastError : public EVariantError {
  using EVariantError::EVariantError;
};

// A date-time: days since 30 December 1899, the time of day as the fraction.
struct DateTimeValue {
  double serial = 0;
  bool operator==(const DateTimeValue&) const = default;
};

using Bytes = std::vector<uint8_t>;

class Variant {
 public:
  enum class Type : uint8_t {
    Empty,
    Null,
    Boolean,
    Integer,
    Int64,
    Double,
    Currency,
    Date,
    String,
    Bytes
  };

  Variant() = default;
  Variant(bool value) : value_(value) {}
  Variant(int32_t value) : value_(value) {}
  Variant(int64_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(Currency value) : value_(value) {}
  Variant(DateTimeValue value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(std::string_view value) : value_(std::string(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(Bytes value) : value_(std::move(value)) {}

  static Variant Null() {
    Variant v;
    v.value_ = NullTag{};
    return v;
  }
  static Variant Date(double serial) { return Variant(DateTimeValue{serial}); }

  Type VarType() const { return static_cast<Type>(value_.index()); }
  bool IsNull() const { return VarType() == Type::Null; }
  bool IsEmpty() const { return VarType() == Type::Empty; }
  bool IsNumeric() const;

  // Conversions as the platform does them: Empty gives 0, "" or False; Null
  // and texts that are not numbers raise EVariantTypeCastError; integers out
  // of range raise EVariantError; doubles round half to even.
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  bool AsBoolean() const;
  double AsDateTime() const;
  std::string AsString() const;
  // Only Bytes (a copy) and Empty (no bytes) convert.
  Bytes AsBytes() const;

  // The stored alternative, or nullptr when the variant holds another type.
  const std::string* StringPtr() const { return std::get_if<std::string>(&value_); }
  const Bytes* BytesPtr() const { return std::get_if<Bytes>(&value_); }

  // Same type and same value.
  bool operator==(const Variant& other) const { return value_ == other.value_; }

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  [[noreturn]] void RaiseCast(std::string_view target) const;

  std::variant<std::monostate, NullTag, bool, int32_t, int64_t, double, Currency, DateTimeValue,
               std::string, Bytes>
      value_;
};

// The platform's name of a variant type, as in its conversion messages.
std::string VarTypeName(Variant::Type type);

inline bool VarIsNull(const Variant& v) {
  return v.IsNull();
}
inline bool VarIsEmpty(const Variant& v) {
  return v.IsEmpty();
}
// Empty or Null.
inline bool VarIsClear(const Variant& v) {
  return v.IsEmpty() || v.IsNull();
}
// Text of the value; Null and Empty give "".
std::string VarToStr(const Variant& v);

}  // namespace qb
