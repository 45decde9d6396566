#pragma once
// Column types of a recordset, numbered as the data access layer numbers them.

#include <cstdint>
#include <string>

#include "platform/rtl/variant.h"

namespace qb {

enum class DataType : int16_t {
  Empty = 0,
  SmallInt = 2,
  Integer = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  BSTR = 8,
  Boolean = 11,
  Variant = 12,
  Decimal = 14,
  TinyInt = 16,
  UnsignedTinyInt = 17,
  UnsignedSmallInt = 18,
  UnsignedInt = 19,
  BigInt = 20,
  UnsignedBigInt = 21,
  GUID = 72,
  Binary = 128,
  Char = 129,
  WChar = 130,
  Numeric = 131,
  DBDate = 133,
  DBTime = 134,
  DBTimeStamp = 135,
  VarChar = 200,
  LongVarChar = 201,
  VarWChar = 202,
  LongVarWChar = 203,
  VarBinary = 204,
  LongVarBinary = 205,
};

bool IsKnownDataType(int value);
bool IsTextType(DataType type);
bool IsBinaryType(DataType type);
bool IsIntegerType(DataType type);
bool IsDateType(DataType type);

// The variant type a field of this type holds its values in (Decimal and
// Numeric with up to four decimals hold Currency, with more Double).
Variant::Type StorageType(DataType type, int numericScale);

// Byte width of fixed-size types, 0 for the variable ones.
int FixedWidth(DataType type);

std::string DataTypeName(DataType type);

}  // namespace qb
