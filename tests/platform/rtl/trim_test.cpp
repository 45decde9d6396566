/*
 * Runs Trim over a table of inputs and expects inner blanks to stay.
 */
#include "platform/rtl/trim.h"

#include <gtest/gtest.h>

#include <string>

namespace qb {
namespace {

// The explicit length 3 keeps zero bytes in the input, where a plain literal would stop.
TEST(Trim, BlanksAndControlCharactersAtBothEnds) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"abc", "abc"},
      {"  a b  ", "a b"},
      {"\t12\r\n", "12"},
      {std::string("\x01x\x1f", 3), "x"},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // UTF-8 bytes are never trimmed
      {std::string("\0a\0", 3), "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace qb
