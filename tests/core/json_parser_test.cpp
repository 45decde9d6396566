/*
 * Feeds short UTF-8 texts to the JSON parser and checks either the tree of values that comes back
 * or the message of the exception raised. Texts pass through W into UTF-16 and on to ParseJSON,
 * while names and written text come back through U for comparison with plain literals. Children
 * are looked at through raw pointers taken from the root, so the tests hold the root for as long
 * as they use them. The two tests at the end leave the parser aside and exercise the token list
 * and the float formatting directly.
 */
#include "core/json_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "core/char_buffers.h"
#include "core/json_value.h"

namespace qb {
namespace {

std::u16string W(std::string_view s) {
  return Utf8ToWide(s);
}
std::string U(std::u16string_view s) {
  return WideToUtf8(s);
}

std::unique_ptr<TJSONValue> Parse(std::string_view text) {
  return ParseJSON(W(text));
}

// Turns a failed parse into its message so that error cases can be listed as plain tables. A text
// that parses after all gives "no error", which then shows up as an ordinary mismatch.
std::string ParseError(std::string_view text) {
  try {
    Parse(text);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

TEST(JSONParser, RecordWithArrayAndWriteBack) {
  // Offsets count from 0 over this raw literal. The \n in it is a backslash and an "n", so the
  // parser has to unescape it.
  const std::string text = R"({"a": 1, "b": [true, null, "x\ny"]})";
  const auto root = Parse(text);
  ASSERT_NE(root, nullptr);
  // The kind is asserted before the static_cast, which checks nothing itself; a wrong kind must
  // end the test here.
  ASSERT_EQ(root->Kind(), TJSONKind::Record);
  const auto* record = static_cast<const TJSONRecord*>(root.get());
  EXPECT_EQ(root->Name(), u"Offset0");
  EXPECT_EQ(root->Parent(), nullptr);
  ASSERT_EQ(record->GetCount(), 2);

  const TJSONValue* a = record->FindField(u"a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Kind(), TJSONKind::Integer);
  EXPECT_EQ(static_cast<const TJSONInteger*>(a)->GetValue(), 1);
  EXPECT_EQ(a->Parent(), root.get());

  const TJSONValue* b = record->FindField(u"b");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Kind(), TJSONKind::Array);
  const auto* array = static_cast<const TJSONArray*>(b);
  ASSERT_EQ(array->GetCount(), 3);
  EXPECT_EQ(array->GetItem(0)->Kind(), TJSONKind::Boolean);
  EXPECT_TRUE(static_cast<const TJSONBoolean*>(array->GetItem(0))->GetValue());
  // A true boolean has two readings: GetValue gives true, GetOleValue gives -1 and not 1.
  EXPECT_EQ(static_cast<const TJSONBoolean*>(array->GetItem(0))->GetOleValue(), -1);
  EXPECT_EQ(array->GetItem(1)->Kind(), TJSONKind::Null);
  ASSERT_EQ(array->GetItem(2)->Kind(), TJSONKind::String);
  EXPECT_EQ(static_cast<const TJSONString*>(array->GetItem(2))->GetValue(), u"x\ny");
  // Items are named after their offsets; a string's offset is its first
  // character after the quote.
  EXPECT_EQ(U(array->GetItem(0)->Name()), "Offset" + std::to_string(text.find("true")));
  EXPECT_EQ(U(array->GetItem(1)->Name()), "Offset" + std::to_string(text.find("null")));
  // The opening quote is at offset 27 and the "x" at 28, so the name is "Offset28". "true" and
  // "null" count from their first letter, 15 and 21.
  EXPECT_EQ(U(array->GetItem(2)->Name()), "Offset" + std::to_string(text.find("x\\n")));
  EXPECT_THROW(array->GetItem(3), EListError);
  EXPECT_EQ(record->FindField(u"c"), nullptr);

  // The writer has its own fixed spacing, with a blank inside each bracket, and does not repeat
  // the spacing of the input. The line break is escaped again.
  EXPECT_EQ(U(root->ToText()), R"({ "a": 1, "b": [ true, null, "x\ny" ] })");
}

// The kind depends on the text as well as on the value. "12345.67" becomes a Single, but
// "42068.500000" becomes a Double although a float could hold it, because its text is longer.
// Whole numbers become Integer up to 2147483647; "-2147483648" is already a Double, though it
// would fit 32 bits.
TEST(JSONParser, NumberKinds) {
  struct TCase {
    const char* text;
    TJSONKind kind;
    double value;
  };
  const TCase cases[] = {
      {"3.5", TJSONKind::Single, 3.5},
      {"3.14159265", TJSONKind::Double, 3.14159265},
      {"12345.67", TJSONKind::Single, 12345.67f},
      {"2147483647", TJSONKind::Integer, 2147483647},
      {"2147483648", TJSONKind::Double, 2147483648.0},
      {"1000000000", TJSONKind::Integer, 1000000000},
      {"12345678901", TJSONKind::Double, 12345678901.0},
      {"-5", TJSONKind::Integer, -5},
      {"-214748364", TJSONKind::Integer, -214748364},
      {"-2147483648", TJSONKind::Double, -2147483648.0},
      {"0", TJSONKind::Integer, 0},
      {"-0.25", TJSONKind::Single, -0.25},
      {"42068.500000", TJSONKind::Double, 42068.5},
      {"123456789012345", TJSONKind::Double, 123456789012345.0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The number is wrapped in an array because a bare number yields no tree at all.
    const auto root = Parse(std::string("[") + c.text + "]");
    ASSERT_NE(root, nullptr);
    const TJSONValue* v = static_cast<const TJSONArray*>(root.get())->GetItem(0);
    ASSERT_EQ(v->Kind(), c.kind);
    switch (c.kind) {
      case TJSONKind::Integer:
        EXPECT_EQ(static_cast<const TJSONInteger*>(v)->GetValue(), c.value);
        break;
      case TJSONKind::Single:
        // The table holds doubles, so the expected value is narrowed to float first; otherwise a
        // value that is not exact in binary could differ in its last digits.
        EXPECT_EQ(static_cast<const TJSONSingle*>(v)->GetValue(), static_cast<float>(c.value));
        break;
      default:
        EXPECT_EQ(static_cast<const TJSONDouble*>(v)->GetValue(), c.value);
    }
  }
  // This number has 16 digits; the last table row, with 15, is the longest that is accepted.
  EXPECT_EQ(ParseError("[1234567890123456]"),
            "Sorry. Only numbers containing 15 characters or less are supported");
  // Texts built only of number characters that still form no number fail in the conversion, with
  // EConvertError.
  EXPECT_THROW(Parse("[-]"), EConvertError);
  EXPECT_THROW(Parse("[1.2.3]"), EConvertError);
}

// The words true, false and null are recognised in any mix of case, but only without quotes:
// "TRUE" in quotes stays a string.
TEST(JSONParser, WordsAndStrings) {
  const auto root = Parse(R"(["TRUE", TRUE, False, NULL, "", "a\"b\\c\r"])");
  const auto* array = static_cast<const TJSONArray*>(root.get());
  ASSERT_EQ(array->GetCount(), 6);
  EXPECT_EQ(array->GetItem(0)->Kind(), TJSONKind::String);
  EXPECT_EQ(array->GetItem(1)->Kind(), TJSONKind::Boolean);
  EXPECT_TRUE(static_cast<const TJSONBoolean*>(array->GetItem(1))->GetValue());
  EXPECT_FALSE(static_cast<const TJSONBoolean*>(array->GetItem(2))->GetValue());
  EXPECT_EQ(array->GetItem(3)->Kind(), TJSONKind::Null);
  EXPECT_EQ(static_cast<const TJSONString*>(array->GetItem(4))->GetValue(), u"");
  EXPECT_EQ(static_cast<const TJSONString*>(array->GetItem(5))->GetValue(), u"a\"b\\c\r");
  // Writing escapes what reading unescapes.
  const auto again = ParseJSON(root->ToText());
  EXPECT_EQ(again->ToText(), root->ToText());
  // Equal texts alone would not notice a character lost in both writings, so the value read back
  // is compared too.
  EXPECT_EQ(static_cast<const TJSONString*>(static_cast<const TJSONArray*>(again.get())->GetItem(5))
                ->GetValue(),
            u"a\"b\\c\r");
}

// The reported offset is that of the character the parser stumbles on. In ["a\tb"] the backslash
// is at 3 and the refused "t" at 4, as \t is not an accepted escape. For an unterminated string it
// is the first character after the quote. Numbers take no exponent, so "1e5" fails at the "e",
// offset 2.
TEST(JSONParser, TokenErrors) {
  struct TCase {
    const char* text;
    const char* message;
  };
  const TCase cases[] = {
      {"[truth]", "Unquoted character found at offset 1"},
      {R"(["a\tb"])", "Illegal character after escape at offset 4"},
      {R"({:1})", "Field separator at offset 1 not preceded by a string."},
      {R"({1:1})", "Field separator at offset 2 not preceded by a string."},
      {R"(["abc)", "Unterminated string at offset 2"},
      {"[1, #]", "Character \"#\" at offset 4 not expected."},
      {"[1e5]", "Unquoted character found at offset 2"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ParseError(c.text), c.message) << c.text;
  }
}

// These texts have valid tokens in a wrong order. A closing bracket must match the innermost open
// one, and a missing one is reported without an offset. In ["a": 1] the offset 6 is that of the
// value, not of the name or the colon. In {"a":"b":1} the "b" is already the value of "a", so it
// cannot serve as a name for the second colon.
TEST(JSONParser, NestingAndSeparatorErrors) {
  struct TCase {
    const char* text;
    const char* message;
  };
  const TCase cases[] = {
      {R"({"a": 1)", "Missing \"}\" at the end of the text."},
      {"[[1, 2]", "Missing \"]\" at the end of the text."},
      {R"({"a": 1])", "Unexpected \"]\" at offset 7."},
      {"[1]]", "Unexpected text after the end at offset 3."},
      {"[1] [2]", "Unexpected text after the end at offset 4."},
      {"[1,]", "Unexpected \"]\" at offset 3."},
      {"[,1]", "Unexpected \",\" at offset 1."},
      {"[1,,2]", "Unexpected \",\" at offset 3."},
      {"[1 2]", "Missing comma before offset 3."},
      {"{1}", "Member without a name at offset 1."},
      {R"(["a": 1])", "Member name inside an array at offset 6."},
      {R"({"a":})", "Field separator at offset 4 not followed by a value."},
      {R"({"a":)", "Field separator at offset 4 not followed by a value."},
      {R"({"a":"b":1})", "Field separator at offset 8 not preceded by a string."},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ParseError(c.text), c.message) << c.text;
  }
  // The bracket at offset 1000 is the 1001st and the first one refused; exactly 1000 levels still
  // parse.
  const std::string deep = std::string(1001, '[') + std::string(1001, ']');
  EXPECT_EQ(ParseError(deep), "Nesting deeper than 1000 levels at offset 1000.");
  const std::string allowed = std::string(1000, '[') + std::string(1000, ']');
  EXPECT_NE(Parse(allowed), nullptr);
}

// Text without an object or array gives a null pointer and no exception, even when it holds a
// valid string or number, so callers have to test the result before using it.
TEST(JSONParser, NoContainerGivesNull) {
  EXPECT_EQ(Parse(""), nullptr);
  EXPECT_EQ(Parse("  \r\n"), nullptr);
  EXPECT_EQ(Parse(R"("text")"), nullptr);
  EXPECT_EQ(Parse("12"), nullptr);
  const auto empty = Parse("{}");
  ASSERT_NE(empty, nullptr);
  // An empty record is written with the blank after the opening brace and the one before the
  // closing brace, hence two.
  EXPECT_EQ(U(empty->ToText()), "{  }");
}

// FindField cuts the name it is given to 30 characters as well, so the full 31-character name and
// a different one with the same first 30 both find the member. A name of 29 characters does not,
// so this is no prefix search.
TEST(JSONParser, LongNamesAreCutTo30) {
  const std::string name31 = "abcdefghijklmnopqrstuvwxyz01234";
  const auto root = Parse("{\"" + name31 + "\": 7}");
  const auto* record = static_cast<const TJSONRecord*>(root.get());
  EXPECT_EQ(U(record->GetMember(0)->Name()), name31.substr(0, 30));
  EXPECT_NE(record->FindField(W(name31)), nullptr);
  EXPECT_NE(record->FindField(W(name31.substr(0, 30) + "zzz")), nullptr);
  EXPECT_EQ(record->FindField(W(name31.substr(0, 29))), nullptr);
}

TEST(JSONParser, ManyNamedMembersAcrossTokenBlocks) {
  // More tokens than several blocks hold, most of them deleted by naming.
  std::string text = "{";
  for (int i = 0; i < 700; ++i) {
    text += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": [" + std::to_string(i) + "]";
  }
  text += "}";
  const auto root = Parse(text);
  const auto* record = static_cast<const TJSONRecord*>(root.get());
  ASSERT_EQ(record->GetCount(), 700);
  // A step of 99 samples members 0, 99 and so on up to 693, spread over the whole list.
  for (int i = 0; i < 700; i += 99) {
    const TJSONValue* m = record->GetMember(i);
    EXPECT_EQ(U(m->Name()), "m" + std::to_string(i));
    EXPECT_EQ(
        static_cast<const TJSONInteger*>(static_cast<const TJSONArray*>(m)->GetItem(0))->GetValue(),
        i);
  }
  EXPECT_EQ(ParseJSON(root->ToText())->ToText(), root->ToText());
}

TEST(JSONElementsList, KeepsTokenOrderAcrossDeletesAndReuse) {
  TJSONElementsList list;
  for (int i = 0; i < 500; ++i) {
    TJSONElement e;
    e.Offset = i;
    list.Append(e);
  }
  // The higher index goes first, so that the second deletion does not move the first. Afterwards
  // indexes 10 to 298 lie one below their offset and those from 299 on lie two below: index 298
  // holds 299 and index 299 holds 301.
  list.Delete(300);
  list.Delete(10);
  EXPECT_EQ(list.Count(), 498);
  EXPECT_EQ(list.Get(10).Offset, 11);
  EXPECT_EQ(list.Get(298).Offset, 299);
  TJSONElement e;
  e.Offset = 9999;
  // Append returns the position in list order. Even if an element takes over a deleted one's
  // place, it must come last and leave index 299 unchanged.
  EXPECT_EQ(list.Append(e), 498);
  EXPECT_EQ(list.Get(498).Offset, 9999);
  EXPECT_EQ(list.Get(299).Offset, 301);
  e.Offset = 8888;
  list.Append(e);
  EXPECT_EQ(list.Get(299).Offset, 301);
  EXPECT_EQ(list.Get(499).Offset, 8888);
  EXPECT_THROW(list.Get(500), EListError);
  EXPECT_THROW(list.Get(-1), EListError);
}

// The precision only selects the class here: 7 means TJSONSingle, anything else TJSONDouble. Seven
// digits turn 12345678 into 1.234568E7, while 1234567 still fits. Small values switch to an
// exponent between 0.0001 and 0.00001.
TEST(JSONValues, FloatTexts) {
  struct TCase {
    double value;
    int precision;
    const char* text;
  };
  const TCase cases[] = {
      {3.5, 7, "3.5"},
      {0.1f, 7, "0.1"},
      {-2.5, 7, "-2.5"},
      {1234567, 7, "1234567"},
      {12345678, 7, "1.234568E7"},
      {1.5e20, 10, "1.5E20"},
      {0.0001, 10, "0.0001"},
      {0.00001, 10, "1E-5"},
      {3.14159265, 10, "3.14159265"},
      {0, 7, "0"},
      {100, 7, "100"},
      {42068.5, 10, "42068.5"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(U(c.precision == 7 ? TJSONSingle(static_cast<float>(c.value)).ToText()
                                 : TJSONDouble(c.value).ToText()),
              c.text)
        << c.value;
  }
  // The nearest float to 10.005 is about 10.00500011; rounding to seven digits hides the excess.
  EXPECT_EQ(U(TJSONSingle(10.005f).ToText()), "10.005");
  EXPECT_EQ(U(TJSONDouble(1.0 / 3).ToText()), "0.3333333333");
}

}  // namespace
}  // namespace qb
