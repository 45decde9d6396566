#pragma once
// One value of a contract type, untyped in C++: what the envelope writer
// writes and the reader produces. The typed codecs convert to and from it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/soap_schema.h"

namespace qb::soap {

struct Value {
  const TypeInfo* type = nullptr;
  int64_t integer = 0;       // Int, Short, UnsignedByte; Boolean as 0 or 1
  std::string text;          // String; Decimal as its decimal text
  std::vector<Value> items;  // Array elements; Struct fields in wire order

  bool operator==(const Value& other) const;
};

// The value a missing or nil element stands for: 0, False, empty text, an
// empty array, or a struct of such fields. A decimal's default text is "0".
Value DefaultValue(const TypeInfo& type);

}  // namespace qb::soap
