// Reads the binary persistence format: a header, handler options, the
// recordset's descriptors (result, context, tables, columns), then one token
// per row operation and the closing token. Every read is bounds-checked; a
// stream that does not hold one whole flat recordset raises
// ERecordsetLoadError naming what is wrong and where.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/windows_1252.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/rtl/date_time.h"

namespace qb {

namespace {

namespace token {
constexpr uint8_t kHeader = 0x01;
constexpr uint8_t kHandlerOptions = 0x02;
constexpr uint8_t kResultDescriptor = 0x03;
constexpr uint8_t kTableDescriptor = 0x05;
constexpr uint8_t kColumnDescriptor = 0x06;
constexpr uint8_t kOriginalRow = 0x07;
constexpr uint8_t kChangeRow = 0x0A;
constexpr uint8_t kDeleteRow = 0x0C;
constexpr uint8_t kInsertRow = 0x0D;
constexpr uint8_t kDone = 0x0F;
constexpr uint8_t kRecordsetContext = 0x10;
}  // namespace token

// Column flags.
constexpr uint32_t kFixedLength = 0x10;
constexpr uint32_t kNullable = 0x20;
constexpr uint32_t kMayBeNull = 0x40;
constexpr uint32_t kLong = 0x80;
constexpr uint32_t kChapter = 0x2000;

// Presence bits of the optional column descriptor fields.
constexpr uint32_t kHasName = 0x800000;
constexpr uint32_t kHasBaseTable = 0x400000;
constexpr uint32_t kHasBaseColumnOrdinal = 0x200000;
constexpr uint32_t kHasBaseColumnName = 0x100000;
constexpr uint32_t kHasCalculation = 0x000004;

constexpr uint16_t kTypeChapter = 0x88;

[[noreturn]] void Fail(const std::string& detail, size_t offset) {
  throw ERecordsetLoadError("Recordset cannot be created. The binary stream is damaged: " + detail +
                            " (at byte " + std::to_string(offset) + ").");
}

[[noreturn]] void Refuse(const std::string& what) {
  throw ERecordsetLoadError("Recordset cannot be created. The binary stream holds " + what +
                            ": not supported.");
}

std::string Hex(unsigned value) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string s = "0x";
  s += kDigits[(value >> 4) & 0xF];
  s += kDigits[value & 0xF];
  return s;
}

// Little-endian reads that raise instead of running past the end.
class ByteReader {
 public:
  ByteReader(std::string_view bytes, size_t base) : bytes_(bytes), base_(base) {}

  size_t Offset() const { return base_ + pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }

  const unsigned char* Take(size_t n, const char* what) {
    if (n > Remaining()) {
      Fail(std::string(what) + " runs past the end of the stream", Offset());
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    pos_ += n;
    return p;
  }
  uint8_t U8(const char* what) { return *Take(1, what); }
  uint16_t U16(const char* what) {
    const unsigned char* p = Take(2, what);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  uint32_t U32(const char* what) { return Le32(Take(4, what)); }
  uint8_t Peek(const char* what) {
    if (AtEnd()) {
      Fail(std::string(what) + " is missing", Offset());
    }
    return static_cast<uint8_t>(bytes_[pos_]);
  }
  // The next n bytes as a reader of their own.
  ByteReader Sub(size_t n, const char* what) {
    const size_t at = Offset();
    const unsigned char* p = Take(n, what);
    return ByteReader(std::string_view(reinterpret_cast<const char*>(p), n), at);
  }
  // A string prefixed by its length in UTF-16 characters.
  std::string LengthPrefixedString(const char* what) {
    const size_t chars = U16(what);
    return Utf16ToUtf8(Take(chars * 2, what), chars * 2);
  }

  static uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  static uint64_t Le64(const unsigned char* p) {
    return static_cast<uint64_t>(Le32(p)) | static_cast<uint64_t>(Le32(p + 4)) << 32;
  }

  // Unpaired surrogates become U+FFFD.
  static std::string Utf16ToUtf8(const unsigned char* p, size_t byteCount) {
    std::string out;
    out.reserve(byteCount);
    const size_t n = byteCount / 2;
    for (size_t i = 0; i < n; ++i) {
      char32_t c = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
      if (c >= 0xD800 && c <= 0xDFFF) {
        const char16_t low =
            i + 1 < n ? static_cast<char16_t>(p[2 * i + 2] | p[2 * i + 3] << 8) : char16_t{0};
        if (c <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        } else {
          c = 0xFFFD;
        }
      }
      AppendUtf8(out, c);
    }
    return out;
  }

 private:
  static void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  std::string_view bytes_;
  size_t base_;
  size_t pos_ = 0;
};

// How a column's values are laid out in a row.
enum class Wire : uint8_t {
  I1,
  U1,
  I2,
  U2,
  I4,
  U4,
  I8,
  U8,
  R4,
  R8,
  Currency,
  OleDate,
  Bool,
  Decimal,
  VarNumeric,
  Guid,
  DbDate,
  DbTime,
  DbTimeStamp,
  Bytes,
  Text8,
  Text16,
};

struct Column {
  FieldDef def;
  Wire wire = Wire::I4;
  // Bytes of a value when it has no length prefix; 0 when it has one.
  size_t fixedBytes = 0;
  // Width of the length prefix of a variable value: 1 or 4.
  uint8_t prefixBytes = 0;
  bool nullable = false;
  uint16_t ordinal = 0;
};

DataType TextOrBinaryType(DataType fixed, DataType var, DataType longVar, const FieldDef& def) {
  if (def.fixedLength) {
    return fixed;
  }
  return def.isLong ? longVar : var;
}

// Field type and wire layout of a column type; false for types not read here.
bool MapType(uint16_t dbType, bool unicodeText, Column& c) {
  struct Fixed {
    uint16_t dbType;
    DataType type;
    Wire wire;
    size_t bytes;
  };
  static constexpr std::array<Fixed, 19> kFixed = {{
      {0x02, DataType::SmallInt, Wire::I2, 2},
      {0x03, DataType::Integer, Wire::I4, 4},
      {0x04, DataType::Single, Wire::R4, 4},
      {0x05, DataType::Double, Wire::R8, 8},
      {0x06, DataType::Currency, Wire::Currency, 8},
      {0x07, DataType::Date, Wire::OleDate, 8},
      {0x0B, DataType::Boolean, Wire::Bool, 2},
      {0x0E, DataType::Decimal, Wire::Decimal, 16},
      {0x10, DataType::TinyInt, Wire::I1, 1},
      {0x11, DataType::UnsignedTinyInt, Wire::U1, 1},
      {0x12, DataType::UnsignedSmallInt, Wire::U2, 2},
      {0x13, DataType::UnsignedInt, Wire::U4, 4},
      {0x14, DataType::BigInt, Wire::I8, 8},
      {0x15, DataType::UnsignedBigInt, Wire::U8, 8},
      {0x48, DataType::GUID, Wire::Guid, 16},
      {0x85, DataType::DBDate, Wire::DbDate, 6},
      {0x86, DataType::DBTime, Wire::DbTime, 6},
      {0x87, DataType::DBTimeStamp, Wire::DbTimeStamp, 16},
      {0x8B, DataType::Numeric, Wire::VarNumeric, 0},
  }};
  for (const Fixed& f : kFixed) {
    if (f.dbType == dbType) {
      c.def.type = f.type;
      c.wire = f.wire;
      // The value of a variable-precision number fills the column's width.
      c.fixedBytes = f.bytes != 0 ? f.bytes : static_cast<size_t>(c.def.definedSize);
      c.def.fixedLength = true;
      return true;
    }
  }
  const size_t maxLength = static_cast<size_t>(c.def.definedSize);
  size_t unitBytes = 1;
  switch (dbType) {
    case 0x80:
      c.def.type =
          TextOrBinaryType(DataType::Binary, DataType::VarBinary, DataType::LongVarBinary, c.def);
      c.wire = Wire::Bytes;
      break;
    case 0x81:
      c.def.type =
          TextOrBinaryType(DataType::Char, DataType::VarChar, DataType::LongVarChar, c.def);
      c.wire = unicodeText ? Wire::Text16 : Wire::Text8;
      unitBytes = unicodeText ? 2 : 1;
      break;
    case 0x08:
    case 0x82:
      c.def.type =
          TextOrBinaryType(DataType::WChar, DataType::VarWChar, DataType::LongVarWChar, c.def);
      c.wire = Wire::Text16;
      unitBytes = 2;
      break;
    default:
      return false;
  }
  if (c.def.fixedLength) {
    c.fixedBytes = maxLength * unitBytes;
  } else {
    c.prefixBytes = maxLength <= 255 ? 1 : 4;
  }
  return true;
}

Column ReadColumn(ByteReader& in, bool unicodeText) {
  const size_t at = in.Offset();
  ByteReader d = in.Sub(in.U16("a column descriptor's size"), "a column descriptor");
  const unsigned char* map = d.Take(3, "a column descriptor's presence map");
  const uint32_t present = static_cast<uint32_t>(map[0]) << 16 |
                           static_cast<uint32_t>(map[1]) << 8 | static_cast<uint32_t>(map[2]);
  Column c;
  c.ordinal = d.U16("a column ordinal");
  if (present & kHasName) {
    c.def.name = d.LengthPrefixedString("a column name");
  }
  if (present & kHasBaseTable) {
    d.U16("a column's base table");
  }
  if (present & kHasBaseColumnOrdinal) {
    d.U16("a column's base column");
  }
  if (present & kHasBaseColumnName) {
    std::string baseName = d.LengthPrefixedString("a column's base name");
    if (c.def.name.empty()) {
      c.def.name = std::move(baseName);
    }
  }
  const uint16_t dbType = d.U16("a column type");
  const uint32_t maxLength = d.U32("a column's maximum length");
  const uint32_t precision = d.U32("a column's precision");
  const int32_t scale = static_cast<int32_t>(d.U32("a column's scale"));
  const uint32_t flags = d.U32("a column's flags");
  if (c.def.name.empty()) {
    Fail("column " + std::to_string(c.ordinal) + " has no name", at);
  }
  if (dbType == kTypeChapter || (flags & kChapter)) {
    Refuse("a hierarchical recordset (column '" + c.def.name + "' is a chapter)");
  }
  if (present & kHasCalculation) {
    Refuse("a calculated column ('" + c.def.name + "')");
  }
  c.def.definedSize = static_cast<int32_t>(std::min<uint32_t>(maxLength, 0x7fffffff));
  c.def.precision = static_cast<uint8_t>(std::min<uint32_t>(precision, 255));
  c.def.numericScale = static_cast<uint8_t>(std::clamp<int32_t>(scale, 0, 255));
  c.def.fixedLength = (flags & kFixedLength) != 0;
  c.def.isLong = (flags & kLong) != 0;
  c.nullable = (flags & (kNullable | kMayBeNull)) != 0;
  c.def.mayBeNull = c.nullable;
  if (!MapType(dbType, unicodeText, c)) {
    Refuse("column '" + c.def.name + "' of the type " + std::to_string(dbType));
  }
  if (c.def.definedSize == 0) {
    c.def.definedSize = FixedWidth(c.def.type);
  }
  if (c.wire == Wire::VarNumeric && c.fixedBytes < 3) {
    Fail("the numeric column '" + c.def.name + "' is too narrow for its values", at);
  }
  if ((c.wire == Wire::Text16 && (c.fixedBytes % 2) != 0)) {
    Fail("the text column '" + c.def.name + "' has an odd width", at);
  }
  return c;
}

// Decimal digits of a 96-bit (or wider) magnitude as a value at a scale.
struct Scaled {
  unsigned __int128 magnitude = 0;
  int scale = 0;
  bool negative = false;
};

Variant ScaledToVariant(const Scaled& s, const Column& c, size_t at) {
  if (c.def.numericScale <= 4) {
    unsigned __int128 m = s.magnitude;
    int scale = s.scale;
    for (; scale < 4; ++scale) {
      if (m > (~static_cast<unsigned __int128>(0)) / 10) {
        Fail("a value of '" + c.def.name + "' is out of range", at);
      }
      m *= 10;
    }
    if (scale > 4) {
      unsigned __int128 divisor = 1;
      for (int i = 4; i < scale && i < 40; ++i) {
        divisor *= 10;
      }
      const unsigned __int128 rest = m % divisor;
      m /= divisor;
      // Halves round to even, as currency conversions do.
      if (rest * 2 > divisor || (rest * 2 == divisor && (m & 1) != 0)) {
        ++m;
      }
    }
    if (m > static_cast<unsigned __int128>(INT64_MAX)) {
      Fail("a value of '" + c.def.name + "' is out of range", at);
    }
    const int64_t raw = static_cast<int64_t>(m);
    return Variant(Currency::FromRaw(s.negative ? -raw : raw));
  }
  const double v = static_cast<double>(s.magnitude) / std::pow(10.0, static_cast<double>(s.scale));
  return Variant(s.negative ? -v : v);
}

double DbDate(const unsigned char* p, const Column& c, size_t at) {
  const int year = static_cast<int16_t>(p[0] | p[1] << 8);
  const int month = p[2] | p[3] << 8;
  const int day = p[4] | p[5] << 8;
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) {
    Fail("a value of '" + c.def.name + "' is not a date", at);
  }
  return date;
}

double DbTime(const unsigned char* p, uint32_t nanoseconds, const Column& c, size_t at) {
  const int hour = p[0] | p[1] << 8;
  const int minute = p[2] | p[3] << 8;
  const int second = p[4] | p[5] << 8;
  if (hour > 23 || minute > 59 || second > 61 || nanoseconds >= 1000000000u) {
    Fail("a value of '" + c.def.name + "' is not a time of day", at);
  }
  return (hour * 3600.0 + minute * 60.0 + std::min(second, 59) + nanoseconds / 1e9) / kSecsPerDay;
}

std::string GuidText(const unsigned char* p) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string s = "{";
  auto put = [&](unsigned char b) {
    s += kDigits[b >> 4];
    s += kDigits[b & 0xF];
  };
  for (int i = 3; i >= 0; --i)
    put(p[i]);
  s += '-';
  put(p[5]), put(p[4]);
  s += '-';
  put(p[7]), put(p[6]);
  s += '-';
  put(p[8]), put(p[9]);
  s += '-';
  for (int i = 10; i < 16; ++i)
    put(p[i]);
  s += '}';
  return s;
}

Variant ReadValue(ByteReader& in, const Column& c) {
  const size_t at = in.Offset();
  size_t n = c.fixedBytes;
  if (c.prefixBytes == 1) {
    n = in.U8("a value's length");
  } else if (c.prefixBytes == 4) {
    n = in.U32("a value's length");
  }
  const unsigned char* p = in.Take(n, "a value");
  switch (c.wire) {
    case Wire::I1:
      return Variant(int32_t{static_cast<int8_t>(p[0])});
    case Wire::U1:
      return Variant(int32_t{p[0]});
    case Wire::I2:
      return Variant(int32_t{static_cast<int16_t>(p[0] | p[1] << 8)});
    case Wire::U2:
      return Variant(int32_t{static_cast<uint16_t>(p[0] | p[1] << 8)});
    case Wire::I4:
      return Variant(static_cast<int32_t>(ByteReader::Le32(p)));
    case Wire::U4:
      return Variant(int64_t{ByteReader::Le32(p)});
    case Wire::I8:
      return Variant(static_cast<int64_t>(ByteReader::Le64(p)));
    case Wire::U8: {
      const uint64_t v = ByteReader::Le64(p);
      if (v > static_cast<uint64_t>(INT64_MAX)) {
        Fail("a value of '" + c.def.name + "' is out of range", at);
      }
      return Variant(static_cast<int64_t>(v));
    }
    case Wire::R4: {
      float f;
      const uint32_t bits = ByteReader::Le32(p);
      std::memcpy(&f, &bits, sizeof f);
      return Variant(static_cast<double>(f));
    }
    case Wire::R8:
    case Wire::OleDate: {
      double d;
      const uint64_t bits = ByteReader::Le64(p);
      std::memcpy(&d, &bits, sizeof d);
      if (c.wire == Wire::OleDate) {
        // Days of the years 1 to 9999 only.
        if (!(d > -693594.0 && d < 2958466.0)) {
          Fail("a value of '" + c.def.name + "' is not a date", at);
        }
        return Variant::Date(d);
      }
      return Variant(d);
    }
    case Wire::Currency:
      return Variant(Currency::FromRaw(static_cast<int64_t>(ByteReader::Le64(p))));
    case Wire::Bool:
      return Variant((p[0] | p[1]) != 0);
    case Wire::Decimal: {
      Scaled s;
      s.scale = p[2];
      s.negative = (p[3] & 0x80) != 0;
      const uint32_t high = ByteReader::Le32(p + 4);
      const uint64_t lowMid = ByteReader::Le64(p + 8);
      s.magnitude = static_cast<unsigned __int128>(high) << 64 | lowMid;
      if (s.scale > 28) {
        Fail("a value of '" + c.def.name + "' has the scale " + std::to_string(s.scale), at);
      }
      return ScaledToVariant(s, c, at);
    }
    case Wire::VarNumeric: {
      Scaled s;
      s.scale = static_cast<int8_t>(p[1]);
      s.negative = p[2] == 0;
      for (size_t i = n; i > 3; --i) {
        if (s.magnitude >> 120 != 0) {
          Fail("a value of '" + c.def.name + "' is out of range", at);
        }
        s.magnitude = s.magnitude << 8 | p[i - 1];
      }
      for (; s.scale < 0; ++s.scale) {
        if (s.magnitude > (~static_cast<unsigned __int128>(0)) / 10) {
          Fail("a value of '" + c.def.name + "' is out of range", at);
        }
        s.magnitude *= 10;
      }
      if (s.scale > 38) {
        Fail("a value of '" + c.def.name + "' has the scale " + std::to_string(s.scale), at);
      }
      return ScaledToVariant(s, c, at);
    }
    case Wire::Guid:
      return Variant(GuidText(p));
    case Wire::DbDate:
      return Variant::Date(DbDate(p, c, at));
    case Wire::DbTime:
      return Variant::Date(DbTime(p, 0, c, at));
    case Wire::DbTimeStamp: {
      const double date = DbDate(p, c, at);
      const double time = DbTime(p + 6, ByteReader::Le32(p + 12), c, at);
      // Before day 0 the time of day counts away from zero, as the date does.
      return Variant::Date(date < 0 ? date - time : date + time);
    }
    case Wire::Bytes:
      return Variant(Bytes(p, p + n));
    case Wire::Text8:
      return Variant(Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), n)));
    case Wire::Text16:
      if (n % 2 != 0) {
        Fail("a text value of '" + c.def.name + "' has an odd number of bytes", at);
      }
      return Variant(ByteReader::Utf16ToUtf8(p, n));
  }
  Fail("a value of '" + c.def.name + "' has no known layout", at);
}

bool Bit(const unsigned char* map, size_t index) {
  return (map[index / 8] & (0x80u >> (index % 8))) != 0;
}

class RowReader {
 public:
  explicit RowReader(const std::vector<Column>& columns) : columns_(columns) {
    for (const Column& c : columns_) {
      nullableCount_ += c.nullable ? 1 : 0;
    }
  }

  // A row as it was read from its source: which nullable columns hold a
  // value, then the values.
  void ReadOriginal(ByteReader& in, Variant* row) const {
    const unsigned char* present = in.Take((nullableCount_ + 7) / 8, "a row's presence map");
    size_t nullable = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Column& c = columns_[i];
      if (c.nullable && !Bit(present, nullable++)) {
        row[i] = Variant::Null();
      } else {
        row[i] = ReadValue(in, c);
      }
    }
  }

  // New values over a row: which columns change, which become Null, then
  // the values of the others that change.
  void ReadUpdate(ByteReader& in, Variant* row) const {
    const size_t mapBytes = (columns_.size() + 7) / 8;
    const unsigned char* updated = in.Take(mapBytes, "a row's update map");
    const unsigned char* forcedNull = in.Take(mapBytes, "a row's null map");
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (Bit(forcedNull, i)) {
        row[i] = Variant::Null();
      } else if (Bit(updated, i)) {
        row[i] = ReadValue(in, columns_[i]);
      }
    }
  }

 private:
  const std::vector<Column>& columns_;
  size_t nullableCount_ = 0;
};

struct Header {
  bool unicodeText = false;
};

Header ReadHeader(ByteReader& in) {
  if (in.U8("the header") != token::kHeader) {
    Fail("the stream does not start with a header", 0);
  }
  const size_t size = in.U8("the header's size");
  if (size < 7) {
    Fail("the header is " + std::to_string(size) + " bytes long", 1);
  }
  ByteReader h = in.Sub(size, "the header");
  if (std::memcmp(h.Take(3, "the signature"), "TG!", 3) != 0) {
    Fail("the signature is not \"TG!\"", 2);
  }
  h.Take(2, "the version");
  if (h.U8("the byte order") != 0) {
    Refuse("big-endian numbers");
  }
  Header header;
  header.unicodeText = h.U8("the text encoding") != 0;
  return header;
}

// Skips an element that starts with its token and a two-byte size.
void SkipSized(ByteReader& in, uint8_t expected, const char* what) {
  const size_t at = in.Offset();
  if (in.U8(what) != expected) {
    Fail(std::string(what) + " is missing", at);
  }
  in.Sub(in.U16(what), what);
}

}  // namespace

std::unique_ptr<Recordset> LoadRecordsetBinary(std::string_view bytes) {
  ByteReader in(bytes, 0);
  const Header header = ReadHeader(in);
  SkipSized(in, token::kHandlerOptions, "the handler options");

  // The result descriptor: a GUID, three flag bytes, the column, table and
  // row counts, then optional properties.
  size_t at = in.Offset();
  if (in.U8("the result descriptor") != token::kResultDescriptor) {
    Fail("the result descriptor is missing", at);
  }
  ByteReader result = in.Sub(in.U16("the result descriptor"), "the result descriptor");
  result.Take(18, "the result descriptor");
  if (result.U8("the normalization flag") != 0) {
    Refuse("a normalized recordset");
  }
  result.Take(10, "the column and table counts");
  const uint32_t rowCountHint = result.U32("the row count");
  SkipSized(in, token::kRecordsetContext, "the recordset context");

  std::vector<Column> columns;
  for (;;) {
    at = in.Offset();
    const uint8_t t = in.Peek("a column descriptor");
    if (t == token::kTableDescriptor) {
      SkipSized(in, t, "a table descriptor");
    } else if (t == token::kColumnDescriptor) {
      in.U8("a column descriptor");
      columns.push_back(ReadColumn(in, header.unicodeText));
    } else if (t == token::kResultDescriptor) {
      Refuse("a hierarchical recordset");
    } else {
      break;
    }
  }
  if (columns.empty()) {
    Fail("the recordset has no columns", in.Offset());
  }
  std::sort(columns.begin(), columns.end(),
            [](const Column& a, const Column& b) { return a.ordinal < b.ordinal; });
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].ordinal != i + 1) {
      Fail("the column ordinals are not 1 to " + std::to_string(columns.size()), at);
    }
  }

  const size_t width = columns.size();
  const RowReader rows(columns);
  std::vector<Variant> values;
  // The row count is a hint from the stream: it reserves no more than the stream's size.
  values.reserve(std::min<size_t>(size_t{rowCountHint} * width, bytes.size()));
  for (;;) {
    at = in.Offset();
    const uint8_t t = in.U8("the closing token");
    if (t == token::kDone) {
      break;
    }
    if (t == token::kOriginalRow) {
      values.resize(values.size() + width);
      Variant* row = values.data() + values.size() - width;
      rows.ReadOriginal(in, row);
      if (!in.AtEnd() && in.Peek("a row") == token::kChangeRow) {
        in.U8("a changed row");
        rows.ReadUpdate(in, row);
      } else if (!in.AtEnd() && in.Peek("a row") == token::kDeleteRow) {
        in.U8("a deleted row");
        values.resize(values.size() - width);
      }
    } else if (t == token::kInsertRow) {
      values.resize(values.size() + width, Variant::Null());
      rows.ReadUpdate(in, values.data() + values.size() - width);
    } else if (t >= 0x80) {
      Refuse("a hierarchical recordset (rows of a child recordset)");
    } else {
      Fail("the token " + Hex(t) + " is not a row", at);
    }
  }
  if (!in.AtEnd()) {
    Fail(std::to_string(in.Remaining()) + " more bytes follow the closing token", in.Offset());
  }

  std::vector<FieldDef> defs;
  defs.reserve(width);
  for (Column& c : columns) {
    defs.push_back(std::move(c.def));
  }
  return std::make_unique<Recordset>(
      std::make_shared<const RecordsetData>(std::move(defs), std::move(values)));
}

}  // namespace qb
