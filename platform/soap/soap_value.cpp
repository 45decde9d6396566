#include "platform/soap/soap_value.h"

namespace qb::soap {

bool Value::operator==(const Value& other) const {
  return type == other.type && integer == other.integer && text == other.text &&
         items == other.items;
}

Value DefaultValue(const TypeInfo& type) {
  Value v;
  v.type = &type;
  if (type.kind == Kind::Decimal) {
    v.text = std::string(1, '0');
  } else if (type.kind == Kind::Struct) {
    v.items.reserve(type.fields.size());
    for (const FieldInfo& f : type.fields) {
      v.items.push_back(DefaultValue(*f.type));
    }
  }
  return v;
}

}  // namespace qb::soap
