#include "platform/soap/soap_schema.h"

namespace qb::soap {

namespace {

TypeInfo Scalar(Kind kind, const char* name) {
  TypeInfo t;
  t.kind = kind;
  t.name = name;
  return t;
}

}  // namespace

const TypeInfo& IntType() {
  static const TypeInfo t = Scalar(Kind::Int, "int");
  return t;
}

const TypeInfo& ShortType() {
  static const TypeInfo t = Scalar(Kind::Short, "short");
  return t;
}

const TypeInfo& UnsignedByteType() {
  static const TypeInfo t = Scalar(Kind::UnsignedByte, "unsignedByte");
  return t;
}

const TypeInfo& BooleanType() {
  static const TypeInfo t = Scalar(Kind::Boolean, "boolean");
  return t;
}

const TypeInfo& StringType() {
  static const TypeInfo t = Scalar(Kind::String, "string");
  return t;
}

const TypeInfo& DecimalType() {
  static const TypeInfo t = Scalar(Kind::Decimal, "decimal");
  return t;
}

std::string OperationInfo::Action() const {
  return owner->ns + "#" + name;
}

std::string OperationInfo::ResponseName() const {
  return name + "Response";
}

const OperationInfo* InterfaceInfo::Find(std::string_view operation) const {
  for (const OperationInfo* op : operations) {
    if (op->name == operation) {
      return op;
    }
  }
  return nullptr;
}

}  // namespace qb::soap
