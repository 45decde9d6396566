#pragma once
// What a service contract says about its wire form: value types, operations
// and interfaces. Contracts declare these once; the envelope writer and reader
// of both the client and the server side are driven by them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb::soap {

inline constexpr std::string_view kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view kXsdNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
// Namespace of the two header types and the few types all interfaces share.
inline constexpr std::string_view kSoapClassesNs = "urn:VySoapClasses";

enum class Kind { Int, Short, UnsignedByte, Boolean, String, Decimal, Array, Struct };

struct TypeInfo;

struct FieldInfo {
  std::string name;
  const TypeInfo* type = nullptr;
};

struct TypeInfo {
  Kind kind = Kind::Int;
  std::string name;                   // xsd name of a scalar, contract name of a struct
  std::string ns;                     // namespace of a struct type
  const TypeInfo* element = nullptr;  // arrays
  std::vector<FieldInfo> fields;      // structs, in wire order

  bool IsScalar() const { return kind != Kind::Array && kind != Kind::Struct; }
};

const TypeInfo& IntType();
const TypeInfo& ShortType();
const TypeInfo& UnsignedByteType();
const TypeInfo& BooleanType();
const TypeInfo& StringType();
const TypeInfo& DecimalType();

enum class ParamMode { In, Var };

struct ParamInfo {
  std::string name;
  const TypeInfo* type = nullptr;
  ParamMode mode = ParamMode::In;
};

// The header type an interface carries.
enum class HeaderKind {
  None,
  Requestor,      // RequestorHeader: DataID, SessionID
  Service,        // ServiceHeader: DataID, SessionID
  ServiceSigned,  // ServiceHeader: DataID, SessionID, Signature (always empty)
};

// How one operation departs from its interface's header.
enum class HeaderUse {
  Interface,    // the interface's header with DataID and SessionID
  None,         // no header (logon-time operations)
  SessionOnly,  // the header with SessionID and an empty DataID
};

struct InterfaceInfo;

struct OperationInfo {
  const InterfaceInfo* owner = nullptr;
  std::string name;
  std::vector<ParamInfo> params;
  const TypeInfo* result = nullptr;  // nullptr for a procedure
  HeaderUse header = HeaderUse::Interface;

  std::string Action() const;        // "<namespace>#<operation>"
  std::string ResponseName() const;  // "<operation>Response"
};

struct InterfaceInfo {
  std::string name;    // also the last segment of the endpoint path
  std::string ns;      // namespace of its operations
  std::string typeNs;  // namespace of its own types
  HeaderKind header = HeaderKind::None;
  std::vector<const OperationInfo*> operations;  // in declaration order

  InterfaceInfo(std::string name, std::string ns, std::string typeNs, HeaderKind header)
      : name(std::move(name)), ns(std::move(ns)), typeNs(std::move(typeNs)), header(header) {}
  InterfaceInfo(const InterfaceInfo&) = delete;
  InterfaceInfo& operator=(const InterfaceInfo&) = delete;

  const OperationInfo* Find(std::string_view operation) const;
};

}  // namespace qb::soap
