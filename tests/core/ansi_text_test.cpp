/*
 * Checks conversion between Windows-1252 bytes and UTF-8, including characters the code page lacks
 * and two bytes it leaves undefined.
 */
#include "core/ansi_text.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(AnsiTextTest, Windows1252BothWays) {
  EXPECT_EQ(AnsiToUtf8("Caf\xE9 \x80 \x93x\x94"), "Café € “x”");
  EXPECT_EQ(Utf8ToAnsi("Café € “x”"), "Caf\xE9 \x80 \x93x\x94");
  EXPECT_EQ(Utf8ToAnsi("日本"), "??");
  EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(AnsiToUtf8("\x81\x8D"))), AnsiToUtf8("\x81\x8D"));
}

}  // namespace
}  // namespace qb
