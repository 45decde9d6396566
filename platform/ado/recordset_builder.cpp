/*
 * Collects field definitions first and rows second, then hands both over as one finished table.
 * Each value passes through CoerceFieldValue on its way in, so a column holds only Null or the
 * storage type of its field. The values lie in one flat vector, row after row, which is why the
 * fields are frozen once a row exists. Finishing empties the builder for the next recordset.
 */
#include "platform/ado/recordset_builder.h"

#include <cmath>
#include <limits>

#include "platform/ado/ado_error.h"
#include "platform/ado/ascii_case.h"

namespace qb {

namespace {

void CheckRange(const FieldDef& def, int64_t v) {
  // These signed 32-bit bounds stand for the types that the switch does not list.
  int64_t lo = std::numeric_limits<int32_t>::min();
  int64_t hi = std::numeric_limits<int32_t>::max();
  switch (def.type) {
    case DataType::TinyInt:
      lo = -128, hi = 127;
      break;
    case DataType::UnsignedTinyInt:
      lo = 0, hi = 255;
      break;
    case DataType::SmallInt:
      lo = -32768, hi = 32767;
      break;
    case DataType::UnsignedSmallInt:
      lo = 0, hi = 65535;
      break;
    case DataType::UnsignedInt:
      lo = 0, hi = std::numeric_limits<uint32_t>::max();
      break;
    case DataType::BigInt:
      lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
      break;
    case DataType::UnsignedBigInt:
      // The value arrives as a signed 64-bit integer, so the upper half of the unsigned range
      // cannot occur here.
      lo = 0, hi = std::numeric_limits<int64_t>::max();
      break;
    default:
      break;
  }
  if (v < lo || v > hi) {
    throw EAdoError("Value " + std::to_string(v) + " is out of range for field '" + def.name +
                    "' of type " + DataTypeName(def.type) + ".");
  }
}

}  // namespace

Variant CoerceFieldValue(const FieldDef& def, const Variant& value) {
  if (VarIsClear(value)) {
    return Variant::Null();
  }
  switch (StorageType(def.type, def.numericScale)) {
    case Variant::Type::Integer: {
      const int64_t v = value.AsInt64();
      // The check needs the 64-bit value; after the cast below, the high bits that show an
      // overflow would be gone.
      CheckRange(def, v);
      return Variant(static_cast<int32_t>(v));
    }
    case Variant::Type::Int64: {
      const int64_t v = value.AsInt64();
      CheckRange(def, v);
      return Variant(v);
    }
    case Variant::Type::Double:
      if (def.type == DataType::Single) {
        // Going through float drops the digits a Single cannot hold: 0.1 is kept as about
        // 0.100000001490116.
        return Variant(static_cast<double>(static_cast<float>(value.AsDouble())));
      }
      return Variant(value.AsDouble());
    case Variant::Type::Currency:
      return Variant(value.AsCurrency());
    case Variant::Type::Boolean:
      return Variant(value.AsBoolean());
    case Variant::Type::Date:
      return Variant::Date(value.AsDateTime());
    case Variant::Type::Bytes:
      // A text given to a binary field is taken byte for byte, with no decoding.
      if (const std::string* s = value.StringPtr()) {
        return Variant(Bytes(s->begin(), s->end()));
      }
      return Variant(value.AsBytes());
    case Variant::Type::String:
      return Variant(value.AsString());
    default:
      return value;
  }
}

int RecordsetBuilder::AddField(FieldDef def) {
  if (hasRows_) {
    throw EAdoError("Fields cannot be added to a recordset that holds rows.");
  }
  if (def.name.empty()) {
    throw EAdoError("A recordset field needs a name.");
  }
  if (!IsKnownDataType(static_cast<int>(def.type))) {
    throw EAdoError("Field '" + def.name + "' has an unknown data type.");
  }
  for (const FieldDef& f : fields_) {
    if (SameTextAscii(f.name, def.name)) {
      throw EAdoError("The recordset already has a field named '" + def.name + "'.");
    }
  }
  // Zero means no size was given. A type without a fixed width yields zero again, and the caller's
  // fixedLength flag then stands.
  if (def.definedSize == 0) {
    def.definedSize = FixedWidth(def.type);
  }
  if (FixedWidth(def.type) != 0) {
    def.fixedLength = true;
  }
  fields_.push_back(std::move(def));
  return static_cast<int>(fields_.size()) - 1;
}

void RecordsetBuilder::AddRow(const std::vector<Variant>& values) {
  if (values.size() != fields_.size()) {
    throw EAdoError("A row of " + std::to_string(values.size()) + " values does not fit " +
                    std::to_string(fields_.size()) + " fields.");
  }
  // The row is converted apart from values_, so a value that raises leaves no partial row behind,
  // and values_ stays a multiple of the field count, as RecordsetData demands.
  std::vector<Variant> row;
  row.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    row.push_back(CoerceFieldValue(fields_[i], values[i]));
  }
  hasRows_ = true;
  values_.insert(values_.end(), std::make_move_iterator(row.begin()),
                 std::make_move_iterator(row.end()));
}

std::shared_ptr<const RecordsetData> RecordsetBuilder::FinishData() {
  auto data = std::make_shared<const RecordsetData>(std::move(fields_), std::move(values_));
  // A moved-from vector has no guaranteed content, so both are cleared before the builder is used
  // again.
  fields_.clear();
  values_.clear();
  hasRows_ = false;
  return data;
}

std::unique_ptr<Recordset> RecordsetBuilder::Finish() {
  return std::make_unique<Recordset>(FinishData());
}

}  // namespace qb
