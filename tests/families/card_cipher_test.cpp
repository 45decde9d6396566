/*
 * Checks how card numbers are enciphered for storage and read back, and where the key is found. A
 * number fills one AES-128-CBC block whose IV joins eight random bytes, the service's number and
 * the ParentID. Only the random bytes are stored with the block, so reading needs the same service
 * and family again. The key is read from a file named by an environment variable or by the
 * settings.
 */
#include "families/card_cipher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>

#include "core/settings_file.h"
#include "support/scoped_env.h"

namespace qb {
namespace {

// FIPS 197 / SP 800-38A's AES-128 example key.
constexpr TCardKey kKey = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                           0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
// Fixed bytes make the stored text predictable: both known answers start with AQIDBAUGBw because
// of them.
constexpr TCardIVRandom kRandom = {1, 2, 3, 4, 5, 6, 7, 8};

// The IV holds both numbers low byte first: 7668841 is 0x00750469, written 69047500, and 1234 is
// 0x04d2, written d2040000.
TEST(CardCipherTest, KnownAnswersOfTheOpenSslCommand) {
  // printf NUMBER | openssl enc -aes-128-cbc -nopad -K <kKey>
  //   -iv 010203040506070869047500d2040000 (QUILL = 7668841, ParentID 1234),
  // the random bytes before the cipher block, in Base64; the 14 digits
  // zero-filled to the block.
  const struct {
    const char* number;
    const char* stored;
  } cases[] = {{"4111111111111111", "AQIDBAUGBwjZDtCF15dEd55QiFxlFoiC"},
               {"37828224631000", "AQIDBAUGBwgPpQ6nz2HAt3x0riy4KfFA"}};
  // The letters are base 26 digits with A as 0: Q, U, I, L, L are 16, 20, 8, 11, 11, which make
  // 7668841.
  EXPECT_EQ(DataIDNumber("QUILL"), 7668841);
  EXPECT_EQ(DataIDNumber("AAAAA"), 0);
  for (const auto& c : cases) {
    EXPECT_EQ(EncipherCardNumber(kKey, "QUILL", 1234, c.number, kRandom), c.stored);
    EXPECT_EQ(DecipherCardNumber(kKey, "QUILL", 1234, c.stored), c.number);
  }
}

TEST(CardCipherTest, RoundTripsWithFreshRandomBytes) {
  std::string number;
  for (int digits = 1; digits <= 16; ++digits) {
    // At ten digits the number ends in the character '0', which must not be lost with the zero
    // bytes that fill the block.
    number += static_cast<char>('0' + digits % 10);
    const std::string first = EncipherCardNumber(kKey, "SUNNY", 77, number);
    const std::string second = EncipherCardNumber(kKey, "SUNNY", 77, number);
    // Eight random bytes and a block of 16 make 24, which is 32 Base64 characters whatever the
    // number's length.
    ASSERT_EQ(first.size(), 32u) << digits;
    EXPECT_NE(first, second) << digits;
    EXPECT_EQ(DecipherCardNumber(kKey, "SUNNY", 77, first), number);
    EXPECT_EQ(DecipherCardNumber(kKey, "SUNNY", 77, second), number);
  }
  EXPECT_EQ(EncipherCardNumber(kKey, "SUNNY", 77, ""), "");
  EXPECT_EQ(DecipherCardNumber(kKey, "SUNNY", 77, ""), "");
  // Line breaks in a stored text are skipped.
  EXPECT_EQ(DecipherCardNumber(kKey, "QUILL", 1234, "AQIDBAUGBwjZDtCF\r\n15dEd55QiFxlFoiC"),
            "4111111111111111");
}

TEST(CardCipherTest, StoredTextIsTiedToTheServiceAndTheFamily) {
  const std::string stored = EncipherCardNumber(kKey, "SUNNY", 77, "4111111111111111");
  // Service and family enter only through the IV, which CBC combines with the deciphered block, so
  // another value gives another text.
  EXPECT_NE(DecipherCardNumber(kKey, "SUNNY", 78, stored), "4111111111111111");
  EXPECT_NE(DecipherCardNumber(kKey, "SUNNZ", 77, stored), "4111111111111111");
  TCardKey other = kKey;
  other[0] ^= 1;
  EXPECT_NE(DecipherCardNumber(other, "SUNNY", 77, stored), "4111111111111111");
}

TEST(CardCipherTest, UnreadableStoredTextsRaise) {
  // The first three are the first known answer, cut short or with one character changed.
  for (const char* stored : {"AQIDBAUGBwjZDtCF15dEd55Q",         // 18 bytes
                             "AQIDBAUGBwjZDtCF15dEd55QiFxlFoi",  // no group of four
                             "AQIDBAUGBwjZDtCF15dEd55QiFxlFo!C", "not a card text"}) {
    EXPECT_THROW(DecipherCardNumber(kKey, "QUILL", 1234, stored), ECardReadError) << stored;
  }
}

class CardKeyFileTest : public ::testing::Test {
 protected:
  std::string Write(const char* name, const std::string& text, mode_t mode) {
    const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
    // The temporary stream closes with this statement, so the text is written before the mode is
    // set.
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

  QTemporaryDir dir_;
};

TEST_F(CardKeyFileTest, OnlyAnOwnerOnlyFileOf32HexDigitsGivesAKey) {
  const std::string good = Write("good", "2B7E151628AED2A6abf7158809cf4f3c\n", 0600);
  ASSERT_TRUE(ReadCardKeyFile(good));
  EXPECT_EQ(*ReadCardKeyFile(good), kKey);
  // "shared" holds a full key and is refused for its mode; "nothex" has the right length but ends
  // in two characters that aren't hex.
  const std::string refused[] = {
      Write("shared", "2b7e151628aed2a6abf7158809cf4f3c", 0644),
      Write("short", "2b7e151628aed2a6abf7158809cf4f", 0600),
      Write("nothex", "2b7e151628aed2a6abf7158809cf4fxx", 0600),
      Write("zero", "00000000000000000000000000000000", 0600),
      dir_.filePath("missing").toStdString(),
      "",
  };
  for (const std::string& path : refused) {
    EXPECT_FALSE(ReadCardKeyFile(path)) << path;
  }
}

TEST_F(CardKeyFileTest, EnvironmentNamesTheFileBeforeTheSettings) {
  // Keeps the settings entry written below inside the temporary directory.
  test::ScopedEnv config("XDG_CONFIG_HOME", dir_.path().toUtf8());
  const std::string settingsKey = Write("settings-key", "2b7e151628aed2a6abf7158809cf4f3c", 0600);
  const std::string envKey = Write("env-key", "000102030405060708090a0b0c0d0e0f", 0600);
  {
    test::ScopedEnv none("QB_CARD_KEY_FILE", "");
    EXPECT_FALSE(LoadCardKey());
    // The next LoadCardKey must see this entry, so an earlier failure to find a key can't be
    // remembered.
    WriteSettingString("Settings", "CardKeyFile", settingsKey, "");
    ASSERT_TRUE(LoadCardKey());
    EXPECT_EQ(*LoadCardKey(), kKey);
  }
  test::ScopedEnv env("QB_CARD_KEY_FILE", QByteArray::fromStdString(envKey));
  ASSERT_TRUE(LoadCardKey());
  // The last byte tells the two files apart: 0x0f here, 0x3c in the one the settings still name.
  EXPECT_EQ((*LoadCardKey())[15], 0x0f);
}

}  // namespace
}  // namespace qb
