/*
 * Opens recordsets from JSON text and checks what a reader of them sees: finding fields, moving
 * forward to the end, and turning cells into variants. Open passes the text through the parser and
 * hands the resulting record to the recordset, which checks the field definitions and loads the
 * first row at once. Later rows are loaded, and checked, only when Next reaches them. Cell and
 * CellError cut this down to one field and one row, so that tables can cover many type and value
 * pairs.
 */
#include "core/json_recordset.h"

#include <gtest/gtest.h>

#include <string>

#include "core/char_buffers.h"
#include "core/day_numbers.h"
#include "core/json_parser.h"

namespace qb {
namespace {

// The cast raises EInvalidCast when the text is not an object, as with "[]", so such a text fails
// before any recordset exists.
std::unique_ptr<TJSONRecordset> Open(const std::string& text) {
  return std::make_unique<TJSONRecordset>(JSONRecordCast(ParseJSON(Utf8ToWide(text))));
}

// One field of the given type and one row holding the cell text.
Variant Cell(int varType, const std::string& cell) {
  const auto rs =
      Open(R"({"FieldDefs": [{"FieldName": "F", "VarType": )" + std::to_string(varType) +
           R"(, "DefinedSize": 8}], "Rows": [[)" + cell + "]]}");
  // Row 0 is already loaded, so no Next is needed. The variant is returned by value and outlives
  // the recordset.
  return rs->Fields().GetField(0)->GetAsVariant();
}

std::string CellError(int varType, const std::string& cell) {
  try {
    Cell(varType, cell);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

std::string OpenError(const std::string& text) {
  try {
    Open(text);
  } catch (const EInvalidCast&) {
    return "invalid cast";
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

// Raw currency units are ten-thousandths, so cents are multiplied by 100: 1050 cents become raw
// 105000, which is 10.50.
Currency Money(int64_t cents) {
  return Currency::FromRaw(cents * 100);
}

// Next at the end does nothing: Eof stays true and RecNo stays 0.
TEST(JSONRecordset, EmptyRecordsetIsAtEofAtOnce) {
  const auto rs = Open(R"({"FieldDefs": [], "Rows": []})");
  EXPECT_EQ(rs->Fields().Count(), 0);
  EXPECT_TRUE(rs->Eof());
  rs->Next();
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(rs->RecNo(), 0);
}

TEST(JSONRecordset, RowsForwardToEof) {
  const auto rs = Open(
      R"({"FieldDefs": [{"FieldName": "ChildID", "VarType": 3, "DefinedSize": 4},
                        {"FieldName": "Fee", "VarType": 6, "DefinedSize": 8}],
          "Rows": [[12, 10.5], [13, null]]})");
  ASSERT_EQ(rs->Fields().Count(), 2);
  TJSONField* id = rs->Fields().GetField(0);
  // Names are matched without regard to case. The field pointers are fetched once and stay in use,
  // as Next changes the values behind them.
  TJSONField* fee = rs->Fields().FindField(u"fee");
  ASSERT_NE(fee, nullptr);
  EXPECT_EQ(fee, rs->Fields().GetField(1));
  EXPECT_EQ(rs->Fields().FindField(u"CHILDID"), id);
  EXPECT_EQ(rs->Fields().FindField(u"Parent"), nullptr);
  EXPECT_EQ(id->GetFieldName(), u"ChildID");
  EXPECT_EQ(id->VarType(), 3);
  EXPECT_EQ(fee->DefinedSize(), 8);

  EXPECT_FALSE(rs->Eof());
  EXPECT_EQ(id->GetAsVariant(), Variant(int32_t{12}));
  EXPECT_EQ(fee->GetAsVariant(), Variant(Money(1050)));
  rs->Next();
  EXPECT_FALSE(rs->Eof());
  EXPECT_EQ(rs->RecNo(), 1);
  EXPECT_EQ(id->GetAsVariant(), Variant(int32_t{13}));
  // A null cell must replace the 10.5 of the row before.
  EXPECT_TRUE(fee->GetAsVariant().IsNull());
  rs->Next();
  EXPECT_TRUE(rs->Eof());
  // The last row's cells stay loaded.
  EXPECT_EQ(id->GetAsVariant(), Variant(int32_t{13}));
}

// Whole numbers are cut to the width of the type. Type 2 keeps 16 signed bits, so 70000 gives
// 70000 - 65536 = 4464 and 40000 gives -25536; type 17 keeps 8 bits, so 300 gives 44. Type 6 is
// rounded to cents and also takes a quoted number. Type 7 needs a number long enough to be parsed
// as a Double, hence the zeros in 42068.500000.
TEST(JSONRecordset, CellsByVarType) {
  struct TCase {
    int varType;
    const char* cell;
    Variant expected;
  };
  const TCase cases[] = {
      {2, "70000", Variant(int32_t{4464})},
      {2, "40000", Variant(int32_t{-25536})},
      {2, "-1", Variant(int32_t{-1})},
      {3, "-214748364", Variant(int32_t{-214748364})},
      {4, "2.25", Variant(2.25)},
      {4, "3", Variant(3.0)},
      {5, "3.14159265", Variant(3.14159265)},
      {5, "0.5", Variant(0.5)},
      {5, "-7", Variant(-7.0)},
      {6, "10.005", Variant(Money(1001))},
      {6, "-10.005", Variant(Money(-1001))},
      {6, R"("12.30")", Variant(Money(1230))},
      {6, "7", Variant(Money(700))},
      {6, "1234.5678901", Variant(Money(123457))},
      {7, "42068.500000", Variant::Date(EncodeDayNo(2015, 3, 5) + 0.5)},
      {7, "42068.5000049", Variant::Date(42068.5)},
      {11, "true", Variant(true)},
      {11, "FALSE", Variant(false)},
      {17, "300", Variant(int32_t{44})},
      {202, R"("Smith, \"Jo\"")", Variant(std::string("Smith, \"Jo\""))},
      {202, "null", Variant::Null()},
      {65539, "5", Variant(int32_t{5})},  // the low 16 bits: 3
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.varType) + " " + c.cell);
    EXPECT_EQ(Cell(c.varType, c.cell), c.expected);
  }
}

// The parsed kind decides, not the value. 42068.5 is refused as a date because its short text
// makes it a Single, and 3.14159265 is too long for type 4. The last amount is a valid number, but
// its raw value of about 9.99e18 exceeds a 64-bit integer.
TEST(JSONRecordset, UnsuitableCellsAndTypes) {
  EXPECT_EQ(CellError(11, "1"), "JSONValue class TJSONInteger not suitable for VarType 11");
  EXPECT_EQ(CellError(7, "42068.5"), "JSONValue class TJSONSingle not suitable for VarType 7");
  EXPECT_EQ(CellError(3, "1.5"), "JSONValue class TJSONSingle not suitable for VarType 3");
  EXPECT_EQ(CellError(4, "3.14159265"), "JSONValue class TJSONDouble not suitable for VarType 4");
  EXPECT_EQ(CellError(202, "5"), "JSONValue class TJSONInteger not suitable for VarType 202");
  EXPECT_EQ(CellError(3, "[1]"), "JSONValue class TJSONArray not suitable for VarType 3");
  EXPECT_EQ(CellError(8, "5"), "Variant type 8 in FieldDef not supported");
  EXPECT_EQ(CellError(6, R"("12,30")"), "'12,30' is not a valid floating point value");
  EXPECT_EQ(CellError(6, "999999999999999"), "Range check error");
}

// Definitions are checked even when there are no rows. A field name of 31 characters is refused
// here, whereas the parser silently cuts member names to 30.
TEST(JSONRecordset, MalformedLayouts) {
  const std::string def = R"({"FieldName": "A", "VarType": 3, "DefinedSize": 4})";
  struct TCase {
    std::string text;
    const char* error;
  };
  const TCase cases[] = {
      {R"({"Rows": []})", "Member \"FieldDefs\" missing in the JSON recordset."},
      {R"({"FieldDefs": []})", "Member \"Rows\" missing in the JSON recordset."},
      {R"({"FieldDefs": {}, "Rows": []})", "invalid cast"},
      {R"({"FieldDefs": [], "Rows": {}})", "invalid cast"},
      {R"({"FieldDefs": [3], "Rows": []})", "invalid cast"},
      {R"({"FieldDefs": [{"FieldName": "A", "DefinedSize": 4}], "Rows": []})",
       "Member \"VarType\" missing in the JSON recordset."},
      {R"({"FieldDefs": [{"FieldName": 1, "VarType": 3, "DefinedSize": 4}], "Rows": []})",
       "invalid cast"},
      {R"({"FieldDefs": [{"FieldName": "A", "VarType": "3", "DefinedSize": 4}], "Rows": []})",
       "invalid cast"},
      {"{\"FieldDefs\": [" + def + "], \"Rows\": [5]}", "invalid cast"},
      {"{\"FieldDefs\": [" + def + ", " + def + "], \"Rows\": [[1]]}",
       "Row 0 has 1 cells for 2 fields."},
      {R"({"FieldDefs": [{"FieldName": "abcdefghijklmnopqrstuvwxyz01234", "VarType": 3,
           "DefinedSize": 4}], "Rows": []})",
       "Field name \"abcdefghijklmnopqrstuvwxyz01234\" too long."},
      {"[]", "invalid cast"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(OpenError(c.text), c.error) << c.text;
  }
  // A bad row further down fails when it is reached.
  const auto rs = Open("{\"FieldDefs\": [" + def + "], \"Rows\": [[1], []]}");
  EXPECT_THROW(rs->Next(), Exception);
}

TEST(JSONRecordset, RoundToCents) {
  struct TCase {
    double value;
    int64_t cents;
  };
  const TCase cases[] = {{0.125, 13},     {-0.125, -13},     {0.12499, 12},
                         {12.3, 1230},    {-0.004, 0},       {0, 0},
                         {10.005f, 1001}, {-10.005f, -1001}, {1e12, 100000000000000}};
  for (const TCase& c : cases) {
    EXPECT_EQ(RoundToCents(c.value), Money(c.cents)) << c.value;
  }
  // In raw units this would be 1e19, beyond the 64-bit limit of about 9.22e18.
  EXPECT_THROW(RoundToCents(1e15), ERangeError);
  // NaN compares false with every limit, so it needs its own row of evidence beside the value that
  // is too large.
  EXPECT_THROW(RoundToCents(std::nan("")), ERangeError);
}

}  // namespace
}  // namespace qb
