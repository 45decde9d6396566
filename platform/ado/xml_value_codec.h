#pragma once
// Field values as attribute texts of the XML persistence format.

#include <string>
#include <string_view>

#include "platform/ado/recordset.h"

namespace qb {

enum class BinaryText { Hex, Base64 };

// False when the text is not a value of the field's type (or out of range).
// storage is StorageType of the field, worked out once per column.
bool ParseXmlValue(const FieldDef& def, Variant::Type storage, BinaryText binary,
                   std::string_view text, Variant& out);

// Appends the value's text, not yet escaped; the value is not Null.
void AppendXmlValue(std::string& out, const FieldDef& def, const Variant& value);

}  // namespace qb
