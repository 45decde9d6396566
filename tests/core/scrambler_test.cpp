/*
 * Scrambles byte strings and reads them back, with the default key, with a small fixed key whose
 * results can be worked out by hand, and with a key taken from the settings file. The calls
 * without a key argument look the key up in the settings, so that test first points the
 * configuration folder at a temporary one.
 */
#include "core/scrambler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/scoped_env.h"

namespace qb {
namespace {

bool OnlyStoredAlphabet(const std::string& s) {
  for (const char c : s) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$';
    if (!ok) {
      return false;
    }
  }
  return true;
}

TEST(Scrambler, RoundTripsEveryLengthAndKeepsTheStoredAlphabet) {
  const ScramblerKey key = DefaultScramblerKey();
  // The fixed seed makes a failing length fail again with the same bytes.
  std::mt19937 random(12345);
  for (int length = 0; length <= 255; ++length) {
    std::string plain;
    for (int i = 0; i < length; ++i) {
      plain.push_back(static_cast<char>(random() & 0xFF));
    }
    const std::string stored = ScrambleText(plain, key);
    ASSERT_TRUE(OnlyStoredAlphabet(stored)) << length;
    ASSERT_EQ(UnscrambleText(stored, key), plain) << length;
  }
  EXPECT_EQ(ScrambleText("", key), "");
  // Every byte value survives, including NUL and "$".
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(UnscrambleText(ScrambleText(all, key), key), all);
}

TEST(Scrambler, ScramblesWithTheRunningKey) {
  const ScramblerKey key{0x1234, 3, 5};
  // First byte: 'A' (0x41) xor 0x12 = 0x53 'S'; key = 5 + 3 * (0x1234 + 0x53) = 0x379A.
  // Second byte: 'A' xor 0x37 = 0x76 'v'.
  EXPECT_EQ(ScrambleText("AA", key), "Sv");
  // A scrambled byte that is no letter or digit is escaped.
  EXPECT_EQ(ScrambleText(std::string(1, '\x12'), key), "$00");
  // Blanks around the stored text are ignored when reading.
  EXPECT_EQ(UnscrambleText("  Sv  ", key), "AA");
  // Reading also accepts an escape that writing would not produce: $53 is simply "S".
  EXPECT_EQ(UnscrambleText("$53v", key), "AA");
  EXPECT_NE(ScrambleText("password", key), ScrambleText("password", DefaultScramblerKey()));
  // The same text scrambles differently at each position.
  EXPECT_NE(ScrambleText("aaaa", key).substr(0, 1), ScrambleText("aaaa", key).substr(1, 1));
}

TEST(Scrambler, KeyComesFromServerSettingsWithDefaults) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  test::ScopedEnv configHome("XDG_CONFIG_HOME", dir.path().toUtf8());
  const ScramblerKey defaults = DefaultScramblerKey();
  ScramblerKey key = ScramblerKeyFromSettings();
  EXPECT_EQ(key.StartKey, defaults.StartKey);
  EXPECT_EQ(key.Multiplier, defaults.Multiplier);
  EXPECT_EQ(key.Addend, defaults.Addend);
  // Without a settings file the call without a key must agree with the default key.
  EXPECT_EQ(ScrambleText("secret"), ScrambleText("secret", defaults));

  std::filesystem::create_directories(dir.path().toStdString() + "/Tessaly");
  std::ofstream(dir.path().toStdString() + "/Tessaly/vyclient.ini")
      << "[Server]\nScramblerStartKey=$1234\nScramblerMultiplier=3\nScramblerAddend=5\n";
  // The settings are read again on this call, so a file written after the first read takes effect.
  // The "$" marks a hexadecimal number.
  key = ScramblerKeyFromSettings();
  EXPECT_EQ(key.StartKey, 0x1234);
  EXPECT_EQ(key.Multiplier, 3);
  EXPECT_EQ(key.Addend, 5);
  // Same key and result as in the hand-worked example above, now reached through the settings.
  EXPECT_EQ(ScrambleText("AA"), "Sv");
  EXPECT_EQ(UnscrambleText("Sv"), "AA");
}

}  // namespace
}  // namespace qb
