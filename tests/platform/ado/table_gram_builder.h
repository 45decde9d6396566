#pragma once
// Writes binary persisted recordsets byte by byte for tests and benchmarks:
// header, handler options, result descriptor, recordset context, one table
// descriptor, the column descriptors, then the row tokens and the closing
// token. Numbers are little-endian; names are UTF-16 with a character count.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_buffers.h"
#include "platform/ado/recordset.h"

namespace qb::tablegram {

namespace db {
constexpr uint16_t kI2 = 0x02, kI4 = 0x03, kR4 = 0x04, kR8 = 0x05, kCy = 0x06, kDate = 0x07,
                   kBstr = 0x08, kBool = 0x0B, kDecimal = 0x0E, kI1 = 0x10, kUi1 = 0x11,
                   kUi2 = 0x12, kUi4 = 0x13, kI8 = 0x14, kUi8 = 0x15, kGuid = 0x48, kBytes = 0x80,
                   kStr = 0x81, kWstr = 0x82, kDbDate = 0x85, kDbTime = 0x86, kDbTimeStamp = 0x87,
                   kChapter = 0x88, kVarNumeric = 0x8B;
}  // namespace db

namespace flag {
constexpr uint32_t kFixed = 0x10, kNullable = 0x20, kMayBeNull = 0x40, kLong = 0x80,
                   kChapter = 0x2000;
}  // namespace flag

inline std::string Le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) {
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  return s;
}
inline std::string U8(uint8_t v) {
  return Le(v, 1);
}
inline std::string U16(uint16_t v) {
  return Le(v, 2);
}
inline std::string U32(uint32_t v) {
  return Le(v, 4);
}
inline std::string U64(uint64_t v) {
  return Le(v, 8);
}
inline std::string F32(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return U32(bits);
}
inline std::string F64(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return U64(bits);
}
inline std::string Utf16(std::string_view utf8) {
  std::string s;
  for (char16_t c : Utf8ToWide(utf8)) {
    s += U16(c);
  }
  return s;
}
// A string prefixed by its length in characters.
inline std::string Lps(std::string_view utf8) {
  const std::string units = Utf16(utf8);
  return U16(static_cast<uint16_t>(units.size() / 2)) + units;
}
// Two reserved bytes, scale, sign, then the mantissa's high, low and middle words.
inline std::string Decimal(uint32_t high, uint64_t lowMid, uint8_t scale, bool negative) {
  return std::string(2, '\0') + U8(scale) + U8(negative ? 0x80 : 0) + U32(high) + U64(lowMid);
}
inline std::string DbDate(int year, int month, int day) {
  return U16(static_cast<uint16_t>(year)) + U16(static_cast<uint16_t>(month)) +
         U16(static_cast<uint16_t>(day));
}
inline std::string DbTime(int hour, int minute, int second) {
  return U16(static_cast<uint16_t>(hour)) + U16(static_cast<uint16_t>(minute)) +
         U16(static_cast<uint16_t>(second));
}

struct ColumnSpec {
  std::string name;
  uint16_t dbType = db::kI4;
  uint32_t maxLength = 4;
  uint32_t flags = flag::kFixed | flag::kMayBeNull;
  uint32_t precision = 0;
  int32_t scale = 0;
};

// One cell: its bytes without a length prefix, or no value (Null).
using Cell = std::optional<std::string>;

class Builder {
 public:
  explicit Builder(bool unicodeText = false) : unicodeText_(unicodeText) {}

  void AddColumn(ColumnSpec spec) { columns_.push_back(std::move(spec)); }

  // An unchanged row; every cell of a column that cannot be null must hold a value.
  void AddRow(const std::vector<Cell>& cells) {
    rows_ += U8(0x07) + OriginalRowData(cells);
    ++rowCount_;
  }
  void AddInsert(const std::vector<Cell>& cells) {
    rows_ += U8(0x0D) + UpdateRowData(cells, std::vector<bool>(cells.size(), true));
    ++rowCount_;
  }
  // The original row, then the columns that change (a change to nullopt sets Null).
  void AddChange(const std::vector<Cell>& original, const std::vector<Cell>& updated,
                 const std::vector<bool>& changed) {
    rows_ += U8(0x07) + OriginalRowData(original) + U8(0x0A) + UpdateRowData(updated, changed);
    ++rowCount_;
  }
  void AddDelete(const std::vector<Cell>& original) {
    rows_ += U8(0x07) + OriginalRowData(original) + U8(0x0C);
  }
  // Bytes placed as they are among the rows.
  void AddRaw(const std::string& bytes) { rows_ += bytes; }

  std::string Finish(uint8_t byteOrder = 0) const {
    std::string out =
        U8(0x01) + U8(7) + "TG!" + U8(2) + U8(0) + U8(byteOrder) + U8(unicodeText_ ? 1 : 0);
    // Handler options: fixed GUID, update type, original URL, update URL,
    // friendly name, fetch option.
    const std::string guid("\xB6\x92\xF2\x3F\x04\xB2\xCF\x11\x8D\x23\x00\xAA\x00\x5F\xFE\x58", 16);
    out += Sized(0x02, guid + U8(1) + Lps("") + Lps("") + Lps("Quillaby") + U16(1));
    const auto n = static_cast<uint16_t>(columns_.size());
    out += Sized(0x03, std::string(16, '\x11') + U8(0) + U8(0) + U8(0) + U16(n) + U16(n) + U16(0) +
                           U16(1) + U16(0) + U32(rowCount_));
    out += Sized(0x10, U16(0));
    std::string table =
        U16(1) + Lps("Children") + Lps("Children") + U16(0) + U16(n) + U16(1) + U16(1);
    out += Sized(0x05, table);
    for (size_t i = 0; i < columns_.size(); ++i) {
      out += ColumnDescriptor(columns_[i], static_cast<uint16_t>(i + 1));
    }
    return out + rows_ + U8(0x0F);
  }

  static std::string Sized(uint8_t tokenByte, const std::string& body) {
    return U8(tokenByte) + U16(static_cast<uint16_t>(body.size())) + body;
  }

  // Name present, base table, base column and base name present; no other
  // optional field; visible.
  static std::string ColumnDescriptor(const ColumnSpec& c, uint16_t ordinal) {
    const std::string body = std::string("\xF0\x00\x00", 3) + U16(ordinal) + Lps(c.name) + U16(1) +
                             U16(ordinal) + Lps(c.name) + U16(c.dbType) + U32(c.maxLength) +
                             U32(c.precision) + U32(static_cast<uint32_t>(c.scale)) + U32(c.flags) +
                             U16(0xFFFF);
    return Sized(0x06, body);
  }

 private:
  static bool Nullable(const ColumnSpec& c) {
    return (c.flags & (flag::kNullable | flag::kMayBeNull)) != 0;
  }
  static bool HasPrefix(const ColumnSpec& c) {
    const bool variable = c.dbType == db::kBytes || c.dbType == db::kStr || c.dbType == db::kWstr ||
                          c.dbType == db::kBstr;
    return variable && (c.flags & flag::kFixed) == 0;
  }
  std::string Value(size_t column, const std::string& bytes) const {
    const ColumnSpec& c = columns_[column];
    if (!HasPrefix(c)) {
      return bytes;
    }
    return (c.maxLength <= 255 ? U8(static_cast<uint8_t>(bytes.size()))
                               : U32(static_cast<uint32_t>(bytes.size()))) +
           bytes;
  }
  // Bit i of a map is bit 7 - i % 8 of byte i / 8.
  static std::string Map(const std::vector<bool>& bits) {
    std::string map((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i) {
      if (bits[i]) {
        map[i / 8] = static_cast<char>(map[i / 8] | (0x80 >> (i % 8)));
      }
    }
    return map;
  }
  std::string OriginalRowData(const std::vector<Cell>& cells) const {
    std::vector<bool> present;
    std::string data;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (Nullable(columns_[i])) {
        present.push_back(cells[i].has_value());
      }
      if (cells[i]) {
        data += Value(i, *cells[i]);
      }
    }
    return Map(present) + data;
  }
  std::string UpdateRowData(const std::vector<Cell>& cells,
                            const std::vector<bool>& changed) const {
    std::vector<bool> update, forceNull;
    std::string data;
    for (size_t i = 0; i < columns_.size(); ++i) {
      update.push_back(changed[i] && cells[i].has_value());
      forceNull.push_back(changed[i] && !cells[i].has_value());
      if (changed[i] && cells[i]) {
        data += Value(i, *cells[i]);
      }
    }
    return Map(update) + Map(forceNull) + data;
  }

  bool unicodeText_;
  std::vector<ColumnSpec> columns_;
  std::string rows_;
  uint32_t rowCount_ = 0;
};

// The column a recordset field is written as.
inline ColumnSpec SpecOf(const FieldDef& f) {
  ColumnSpec c;
  c.name = f.name;
  c.flags = (f.mayBeNull ? flag::kMayBeNull : 0u) | (f.isLong ? flag::kLong : 0u);
  c.maxLength = static_cast<uint32_t>(f.definedSize);
  switch (f.type) {
    case DataType::SmallInt:
      c.dbType = db::kI2;
      break;
    case DataType::Integer:
      c.dbType = db::kI4;
      break;
    case DataType::Double:
      c.dbType = db::kR8;
      break;
    case DataType::Currency:
      c.dbType = db::kCy;
      break;
    case DataType::Date:
      c.dbType = db::kDate;
      break;
    case DataType::Boolean:
      c.dbType = db::kBool;
      break;
    default:
      c.dbType = db::kWstr;
      break;
  }
  if (c.dbType != db::kWstr) {
    c.flags |= flag::kFixed;
  }
  return c;
}

// The cell a recordset value is written as, for the types SpecOf writes.
inline Cell CellOf(const ColumnSpec& c, const Variant& v) {
  if (v.IsNull()) {
    return std::nullopt;
  }
  switch (c.dbType) {
    case db::kI2:
      return U16(static_cast<uint16_t>(v.AsInteger()));
    case db::kI4:
      return U32(static_cast<uint32_t>(v.AsInteger()));
    case db::kR8:
      return F64(v.AsDouble());
    case db::kCy:
      return U64(static_cast<uint64_t>(v.AsCurrency().Raw()));
    case db::kDate:
      return F64(v.AsDateTime());
    case db::kBool:
      return U16(v.AsBoolean() ? 0xFFFF : 0);
    default:
      return Utf16(v.AsString());
  }
}

// The whole recordset in the binary format, every row unchanged.
inline std::string Encode(const RecordsetData& data) {
  Builder b;
  std::vector<ColumnSpec> specs;
  for (const FieldDef& f : data.Fields()) {
    specs.push_back(SpecOf(f));
    b.AddColumn(specs.back());
  }
  std::vector<Cell> cells(specs.size());
  for (int r = 0; r < data.RowCount(); ++r) {
    for (size_t c = 0; c < specs.size(); ++c) {
      cells[c] = CellOf(specs[c], data.Value(r, static_cast<int>(c)));
    }
    b.AddRow(cells);
  }
  return b.Finish();
}

}  // namespace qb::tablegram
