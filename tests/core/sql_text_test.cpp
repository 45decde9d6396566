/*
 * Checks how values become SQL text: quoted literals, boolean words, short strings and
 * comma-joined lists. Each case compares with exact text, and the tests share no state.
 */
#include "core/sql_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace qb {
namespace {

TEST(SqlText, QuotedStrAndQuotedStrOrNull) {
  // The expected text is for QuotedStrOrNull. The two functions differ on empty input alone: Null
  // against a pair of quotes.
  const struct {
    const char* text;
    const char* sql;
  } cases[] = {
      {"", "Null"},
      {"Smith", "'Smith'"},
      {"O'Brien", "'O''Brien'"},
      {"'", "''''"},
      {"''x''", "'''''x'''''"},
      {" ", "' '"},
      {"Zoë Ñúñez", "'Zoë Ñúñez'"},
      {"x'); DROP TABLE Parents; --", "'x''); DROP TABLE Parents; --'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuotedStrOrNull(c.text), c.sql) << c.text;
    if (*c.text != '\0') {
      EXPECT_EQ(QuotedStr(c.text), c.sql) << c.text;
    }
  }
  EXPECT_EQ(QuotedStr(""), "''");
}

TEST(SqlText, BooleanText) {
  EXPECT_EQ(BooleanText(true), "True");
  EXPECT_EQ(BooleanText(false), "False");
}

TEST(SqlText, VariantToShortStr) {
  EXPECT_EQ(VariantToShortStr(Variant::Null()), "");
  EXPECT_EQ(VariantToShortStr(Variant()), "");
  EXPECT_EQ(VariantToShortStr(Variant(42)), "42");
  EXPECT_EQ(VariantToShortStr(Variant(true)), "True");
  EXPECT_EQ(VariantToShortStr(Variant("Zoë")), "Zoë");
  std::string longText;
  // Each é is two bytes in UTF-8, so 255 characters make 510 bytes; the limit counts characters.
  for (int i = 0; i < 300; ++i)
    longText += "é";
  EXPECT_EQ(VariantToShortStr(Variant(longText)), longText.substr(0, 255 * 2));
}

TEST(SqlText, StringsToCommaText) {
  EXPECT_EQ(StringsToCommaText(std::vector<std::string>{}), "");
  EXPECT_EQ(StringsToCommaText(std::vector<std::string>{"A = 1"}), "A = 1");
  EXPECT_EQ(StringsToCommaText(std::vector<std::string>{"A = 1", "", "B = 'x'"}),
            "A = 1, , B = 'x'");
  const std::vector<std::string> longItems{std::string(300, 'x'), "y"};
  // The limit holds for each item, not for the joined text, which is 258 characters here.
  EXPECT_EQ(StringsToCommaText(longItems), std::string(255, 'x') + ", y");
}

}  // namespace
}  // namespace qb
