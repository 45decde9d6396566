/*
 * Checks that Windows-1252 bytes and UTF-8 text convert both ways, with characters outside the
 * code page becoming question marks.
 */
#include "core/windows_1252.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(Windows1252RoundTripTest, Windows1252BothWays) {
  EXPECT_EQ(Win1252ToUtf8("Caf\xE9 \x80 \x93x\x94"), "Café € “x”");
  EXPECT_EQ(Utf8ToWin1252("Café € “x”"), "Caf\xE9 \x80 \x93x\x94");
  EXPECT_EQ(Utf8ToWin1252("日本"), "??");
  EXPECT_EQ(Win1252ToUtf8(Utf8ToWin1252(Win1252ToUtf8("\x81\x8D"))), Win1252ToUtf8("\x81\x8D"));
}

}  // namespace
}  // namespace qb
