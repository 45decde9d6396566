/*
 * Translates column types in both directions: XmlTypeOf gives the names and sizes that go into a
 * schema for a DataType, and DataTypeFromXml turns names and flags from a schema back into a
 * DataType. The two are not exact inverses. Char, VarChar and LongVarChar share one pair of names
 * and come back apart only through the flags, and reading also takes names that XmlTypeOf never
 * produces, such as "r8". Neither function keeps state.
 */
#include "platform/ado/xml_schema_types.h"

namespace qb {

// For the integer types, maxLength is the size in bytes and precision the digit count of the
// largest value: 65535 gives 5 and 18446744073709551615 gives 20.
XmlTypeInfo XmlTypeOf(DataType type) {
  switch (type) {
    case DataType::TinyInt:
      return {"i1", nullptr, 1, 3};
    case DataType::UnsignedTinyInt:
      return {"ui1", nullptr, 1, 3};
    case DataType::SmallInt:
      return {"i2", nullptr, 2, 5};
    case DataType::UnsignedSmallInt:
      return {"ui2", nullptr, 2, 5};
    case DataType::Integer:
      return {"int", nullptr, 4, 10};
    case DataType::UnsignedInt:
      return {"ui4", nullptr, 4, 10};
    case DataType::BigInt:
      return {"i8", nullptr, 8, 19};
    case DataType::UnsignedBigInt:
      return {"ui8", nullptr, 8, 20};
    case DataType::Single:
      return {"r4", nullptr, 4, 7};
    case DataType::Double:
      return {"float", nullptr, 8, 15};
    case DataType::Currency:
      // Shares "i8" with BigInt, so rs:dbtype is what brings a Currency column back as Currency.
      return {"i8", "currency", 8, 19};
    case DataType::Decimal:
      return {"number", "decimal", 16, 0};
    case DataType::Numeric:
      return {"number", "numeric", 19, 0};
    case DataType::Boolean:
      return {"boolean", nullptr, 2, 0};
    case DataType::Date:
      return {"dateTime", "variantdate", 16, 0};
    case DataType::DBDate:
      return {"date", nullptr, 6, 0};
    case DataType::DBTime:
      return {"time", nullptr, 6, 0};
    case DataType::DBTimeStamp:
      return {"dateTime", "timestamp", 16, 19};
    case DataType::GUID:
      return {"uuid", nullptr, 16, 0};
    case DataType::Char:
    case DataType::VarChar:
    case DataType::LongVarChar:
      return {"string", "str", 0, 0};
    case DataType::BSTR:
      return {"string", "bstr", 0, 0};
    case DataType::Variant:
      return {"string", "variant", 0, 0};
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary:
      return {"bin.hex", nullptr, 0, 0};
    default:
      // A type without a case of its own goes out as a string with no rs:dbtype, which
      // DataTypeFromXml reads back as one of the wide string types.
      return {"string", nullptr, 0, 0};
  }
}

// Names are compared exactly, case included. On false, out is left as it was.
bool DataTypeFromXml(std::string_view dtType, std::string_view dbType, bool isLong,
                     bool fixedLength, DataType& out) {
  struct Simple {
    std::string_view name;
    DataType type;
  };
  static constexpr Simple kSimple[] = {
      {"i1", DataType::TinyInt},      {"ui1", DataType::UnsignedTinyInt},
      {"i2", DataType::SmallInt},     {"ui2", DataType::UnsignedSmallInt},
      {"int", DataType::Integer},     {"i4", DataType::Integer},
      {"ui4", DataType::UnsignedInt}, {"ui8", DataType::UnsignedBigInt},
      {"r4", DataType::Single},       {"float", DataType::Double},
      {"r8", DataType::Double},       {"boolean", DataType::Boolean},
      {"date", DataType::DBDate},     {"time", DataType::DBTime},
      {"time.tz", DataType::DBTime},  {"uuid", DataType::GUID},
  };
  if (dtType == "i8") {
    out = dbType == "currency" ? DataType::Currency : DataType::BigInt;
    return true;
  }
  if (dtType == "number" || dtType == "fixed.14.4") {
    // "fixed.14.4" means Currency whatever rs:dbtype says, while "number" with a missing or
    // unfamiliar rs:dbtype falls back to Numeric.
    if (dbType == "currency" || dtType == "fixed.14.4") {
      out = DataType::Currency;
    } else if (dbType == "decimal") {
      out = DataType::Decimal;
    } else {
      out = DataType::Numeric;
    }
    return true;
  }
  if (dtType == "dateTime" || dtType == "dateTime.tz") {
    out = dbType == "variantdate" ? DataType::Date : DataType::DBTimeStamp;
    return true;
  }
  // A column with no dt:type is read as a string. For the character types the long flag outranks
  // the fixed-length one.
  if (dtType == "string" || dtType.empty()) {
    if (dbType == "str") {
      out = isLong ? DataType::LongVarChar : (fixedLength ? DataType::Char : DataType::VarChar);
    } else if (dbType == "bstr") {
      out = DataType::BSTR;
    } else if (dbType == "variant") {
      out = DataType::Variant;
    } else {
      out = isLong ? DataType::LongVarWChar : (fixedLength ? DataType::WChar : DataType::VarWChar);
    }
    return true;
  }
  if (dtType == "bin.hex" || dtType == "bin.base64") {
    out = isLong ? DataType::LongVarBinary : (fixedLength ? DataType::Binary : DataType::VarBinary);
    return true;
  }
  // These names settle the type alone; rs:dbtype and both flags are ignored.
  for (const Simple& s : kSimple) {
    if (s.name == dtType) {
      out = s.type;
      return true;
    }
  }
  return false;
}

}  // namespace qb
