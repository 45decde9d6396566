/*
 * Checks small text helpers by their exact results: repairing line breaks, splitting at a colon,
 * trimming in place, searching a counted buffer, comparing unsigned numbers and cutting to 255
 * characters. The tests share no state.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/exception.h"

namespace qb {
namespace {

TEST(TextHelpers, FixCRLFText) {
  // Only an LF without a CR before it gains one, so repaired text passes through unchanged. A lone
  // CR stays.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\nb\r\nc", "a\r\nb\r\nc"}, {"\n", "\r\n"},   {"\n\n", "\r\n\r\n"},
      {"no breaks", "no breaks"},   {"a\rb", "a\rb"}, {"end\n", "end\r\n"},
      {"\r\n\r\n", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixCRLFText(c.in), c.out) << c.in;
  }
}

TEST(TextHelpers, TextAfterColon) {
  EXPECT_EQ(TextAfterColon("SOAP-ENV:Server"), "Server");
  // The first colon decides; later ones belong to the result.
  EXPECT_EQ(TextAfterColon("a:b:c"), "b:c");
  EXPECT_EQ(TextAfterColon("no colon"), "no colon");
  EXPECT_EQ(TextAfterColon("end:"), "");
}

TEST(TextHelpers, TrimPCharInPlace) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {" \t\r\nname \r\n", "name"}, {"", ""}, {" \t ", ""}, {"a b", "a b"}, {"\vx\v", "\vx\v"},
  };
  for (const auto& c : cases) {
    // Trimming writes into the text, so each literal is copied first; a new case has to fit in 32
    // bytes. Vertical tabs are not trimmed.
    char buf[32];
    std::strcpy(buf, c.in);
    EXPECT_EQ(TrimPChar(buf), static_cast<int>(std::strlen(c.out))) << c.in;
    EXPECT_STREQ(buf, c.out);
    std::string s = c.in;
    EXPECT_EQ(TrimPChar(s), static_cast<int>(std::strlen(c.out)));
    EXPECT_EQ(s, c.out);
  }
}

TEST(TextHelpers, BufCharPosLooksOnlyWithinLength) {
  const char buf[] = "ab\0cd";
  EXPECT_EQ(BufCharPos('a', buf, 5), 1);
  EXPECT_EQ(BufCharPos('d', buf, 5), 5);
  EXPECT_EQ(BufCharPos('d', buf, 4), 0);
  // The given length rules, not the zero: it is found like any other character, at position 3.
  EXPECT_EQ(BufCharPos('\0', buf, 5), 3);
  EXPECT_EQ(BufCharPos('a', buf, 0), 0);
}

TEST(TextHelpers, ShortStrAsPCharNeedsRoomForTheNul) {
  std::string s = "abc";
  EXPECT_STREQ(ShortStrAsPChar(s, 4), "abc");
  // The size has to include the terminator, so "abc" needs 4 and even empty text needs 1.
  EXPECT_THROW(ShortStrAsPChar(s, 3), ERangeError);
  std::string empty;
  EXPECT_STREQ(ShortStrAsPChar(empty, 1), "");
  EXPECT_THROW(ShortStrAsPChar(empty, 0), ERangeError);
}

TEST(TextHelpers, UnsignedComparisonAndVersions) {
  // As a signed number the first value would be -1 and sort below 1.
  EXPECT_EQ(CompareUnsigned(0xFFFFFFFFu, 1), 1);
  EXPECT_EQ(CompareUnsigned(1, 0x80000000u), -1);
  EXPECT_EQ(CompareUnsigned(7, 7), 0);
  // The first number fills the high 16 bits and the second the low 16, so 10 becomes 0xA.
  EXPECT_EQ(MakeVersion(6, 10), 0x6000A);
  EXPECT_EQ(CompareUnsigned(static_cast<uint32_t>(MakeVersion(0xFFFF, 0)),
                            static_cast<uint32_t>(MakeVersion(5, 82))),
            1);
}

TEST(TextHelpers, CutToShortStrCountsCharacters) {
  EXPECT_EQ(CutToShortStr(std::string(255, 'a')), std::string(255, 'a'));
  EXPECT_EQ(CutToShortStr(std::string(256, 'a')), std::string(255, 'a'));
  std::string wide;
  for (int i = 0; i < 300; ++i)
    wide += "€";
  // The euro sign is three bytes in UTF-8, so 255 characters are 765 bytes.
  EXPECT_EQ(CutToShortStr(wide).size(), 255u * 3);
}

}  // namespace
}  // namespace qb
