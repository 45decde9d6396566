/*
 * Answers questions about a recordset column type: whether its number is known, which family it
 * belongs to, how its values are held in a Variant, how many bytes it takes and what it is called
 * in messages. The functions keep no state and do not call one another; each makes its own choice
 * from the type passed in. A new enumerator therefore has to be placed in each of them by hand,
 * and where a default branch exists, forgetting it raises no error but gives false, String or 0.
 */
#include "platform/ado/data_type.h"

namespace qb {

// Works on a raw number, before the caller relies on it being an enumerator. Empty is left out on
// purpose of the list, so 0 gives false just as 9 does, which has no enumerator.
bool IsKnownDataType(int value) {
  switch (static_cast<DataType>(value)) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::Single:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Date:
    case DataType::BSTR:
    case DataType::Boolean:
    case DataType::Variant:
    case DataType::Decimal:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::UnsignedSmallInt:
    case DataType::UnsignedInt:
    case DataType::BigInt:
    case DataType::UnsignedBigInt:
    case DataType::GUID:
    case DataType::Binary:
    case DataType::Char:
    case DataType::WChar:
    case DataType::Numeric:
    case DataType::DBDate:
    case DataType::DBTime:
    case DataType::DBTimeStamp:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
    case DataType::VarBinary:
    case DataType::LongVarBinary:
      return true;
    default:
      return false;
  }
}

// GUID is not counted as text here, although StorageType holds its values as String.
bool IsTextType(DataType type) {
  switch (type) {
    case DataType::BSTR:
    case DataType::Char:
    case DataType::WChar:
    case DataType::VarChar:
    case DataType::LongVarChar:
    case DataType::VarWChar:
    case DataType::LongVarWChar:
      return true;
    default:
      return false;
  }
}

// The same three types that StorageType maps to Bytes; keep both in step.
bool IsBinaryType(DataType type) {
  return type == DataType::Binary || type == DataType::VarBinary || type == DataType::LongVarBinary;
}

// Whole numbers only: Boolean, Currency and the scaled Decimal and Numeric are not included,
// whatever their scale.
bool IsIntegerType(DataType type) {
  switch (type) {
    case DataType::TinyInt:
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::BigInt:
    case DataType::UnsignedTinyInt:
    case DataType::UnsignedSmallInt:
    case DataType::UnsignedInt:
    case DataType::UnsignedBigInt:
      return true;
    default:
      return false;
  }
}

// A pure time of day counts as well, because StorageType holds all four types as Date.
bool IsDateType(DataType type) {
  return type == DataType::Date || type == DataType::DBDate || type == DataType::DBTime ||
         type == DataType::DBTimeStamp;
}

Variant::Type StorageType(DataType type, int numericScale) {
  switch (type) {
    case DataType::TinyInt:
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::UnsignedTinyInt:
    case DataType::UnsignedSmallInt:
      return Variant::Type::Integer;
    // UnsignedInt needs the wider type: it reaches 4294967295, beyond a signed 32-bit integer,
    // while UnsignedSmallInt ends at 65535 and fits.
    case DataType::UnsignedInt:
    case DataType::BigInt:
    case DataType::UnsignedBigInt:
      return Variant::Type::Int64;
    case DataType::Single:
    case DataType::Double:
      return Variant::Type::Double;
    case DataType::Currency:
      return Variant::Type::Currency;
    case DataType::Decimal:
    case DataType::Numeric:
      // Currency keeps four decimals, so at scale 5 a value such as 1.23456 would lose its last
      // digit and goes to Double instead. The scale has no influence on other types.
      return numericScale <= 4 ? Variant::Type::Currency : Variant::Type::Double;
    case DataType::Boolean:
      return Variant::Type::Boolean;
    case DataType::Date:
    case DataType::DBDate:
    case DataType::DBTime:
    case DataType::DBTimeStamp:
      return Variant::Type::Date;
    case DataType::Binary:
    case DataType::VarBinary:
    case DataType::LongVarBinary:
      return Variant::Type::Bytes;
    // A Variant column fixes no single type for its values, so none is promised here.
    case DataType::Variant:
    case DataType::Empty:
      return Variant::Type::Empty;
    // Reached by the text types, by GUID and by numbers without an enumerator.
    default:
      return Variant::Type::String;
  }
}

int FixedWidth(DataType type) {
  switch (type) {
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
      return 1;
    case DataType::SmallInt:
    case DataType::UnsignedSmallInt:
    case DataType::Boolean:
      return 2;
    case DataType::Integer:
    case DataType::UnsignedInt:
    case DataType::Single:
      return 4;
    case DataType::BigInt:
    case DataType::UnsignedBigInt:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Date:
      return 8;
    // Three 2-byte parts: year, month and day. DBTime has the same layout with hour, minute and
    // second.
    case DataType::DBDate:
      return 6;
    case DataType::DBTime:
      return 6;
    // Six 2-byte parts from year to second make 12 bytes, and a 4-byte fraction brings them to 16.
    case DataType::DBTimeStamp:
      return 16;
    case DataType::Decimal:
      return 16;
    // One byte each for precision, scale and sign, then 16 bytes of digits: 19.
    case DataType::Numeric:
      return 19;
    case DataType::GUID:
      return 16;
    default:
      return 0;
  }
}

std::string DataTypeName(DataType type) {
  switch (type) {
    case DataType::Empty:
      return "Empty";
    case DataType::SmallInt:
      return "SmallInt";
    case DataType::Integer:
      return "Integer";
    case DataType::Single:
      return "Single";
    case DataType::Double:
      return "Double";
    case DataType::Currency:
      return "Currency";
    case DataType::Date:
      return "Date";
    case DataType::BSTR:
      return "BSTR";
    case DataType::Boolean:
      return "Boolean";
    case DataType::Variant:
      return "Variant";
    case DataType::Decimal:
      return "Decimal";
    case DataType::TinyInt:
      return "TinyInt";
    case DataType::UnsignedTinyInt:
      return "UnsignedTinyInt";
    case DataType::UnsignedSmallInt:
      return "UnsignedSmallInt";
    case DataType::UnsignedInt:
      return "UnsignedInt";
    case DataType::BigInt:
      return "BigInt";
    case DataType::UnsignedBigInt:
      return "UnsignedBigInt";
    case DataType::GUID:
      return "GUID";
    case DataType::Binary:
      return "Binary";
    case DataType::Char:
      return "Char";
    case DataType::WChar:
      return "WChar";
    case DataType::Numeric:
      return "Numeric";
    case DataType::DBDate:
      return "DBDate";
    case DataType::DBTime:
      return "DBTime";
    case DataType::DBTimeStamp:
      return "DBTimeStamp";
    case DataType::VarChar:
      return "VarChar";
    case DataType::LongVarChar:
      return "LongVarChar";
    case DataType::VarWChar:
      return "VarWChar";
    case DataType::LongVarWChar:
      return "LongVarWChar";
    case DataType::VarBinary:
      return "VarBinary";
    case DataType::LongVarBinary:
      return "LongVarBinary";
  }
  // Reached by values without an enumerator, so an unexpected column type can still be reported: 9
  // gives "type 9".
  return "type " + std::to_string(static_cast<int>(type));
}

}  // namespace qb
