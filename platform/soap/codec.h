#pragma once
// Typed C++ values of contract types and their untyped soap::Value form.
// A remotable type is a plain struct that lists its wire fields once with
// QB_SOAP_STRUCT; arrays are std::vector.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/soap/decimal.h"
#include "platform/soap/soap_schema.h"
#include "platform/soap/soap_value.h"

namespace qb::soap {

template <class S, class M>
struct Field {
  using Type = M;
  const char* name;
  M S::*member;
};

template <class S, class M>
constexpr Field<S, M> MakeField(const char* name, M S::*member) {
  return {name, member};
}

template <class T>
struct Codec;

template <class T>
concept RemotableStruct = requires {
  T::kSoapName;
  T::kSoapNs;
  T::SoapFields();
};

namespace detail {

template <class T>
Value IntegerValue(const TypeInfo& type, T v) {
  Value out;
  out.type = &type;
  out.integer = static_cast<int64_t>(v);
  return out;
}

inline Value TextValue(const TypeInfo& type, std::string text) {
  Value out;
  out.type = &type;
  out.text = std::move(text);
  return out;
}

}  // namespace detail

template <>
struct Codec<int32_t> {
  static const TypeInfo& Type() { return IntType(); }
  static Value To(int32_t v) { return detail::IntegerValue(Type(), v); }
  static int32_t From(const Value& v) { return static_cast<int32_t>(v.integer); }
};

template <>
struct Codec<int16_t> {
  static const TypeInfo& Type() { return ShortType(); }
  static Value To(int16_t v) { return detail::IntegerValue(Type(), v); }
  static int16_t From(const Value& v) { return static_cast<int16_t>(v.integer); }
};

template <>
struct Codec<uint8_t> {
  static const TypeInfo& Type() { return UnsignedByteType(); }
  static Value To(uint8_t v) { return detail::IntegerValue(Type(), v); }
  static uint8_t From(const Value& v) { return static_cast<uint8_t>(v.integer); }
};

template <>
struct Codec<bool> {
  static const TypeInfo& Type() { return BooleanType(); }
  static Value To(bool v) { return detail::IntegerValue(Type(), v ? 1 : 0); }
  static bool From(const Value& v) { return v.integer != 0; }
};

template <>
struct Codec<std::string> {
  static const TypeInfo& Type() { return StringType(); }
  static Value To(const std::string& v) { return detail::TextValue(Type(), v); }
  static std::string From(const Value& v) { return v.text; }
};

template <>
struct Codec<Decimal> {
  static const TypeInfo& Type() { return DecimalType(); }
  static Value To(const Decimal& v) { return detail::TextValue(Type(), v.text); }
  static Decimal From(const Value& v) { return Decimal{v.text}; }
};

template <class T>
struct Codec<std::vector<T>> {
  static const TypeInfo& Type() {
    static const TypeInfo type = [] {
      TypeInfo t;
      t.kind = Kind::Array;
      t.element = &Codec<T>::Type();
      return t;
    }();
    return type;
  }
  static Value To(const std::vector<T>& v) {
    Value out;
    out.type = &Type();
    out.items.reserve(v.size());
    for (const T& item : v) {
      out.items.push_back(Codec<T>::To(item));
    }
    return out;
  }
  static std::vector<T> From(const Value& v) {
    std::vector<T> out;
    out.reserve(v.items.size());
    for (const Value& item : v.items) {
      out.push_back(Codec<T>::From(item));
    }
    return out;
  }
};

template <RemotableStruct T>
struct Codec<T> {
  static const TypeInfo& Type() {
    static const TypeInfo type = [] {
      TypeInfo t;
      t.kind = Kind::Struct;
      t.name = T::kSoapName;
      t.ns = std::string(T::kSoapNs);
      std::apply(
          [&t](const auto&... f) {
            (t.fields.push_back(FieldInfo{f.name, &Codec<FieldType<decltype(f)>>::Type()}), ...);
          },
          T::SoapFields());
      return t;
    }();
    return type;
  }
  static Value To(const T& v) {
    Value out;
    out.type = &Type();
    std::apply(
        [&](const auto&... f) {
          (out.items.push_back(Codec<FieldType<decltype(f)>>::To(v.*(f.member))), ...);
        },
        T::SoapFields());
    return out;
  }
  static T From(const Value& v) {
    T out{};
    size_t i = 0;
    std::apply([&](const auto&... f) { (Assign(out, f, v, i++), ...); }, T::SoapFields());
    return out;
  }

 private:
  template <class F>
  using FieldType = typename std::remove_cvref_t<F>::Type;

  template <class F>
  static void Assign(T& out, const F& f, const Value& v, size_t i) {
    if (i < v.items.size()) {
      out.*(f.member) = Codec<FieldType<F>>::From(v.items[i]);
    }
  }
};

}  // namespace qb::soap

#define QB_SOAP_FIELD_(T, f) ::qb::soap::MakeField(#f, &T::f)
#define QB_SOAP_FE_1(T, a) QB_SOAP_FIELD_(T, a)
#define QB_SOAP_FE_2(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_1(T, __VA_ARGS__)
#define QB_SOAP_FE_3(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_2(T, __VA_ARGS__)
#define QB_SOAP_FE_4(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_3(T, __VA_ARGS__)
#define QB_SOAP_FE_5(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_4(T, __VA_ARGS__)
#define QB_SOAP_FE_6(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_5(T, __VA_ARGS__)
#define QB_SOAP_FE_7(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_6(T, __VA_ARGS__)
#define QB_SOAP_FE_8(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_7(T, __VA_ARGS__)
#define QB_SOAP_FE_9(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_8(T, __VA_ARGS__)
#define QB_SOAP_FE_10(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_9(T, __VA_ARGS__)
#define QB_SOAP_FE_11(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_10(T, __VA_ARGS__)
#define QB_SOAP_FE_12(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_11(T, __VA_ARGS__)
#define QB_SOAP_FE_13(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_12(T, __VA_ARGS__)
#define QB_SOAP_FE_14(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_13(T, __VA_ARGS__)
#define QB_SOAP_FE_15(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_14(T, __VA_ARGS__)
#define QB_SOAP_FE_16(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_15(T, __VA_ARGS__)
#define QB_SOAP_FE_17(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_16(T, __VA_ARGS__)
#define QB_SOAP_FE_18(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_17(T, __VA_ARGS__)
#define QB_SOAP_FE_19(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_18(T, __VA_ARGS__)
#define QB_SOAP_FE_20(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_19(T, __VA_ARGS__)
#define QB_SOAP_FE_21(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_20(T, __VA_ARGS__)
#define QB_SOAP_FE_22(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_21(T, __VA_ARGS__)
#define QB_SOAP_FE_23(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_22(T, __VA_ARGS__)
#define QB_SOAP_FE_24(T, a, ...) QB_SOAP_FIELD_(T, a), QB_SOAP_FE_23(T, __VA_ARGS__)
#define QB_SOAP_FE_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, \
                         _17, _18, _19, _20, _21, _22, _23, _24, N, ...)                        \
  N
#define QB_SOAP_FIELDS_(T, ...)                                                               \
  QB_SOAP_FE_PICK_(__VA_ARGS__, QB_SOAP_FE_24, QB_SOAP_FE_23, QB_SOAP_FE_22, QB_SOAP_FE_21,   \
                   QB_SOAP_FE_20, QB_SOAP_FE_19, QB_SOAP_FE_18, QB_SOAP_FE_17, QB_SOAP_FE_16, \
                   QB_SOAP_FE_15, QB_SOAP_FE_14, QB_SOAP_FE_13, QB_SOAP_FE_12, QB_SOAP_FE_11, \
                   QB_SOAP_FE_10, QB_SOAP_FE_9, QB_SOAP_FE_8, QB_SOAP_FE_7, QB_SOAP_FE_6,     \
                   QB_SOAP_FE_5, QB_SOAP_FE_4, QB_SOAP_FE_3, QB_SOAP_FE_2, QB_SOAP_FE_1)      \
  (T, __VA_ARGS__)

// Inside a remotable struct, after its members: the contract name, the type
// namespace and the wire fields in order.
#define QB_SOAP_STRUCT(Type, Ns, ...)                           \
  static constexpr const char* kSoapName = #Type;               \
  static constexpr std::string_view kSoapNs = Ns;               \
  static constexpr auto SoapFields() {                          \
    return std::make_tuple(QB_SOAP_FIELDS_(Type, __VA_ARGS__)); \
  }                                                             \
  bool operator==(const Type&) const = default
