#pragma once
// How the XML persistence format names column types: dt:type with rs:dbtype,
// rs:long and rs:fixedlength, and the sizes it writes beside them.

#include <string>
#include <string_view>

#include "platform/ado/data_type.h"

namespace qb {

struct XmlTypeInfo {
  const char* dtType;
  const char* dbType;  // nullptr when the format writes none
  int maxLength;       // 0: the field's own size
  int precision;       // 0: none written (or the field's own, for decimals)
};

XmlTypeInfo XmlTypeOf(DataType type);

// The column type the schema names; false when the combination is unknown.
bool DataTypeFromXml(std::string_view dtType, std::string_view dbType, bool isLong,
                     bool fixedLength, DataType& out);

inline constexpr const char* kSchemaNamespace = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
inline constexpr const char* kDatatypeNamespace = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
inline constexpr const char* kRowsetNamespace = "urn:schemas-microsoft-com:rowset";
inline constexpr const char* kRowNamespace = "#RowsetSchema";

}  // namespace qb
