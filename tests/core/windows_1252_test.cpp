/*
 * Checks conversions between Windows-1252 and Unicode, for single characters and whole texts.
 */
#include "core/windows_1252.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(Windows1252, EveryByteRoundTrips) {
  // Unassigned bytes such as 0x81 must also map to something that maps back.
  for (int b = 0; b < 256; ++b) {
    const char16_t ch = Win1252ToUnicode(static_cast<unsigned char>(b));
    EXPECT_EQ(UnicodeToWin1252(ch), b) << b;
  }
  EXPECT_EQ(Win1252ToUnicode(0x80), u'€');
  EXPECT_EQ(Win1252ToUnicode(0x95), u'•');
  EXPECT_EQ(Win1252ToUnicode(0xE9), u'é');
}

TEST(Windows1252, TextConversions) {
  EXPECT_EQ(Win1252ToUtf8("caf\xE9 \x80 5 \x93ok\x94"), "café € 5 “ok”");
  EXPECT_EQ(Utf8ToWin1252("café € 5 “ok”"), "caf\xE9 \x80 5 \x93ok\x94");
  // The emoji is four bytes but gives one question mark.
  EXPECT_EQ(Utf8ToWin1252("Ωmega 😀"), "?mega ?");
  EXPECT_EQ(UnicodeToWin1252(U'Ω'), -1);
}

}  // namespace
}  // namespace qb
