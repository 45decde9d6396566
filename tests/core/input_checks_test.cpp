/*
 * Runs tables of texts through the checks for customer numbers, card numbers, email addresses and
 * amounts of money, printing the text of a failing row. The parsers that fill an output argument
 * are also held to a rule about it: the email check writes its message on refusal and the money
 * parser its value on success, leaving the argument alone otherwise. The email list splitter is
 * checked for order, trimming and length.
 */
#include "core/input_checks.h"

#include <gtest/gtest.h>

#include "core/short_string_list.h"

namespace qb {
namespace {

TEST(InputChecks, CustomerReferenceNumbers) {
  // Valid numbers have nine digits and one capital letter. The row with [ guards the upper end of
  // the letter range, as that character follows Z in ASCII.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"123456789A", true},   {"000000000Z", true},  {"123456789a", false}, {"12345678A", false},
      {"123456789AB", false}, {"12345678XA", false}, {"", false},           {" 23456789A", false},
      {"123456789[", false},  {"1234567890", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidCRN(c.text), c.valid) << c.text;
  }
}

TEST(InputChecks, CardNumbers) {
  // Empty text passes, so a caller that needs a number must check for that itself. Lengths of 14
  // and 19 digits pass and 13 fails; spaces are not skipped.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"1234567890123", false},
      {"12345678901234", true},
      {"1234567890123456789", true},
      {"1234 5678 9012 3456", false},
      {"1234567890123X", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCardNumberText(c.text), c.valid) << c.text;
  }
}

TEST(InputChecks, EmailAddresses) {
  const std::string atMsg = "Email address must contain an @ symbol";
  const std::string dotMsg = "Domain part of address must include a dot.";
  // An @ in first place counts as missing, and a dot directly after the @ does not count as the
  // domain's dot. The ë row shows that a two-byte UTF-8 character is reported whole.
  const struct {
    const char* address;
    std::string msg;  // empty: accepted
  } cases[] = {
      {"jo.smith-2_x@mail-1.example.com.au", ""},
      {"a@b.c", ""},
      {"", atMsg},
      {"no-at-sign.com.au", atMsg},
      {"@example.com", atMsg},
      {"jo@examplecom", dotMsg},
      {"jo@.example.com", dotMsg},
      {"jo smith@example.com", "Name part cannot contain \" \" character"},
      {"jo+tag@example.com", "Name part cannot contain \"+\" character"},
      {"zoë@example.com", "Name part cannot contain \"ë\" character"},
      {"jo@exa mple.com", "Domain part cannot contain \" \" character."},
      {"jo@example.com@other", "Domain part cannot contain \"@\" character."},
      {"jo@example.com.", "Email address cannot end with a dot."},
  };
  for (const auto& c : cases) {
    std::string msg = "untouched";
    const bool ok = CheckEmailAddress(c.address, msg);
    EXPECT_EQ(ok, c.msg.empty()) << c.address;
    EXPECT_EQ(msg, c.msg.empty() ? "untouched" : c.msg) << c.address;
  }
}

TEST(InputChecks, SplitEmailListKeepsOrderAndDropsEmptyParts) {
  auto list = SplitEmailList(" b@x.com ; a@y.com,,  ; c@z.com.au ,");
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->GetString(0), "b@x.com");
  EXPECT_EQ(list->GetString(1), "a@y.com");
  EXPECT_EQ(list->GetString(2), "c@z.com.au");

  EXPECT_EQ(SplitEmailList("")->Count(), 0);
  EXPECT_EQ(SplitEmailList(" ; , ")->Count(), 0);

  // The long entry is cut to its first 255 characters without an error, losing its @x.com, while
  // the entry after it stays intact.
  auto longOne = SplitEmailList(std::string(300, 'a') + "@x.com;b@y.com");
  ASSERT_EQ(longOne->Count(), 2);
  EXPECT_EQ(longOne->GetString(0), std::string(255, 'a'));
}

TEST(InputChecks, MoneyTexts) {
  // Parentheses or a minus sign negate, and the dollar sign may stand inside or outside the
  // parentheses. Thousands separators are refused: "12.50" gives 125000, but "$1,000" fails.
  const struct {
    const char* text;
    bool ok;
    int64_t raw;  // amount x 10,000
  } cases[] = {
      {"12.50", true, 125000},
      {"  $7  ", true, 70000},
      {"$ 7", true, 70000},
      {"(12.50)", true, -125000},
      {"($12.50)", true, -125000},
      {"$(3)", true, -30000},
      {"-5", true, -50000},
      {"0", true, 0},
      {"$1,000", false, 0},
      {"(12.50", false, 0},
      {"12.50)", false, 0},
      {"$$5", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
  };
  for (const auto& c : cases) {
    // No accepted row has the raw value -1, so finding it afterwards proves that a refused text
    // left the value alone.
    Currency value = Currency::FromRaw(-1);
    EXPECT_EQ(TryParseMoney(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value.Raw(), c.ok ? c.raw : -1) << c.text;
  }
}

}  // namespace
}  // namespace qb
