/*
 * Checks that recordsets in the binary persisted format load with the right types, values and
 * rows, and that malformed bytes raise ERecordsetLoadError. One fixture is spelled out byte by
 * byte, so it does not depend on the table-gram builder. Most of the others pass column specs and
 * encoded cells to a Builder, load what Finish returns and walk the rows through the
 * current-record fields. The last tests cut and corrupt one mixed fixture to show that the reader
 * either loads the bytes or refuses them with that one exception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"
#include "platform/rtl/date_time.h"
#include "tests/platform/ado/table_gram_builder.h"

namespace qb {
namespace {

using namespace tablegram;

// Both flags together mean a fixed-length value that also takes a bit in the row's presence map.
// With kFixed alone a column has no presence bit and must have a value in each row.
constexpr uint32_t kFixedNullable = flag::kFixed | flag::kMayBeNull;

// Turns a refusal into text that can be compared. Input that loads gives "(loaded)", which
// contains none of the expected messages, so a wrongly accepted case fails and shows why. An
// exception of another type passes through and fails the test.
std::string Message(const std::string& bytes) {
  try {
    LoadRecordset(bytes);
  } catch (const ERecordsetLoadError& e) {
    return e.Message();
  }
  return "(loaded)";
}

// A fixture typed out byte by byte: one nullable integer column "Id", one
// row holding 7 and one holding Null.
constexpr char kTwoRowsBytes[] =
    "\x01\x07TG!\x02\x00\x00\x00"  // header, little-endian, 8-bit text
    "\x02\x19\x00"                 // handler options, 25 bytes:
    "\xB6\x92\xF2\x3F\x04\xB2\xCF\x11\x8D\x23\x00\xAA\x00\x5F\xFE\x58"
    "\x01\x00\x00\x00\x00\x00\x00\x01\x00"  // update type, three empty names, sync
    "\x03\x21\x00"                          // result descriptor, 33 bytes:
    "\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11"
    "\x00\x00\x00"                              // reserved, cursor, not normalized
    "\x01\x00\x01\x00\x00\x00\x01\x00\x00\x00"  // 1 visible, 1 total, 0, 1 table, 0
    "\x02\x00\x00\x00"                          // 2 rows
    "\x10\x00\x00"                              // recordset context, no properties
    "\x06\x1F\x00"                              // column descriptor, 31 bytes:
    "\x80\x00\x00"                              // only the name is present
    "\x01\x00"                                  // ordinal 1
    "\x02\x00"
    "I\x00"
    "d\x00"                                             // "Id"
    "\x03\x00"                                          // four-byte integer
    "\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"  // width 4, no precision or scale
    "\x50\x00\x00\x00"                                  // fixed length, may be null
    "\xFF\xFF"                                          // visible
    "\x07\x80\x07\x00\x00\x00"                          // row: present, 7
    "\x07\x00"                                          // row: absent
    "\x0F";                                             // done
// The length is passed explicitly because the fixture contains zero bytes: built from the pointer
// alone, the string would end after the first six bytes. The subtraction drops the terminator that
// the compiler adds, which would otherwise count as a byte after the closing token. The name is
// split into "I\x00" and "d\x00" above because a hex escape takes in every hex digit that follows,
// so "\x00d" would be one character.
const std::string kTwoRows(kTwoRowsBytes, sizeof kTwoRowsBytes - 1);

// The second row is the token 0x07 and a zero presence byte with no value after it. A reader that
// still took four bytes for the absent integer would run into the closing token.
TEST(BinaryRecordset, ReadsAFixtureTypedOutByteByByte) {
  auto rs = LoadRecordset(kTwoRows);
  ASSERT_EQ(rs->RecordCount(), 2);
  ASSERT_EQ(rs->Fields().Count(), 1);
  // The column is stored as "Id" and found as "id", so field names ignore case. The reference
  // stays valid across MoveNext and then shows the new current row, which is why the same variable
  // is checked for 7 and later for Null.
  const Field& id = rs->Fields()["id"];
  EXPECT_EQ(id.Type(), DataType::Integer);
  EXPECT_EQ(id.DefinedSize(), 4);
  EXPECT_TRUE(id.Def().mayBeNull);
  EXPECT_EQ(id.AsInteger(), 7);
  rs->MoveNext();
  EXPECT_TRUE(id.IsNull());
}

// GCC 12 at -O3 warns that the table's last names may be used uninitialized
// in the clean-up it makes for a throwing initializer; the table is complete.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Puts all the cases side by side as columns of one recordset, with a first row of values and a
// second of Nulls. A type that consumes too many or too few bytes therefore also upsets the
// columns after it.
TEST(BinaryRecordset, ReadsEveryColumnTypeAndNull) {
  // One column of the table: how it is declared, its value as encoded in the row, and the field
  // type and value expected after loading.
  struct Case {
    ColumnSpec spec;
    std::string bytes;
    DataType type;
    Variant value;
  };
  // Noon on 1 March 2024: the whole part of a date value counts days and the fraction is the time
  // of day, so 0.5 is twelve hours. The Born and Stamp cases reach this same value from different
  // encodings.
  const double date = EncodeDate(2024, 3, 1) + 0.5;
  // Currency holds ten-thousandths, so raw -123456 is -12.3456. Decimals and numerics with a scale
  // of up to 4 are expected as Currency: 12345 at scale 1 is 1234.5, raw 12345000. Scales 5 and 6
  // do not fit four places and give a double. UI4 needs a 64-bit variant because 4294967295
  // exceeds int32_t. The GUID's first three groups are little-endian, so 78 56 34 12 reads as
  // 12345678, while its last eight bytes keep their order. The Ansi bytes E9 and 80 are é and € in
  // Windows-1252 and come out as UTF-8.
  const Case cases[] = {
      {{"I1", db::kI1, 1, kFixedNullable}, U8(0xFE), DataType::TinyInt, Variant(int32_t{-2})},
      {{"UI1", db::kUi1, 1, kFixedNullable},
       U8(0xFE),
       DataType::UnsignedTinyInt,
       Variant(int32_t{254})},
      {{"I2", db::kI2, 2, kFixedNullable},
       U16(0x8000),
       DataType::SmallInt,
       Variant(int32_t{-32768})},
      {{"UI2", db::kUi2, 2, kFixedNullable},
       U16(0xFFFF),
       DataType::UnsignedSmallInt,
       Variant(int32_t{65535})},
      {{"I4", db::kI4, 4, kFixedNullable},
       U32(0xFFFFFFF6),
       DataType::Integer,
       Variant(int32_t{-10})},
      {{"UI4", db::kUi4, 4, kFixedNullable},
       U32(0xFFFFFFFF),
       DataType::UnsignedInt,
       Variant(int64_t{4294967295})},
      {{"I8", db::kI8, 8, kFixedNullable},
       U64(static_cast<uint64_t>(-5000000000LL)),
       DataType::BigInt,
       Variant(int64_t{-5000000000LL})},
      {{"UI8", db::kUi8, 8, kFixedNullable},
       U64(9000000000ULL),
       DataType::UnsignedBigInt,
       Variant(int64_t{9000000000LL})},
      {{"R4", db::kR4, 4, kFixedNullable}, F32(1.5f), DataType::Single, Variant(1.5)},
      {{"R8", db::kR8, 8, kFixedNullable}, F64(-2.25), DataType::Double, Variant(-2.25)},
      {{"Fee", db::kCy, 8, kFixedNullable},
       U64(static_cast<uint64_t>(-123456)),
       DataType::Currency,
       Variant(Currency::FromRaw(-123456))},
      {{"Born", db::kDate, 8, kFixedNullable}, F64(date), DataType::Date, Variant::Date(date)},
      {{"Yes", db::kBool, 2, kFixedNullable}, U16(0xFFFF), DataType::Boolean, Variant(true)},
      {{"No", db::kBool, 2, kFixedNullable}, U16(0), DataType::Boolean, Variant(false)},
      // 12.3456 at scale 4 and -0.000001 at scale 6.
      {{"Rate", db::kDecimal, 16, kFixedNullable, 18, 4},
       Decimal(0, 123456, 4, false),
       DataType::Decimal,
       Variant(Currency::FromRaw(123456))},
      {{"Tiny", db::kDecimal, 16, kFixedNullable, 18, 6},
       Decimal(0, 1, 6, true),
       DataType::Decimal,
       Variant(-0.000001)},
      // 2^64 + 500000 at scale 5 needs the mantissa's high word; the column's scale of 5
      // keeps it a double.
      {{"Big", db::kDecimal, 16, kFixedNullable, 28, 5},
       Decimal(1, 500000, 5, false),
       DataType::Decimal,
       Variant(18446744073709551616.0 / 100000 + 5.0)},
      // 1234.5 as precision 5, scale 1, positive, value 12345 little-endian in 3 bytes.
      {{"Num", db::kVarNumeric, 6, kFixedNullable, 5, 1},
       U8(5) + U8(1) + U8(1) + std::string("\x39\x30\x00", 3),
       DataType::Numeric,
       Variant(Currency::FromRaw(12345000))},
      {{"Key", db::kGuid, 16, kFixedNullable},
       std::string("\x78\x56\x34\x12\x34\x12\x78\x56\x9A\xBC\xDE\xF0\x12\x34\x56\x78", 16),
       DataType::GUID,
       Variant("{12345678-1234-5678-9ABC-DEF012345678}")},
      {{"Day", db::kDbDate, 6, kFixedNullable},
       DbDate(2024, 3, 1),
       DataType::DBDate,
       Variant::Date(EncodeDate(2024, 3, 1))},
      {{"At", db::kDbTime, 6, kFixedNullable},
       DbTime(18, 0, 0),
       DataType::DBTime,
       Variant::Date(0.75)},
      {{"Stamp", db::kDbTimeStamp, 16, kFixedNullable},
       DbDate(2024, 3, 1) + DbTime(12, 0, 0) + U32(0),
       DataType::DBTimeStamp,
       Variant::Date(date)},
      {{"Name", db::kWstr, 50, flag::kMayBeNull},
       Utf16("Zoë 👶"),
       DataType::VarWChar,
       Variant("Zoë 👶")},
      {{"Code", db::kWstr, 4, kFixedNullable}, Utf16("AB  "), DataType::WChar, Variant("AB  ")},
      {{"Notes", db::kWstr, 0xFFFFFFFF, flag::kMayBeNull | flag::kLong},
       Utf16(std::string(300, 'n')),
       DataType::LongVarWChar,
       Variant(std::string(300, 'n'))},
      {{"Ansi", db::kStr, 20, flag::kMayBeNull},
       std::string("caf\xE9 \x80", 6),
       DataType::VarChar,
       Variant("café €")},
      {{"Memo", db::kStr, 0x7FFFFFFF, flag::kMayBeNull | flag::kLong},
       std::string(400, 'm'),
       DataType::LongVarChar,
       Variant(std::string(400, 'm'))},
      {{"Blob", db::kBytes, 0xFFFFFFFF, flag::kMayBeNull | flag::kLong},
       std::string("\x00\xFF", 2),
       DataType::LongVarBinary,
       Variant(Bytes{0x00, 0xFF})},
      {{"Hash", db::kBytes, 3, kFixedNullable},
       std::string("\x01\x02\x03", 3),
       DataType::Binary,
       Variant(Bytes{1, 2, 3})},
  };
  // Columns and cells are added in the same loop because a row's cells are matched to columns by
  // position. An empty cell stands for Null, which each column here allows.
  Builder b;
  std::vector<Cell> values, nulls;
  for (const Case& c : cases) {
    b.AddColumn(c.spec);
    values.emplace_back(c.bytes);
    nulls.emplace_back(std::nullopt);
  }
  b.AddRow(values);
  b.AddRow(nulls);
  auto rs = LoadRecordset(b.Finish());
  ASSERT_EQ(rs->RecordCount(), 2);
  ASSERT_EQ(rs->Fields().Count(), static_cast<int>(std::size(cases)));
  // Fields are found by name, so each case's name must be unique in the table. The name is also
  // added to the failure text, since one test covers all the types.
  for (const Case& c : cases) {
    const Field& f = rs->Fields()[c.spec.name];
    EXPECT_EQ(f.Type(), c.type) << c.spec.name;
    EXPECT_EQ(int{f.Precision()}, static_cast<int>(c.spec.precision)) << c.spec.name;
    EXPECT_EQ(int{f.NumericScale()}, c.spec.scale) << c.spec.name;
    // Doubles are compared with a small tolerance because a scaled decimal is rounded on the way:
    // the Big case divides a mantissa above 2^64 by 100000. Other values, Currency included, must
    // match exactly, in both type and content.
    if (c.value.VarType() == Variant::Type::Double) {
      EXPECT_DOUBLE_EQ(f.AsDouble(), c.value.AsDouble()) << c.spec.name;
    } else {
      EXPECT_EQ(f.Value(), c.value) << c.spec.name << ": " << f.Value().AsString();
    }
  }
  // On the second row every field must be Null, whatever its width or encoding.
  rs->MoveNext();
  for (const Case& c : cases) {
    EXPECT_TRUE(rs->Fields()[c.spec.name].IsNull()) << c.spec.name;
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// "N0", "N1", ... (appended rather than "N" + text, which GCC 12 at -O3
// mistakes for an overlapping copy).
std::string NullableName(int i) {
  std::string name = "N";
  name += std::to_string(i);
  return name;
}

// Nine nullable columns need nine bits, one more than a byte holds. Counting all eleven columns
// would also give two bytes, so the map's size alone would not reveal the mistake; the bits would
// be shifted by one and the wrong columns would read as Null.
TEST(BinaryRecordset, PresenceBitsCoverOnlyNullableColumns) {
  // Nine nullable columns between two that cannot be null: a two-byte presence map.
  Builder b;
  b.AddColumn({"Key", db::kI4, 4, flag::kFixed});
  for (int i = 0; i < 9; ++i) {
    b.AddColumn({NullableName(i), db::kI2, 2, kFixedNullable});
  }
  // With neither flag set, Tail is a variable-length text that must be present. As the last column
  // it also shows that the reader is still aligned after the skipped values.
  b.AddColumn({"Tail", db::kWstr, 10, 0});
  std::vector<Cell> row{U32(1)};
  // Columns 0, 3 and 6 are absent and the other six hold their own index, so a value read into the
  // wrong column is noticed. Absent cells add no bytes to the row, only a cleared bit.
  for (int i = 0; i < 9; ++i) {
    row.push_back(i % 3 == 0 ? Cell() : Cell(U16(static_cast<uint16_t>(i))));
  }
  row.push_back(Utf16("end"));
  b.AddRow(row);
  auto rs = LoadRecordset(b.Finish());
  EXPECT_EQ(rs->Fields()["Key"].AsInteger(), 1);
  for (int i = 0; i < 9; ++i) {
    const Field& f = rs->Fields()[NullableName(i)];
    if (i % 3 == 0) {
      EXPECT_TRUE(f.IsNull()) << i;
    } else {
      EXPECT_EQ(f.AsInteger(), i);
    }
  }
  EXPECT_EQ(rs->Fields()["Tail"].AsString(), "end");
  EXPECT_FALSE(rs->Fields()["Key"].Def().mayBeNull);
}

// A saved recordset can carry pending edits, and loading gives the state after them: the deleted
// row 2 is gone, the inserted row 4 is there and row 3 shows its new values.
TEST(BinaryRecordset, AppliesInsertsChangesAndDeletes) {
  Builder b;
  b.AddColumn({"Id", db::kI4, 4, flag::kFixed});
  b.AddColumn({"Name", db::kWstr, 30, flag::kMayBeNull});
  b.AddColumn({"Room", db::kI2, 2, kFixedNullable});
  b.AddRow({U32(1), Utf16("Ann"), U16(3)});
  b.AddDelete({U32(2), Utf16("Bob"), U16(4)});
  // The first list is the original row, the second the new values, and the flags say which columns
  // changed. Id is not flagged, so its empty cell means unchanged and 3 is kept. Room is flagged,
  // so its empty cell means it was set to Null. Without the flags the two cases could not be told
  // apart.
  b.AddChange({U32(3), Utf16("Cy"), U16(5)}, {std::nullopt, Utf16("Cyrus"), std::nullopt},
              {false, true, true});
  b.AddInsert({U32(4), Utf16("Dee"), std::nullopt});
  auto rs = LoadRecordset(b.Finish());
  ASSERT_EQ(rs->RecordCount(), 3);
  std::vector<std::string> seen;
  for (; !rs->Eof(); rs->MoveNext()) {
    const Field& room = rs->Fields()["Room"];
    // A Null room is written as "-", so that it cannot be mistaken for an empty text.
    seen.push_back(rs->Fields()["Id"].AsString() + " " + rs->Fields()["Name"].AsString() + " " +
                   (room.IsNull() ? "-" : room.AsString()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1 Ann 3", "3 Cyrus -", "4 Dee -"}));
}

// With the header's Unicode flag set, a column declared as 8-bit text still has its characters in
// UTF-16. Ł is not in Windows-1252, so the name would be lost if the reader followed the column
// type alone.
TEST(BinaryRecordset, UnicodeHeaderFlagCarriesEightBitColumnsAsUtf16) {
  Builder b(true);
  b.AddColumn({"Name", db::kStr, 20, flag::kMayBeNull});
  b.AddRow({Utf16("Łukasz")});
  EXPECT_EQ(LoadRecordset(b.Finish())->Fields()["Name"].AsString(), "Łukasz");
}

// The recordset of the benchmark's shape goes through both formats alike.
TEST(BinaryRecordset, LoadsTheSameRecordsetAsTheXmlFormat) {
  // Both encodings start from the same recordset and go through the same LoadRecordset, which
  // takes either format. The second row adds Nulls in a fixed and a variable column and a date
  // value below zero with a time part.
  RecordsetBuilder rb;
  rb.AddField({"Id", DataType::Integer});
  rb.AddField({"Fee", DataType::Currency});
  rb.AddField({"Born", DataType::Date});
  rb.AddField({"Ok", DataType::Boolean});
  rb.AddField({"Name", DataType::VarWChar, 40});
  rb.AddRow({int32_t{1}, Currency::FromRaw(12345), Variant::Date(45000.25), true, "Ann"});
  rb.AddRow({int32_t{2}, Variant::Null(), Variant::Date(-3.5), false, Variant::Null()});
  auto original = rb.Finish();
  auto viaXml = LoadRecordset(SaveRecordsetXml(*original));
  auto viaBinary = LoadRecordset(Encode(original->Data()));
  ASSERT_EQ(viaBinary->RecordCount(), viaXml->RecordCount());
  // The XML result serves as the reference. Values are compared by row and column number straight
  // from the data, without moving either cursor.
  for (int r = 0; r < viaXml->RecordCount(); ++r) {
    for (int c = 0; c < viaXml->Fields().Count(); ++c) {
      EXPECT_EQ(viaBinary->Data().Value(r, c), viaXml->Data().Value(r, c)) << r << "," << c;
    }
  }
}

// Each case breaks one thing and expects a message that tells the user what was refused, with the
// column's name where there is one.
TEST(BinaryRecordset, RefusesWhatItCannotReadByName) {
  // Builds a recordset with one column followed by raw bytes in place of rows. The tail has to
  // supply its own row token, and because Finish still adds the ending, the tail is the only
  // irregular part.
  auto flat = [](ColumnSpec spec, const std::string& tail) {
    Builder b;
    b.AddColumn(std::move(spec));
    b.AddRaw(tail);
    return b.Finish();
  };
  // Built apart from the lambda because the byte order is chosen by the argument to Finish.
  Builder bigEndian;
  bigEndian.AddColumn({"Id"});
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"big-endian", bigEndian.Finish(1), "holds big-endian numbers"},
      {"chapter column", flat({"Kids", db::kChapter, 4, flag::kFixed | flag::kChapter}, ""),
       "a hierarchical recordset (column 'Kids' is a chapter)"},
      {"child rows", flat({"Id"}, U8(0x87) + U32(1) + U8(0x80) + U32(1)),
       "a hierarchical recordset (rows of a child recordset)"},
      {"unknown type", flat({"Err", 0x0A, 4}, ""), "column 'Err' of the type 10"},
      {"unknown token", flat({"Id"}, U8(0x09)), "the token 0x09 is not a row"},
      {"bytes after the end", flat({"Id"}, "") + "x", "1 more bytes follow the closing token"},
      {"odd UTF-16", flat({"N", db::kWstr, 10, 0}, U8(0x07) + U8(3) + "abc"),
       "a text value of 'N' has an odd number of bytes"},
      {"impossible date", flat({"D", db::kDbDate, 6, flag::kFixed}, U8(7) + DbDate(2023, 2, 29)),
       "a value of 'D' is not a date"},
      {"date beyond the year 9999", flat({"T", db::kDate, 8, flag::kFixed}, U8(7) + F64(3e6)),
       "a value of 'T' is not a date"},
      {"unsigned over range", flat({"U", db::kUi8, 8, flag::kFixed}, U8(7) + U64(~0ULL)),
       "a value of 'U' is out of range"},
      {"decimal over currency",
       flat({"M", db::kDecimal, 16, flag::kFixed, 28, 0}, U8(7) + Decimal(~0u, ~0ULL, 0, false)),
       "a value of 'M' is out of range"},
  };
  // Looks for the expected words anywhere in the message, so text around them may change. The
  // range cases lie just outside what the target types hold: 2^64-1 exceeds int64_t, and 2^96-1 at
  // scale 0 would have to become Currency. 2023 has no 29 February, and day 3000000 falls after 31
  // December 9999, which is day 2958465.
  for (const auto& c : cases) {
    EXPECT_NE(Message(c.bytes).find(c.message), std::string::npos)
        << c.name << ": " << Message(c.bytes);
  }
}

// Mixes plain, changed, deleted and inserted rows with fixed, variable, long and decimal columns,
// so that cuts and damage can land in many parts of the format. Loading it gives three rows, since
// the deleted one is dropped.
std::string EveryKindOfRow() {
  Builder b;
  b.AddColumn({"Id", db::kI4, 4, flag::kFixed});
  b.AddColumn({"Name", db::kWstr, 30, flag::kMayBeNull});
  b.AddColumn({"Notes", db::kStr, 1000, flag::kMayBeNull | flag::kLong});
  b.AddColumn({"Fee", db::kDecimal, 16, kFixedNullable, 18, 2});
  b.AddRow({U32(1), Utf16("Ann"), std::string("memo"), Decimal(0, 1250, 2, false)});
  b.AddChange({U32(2), std::nullopt, std::nullopt, std::nullopt},
              {std::nullopt, Utf16("Bo"), std::nullopt, std::nullopt}, {false, true, true, false});
  b.AddDelete({U32(3), Utf16("Cy"), std::nullopt, std::nullopt});
  b.AddInsert({U32(4), std::nullopt, std::string("x"), Decimal(0, 5, 0, true)});
  return b.Finish();
}

// Tries each proper prefix, from no bytes up to one byte short. Even the longest must be refused,
// because it lacks the closing token. The whole fixture is loaded first, so that the refusals can
// be put down to the cut.
TEST(BinaryRecordset, EveryTruncationRaisesTheLoadError) {
  const std::string whole = EveryKindOfRow();
  ASSERT_EQ(LoadRecordset(whole)->RecordCount(), 3);
  for (size_t n = 0; n < whole.size(); ++n) {
    // Calls the binary loader directly. LoadRecordset also takes XML, and a prefix too short to be
    // recognised should still be judged by the binary reader.
    EXPECT_THROW(LoadRecordsetBinary(whole.substr(0, n)), ERecordsetLoadError) << n;
  }
}

// The seed is fixed and the numbers are reduced with a plain remainder, so each run damages the
// same bytes and a failure can be repeated. Any exception other than ERecordsetLoadError escapes
// the loop and fails the test.
TEST(BinaryRecordset, RandomDamageLoadsWholeOrRaisesTheLoadError) {
  const std::string whole = EveryKindOfRow();
  std::mt19937 random(20240301);
  int loaded = 0, refused = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string damaged = whole;
    // Between one and four bytes are overwritten. Two hits may fall on the same place or write the
    // value already there, so a damaged copy can equal the original and load.
    const int hits = 1 + static_cast<int>(random() % 4);
    for (int h = 0; h < hits; ++h) {
      damaged[random() % damaged.size()] = static_cast<char>(random());
    }
    try {
      auto rs = LoadRecordsetBinary(damaged);
      // Damage may leave a recordset that loads with different contents. Reading each field of
      // each row checks that what was accepted can also be used.
      for (; !rs->Eof(); rs->MoveNext()) {
        for (int c = 0; c < rs->Fields().Count(); ++c) {
          (void)rs->Fields()[c].Value().VarType();
        }
      }
      ++loaded;
    } catch (const ERecordsetLoadError&) {
      ++refused;
    }
  }
  // Both outcomes must occur. If every copy were refused, or none were, the loop would be
  // exercising just one side of the promise.
  EXPECT_GT(refused, 0);
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace qb
