#pragma once
// Test values of any contract type with every field set apart from its
// default.

#include <string>

#include "platform/soap/soap_value.h"

namespace qb::contracts {

using soap::Kind;
using soap::TypeInfo;
using soap::Value;

// A value of the type with every field and item set apart from its default,
// each scalar distinct (seed counts up), arrays of two items.
inline Value Filled(const TypeInfo& type, int& seed) {
  Value v;
  v.type = &type;
  ++seed;
  switch (type.kind) {
    case Kind::Int:
      v.integer = seed * 1000003 % 2000000000 - 1000000000;
      break;
    case Kind::Short:
      v.integer = -(seed % 30000);
      break;
    case Kind::UnsignedByte:
      v.integer = 128 + seed % 128;
      break;
    case Kind::Boolean:
      v.integer = 1;
      break;
    case Kind::String:
      v.text = "t";
      v.text += std::to_string(seed) + " <&> \xC3\xA9\r\n";
      break;
    case Kind::Decimal:
      v.text = "-" + std::to_string(seed) + ".0125";
      break;
    case Kind::Array:
      v.items.push_back(Filled(*type.element, seed));
      v.items.push_back(Filled(*type.element, seed));
      break;
    case Kind::Struct:
      for (const soap::FieldInfo& f : type.fields) {
        v.items.push_back(Filled(*f.type, seed));
      }
      break;
  }
  return v;
}

}  // namespace qb::contracts
