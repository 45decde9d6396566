/*
 * Checks that protected data can be read back only with the key it was made with. The key file
 * lives under XDG_CONFIG_HOME, so switching that variable between two temporary folders stands for
 * switching users.
 */
#include "platform/secure/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <vector>

#include "support/scoped_env.h"

namespace qb {
namespace {

// Each test gets its own settings folder, as if it were its own user.
class DataProtectionTest : public ::testing::Test {
 protected:
  static void UseUser(const QTemporaryDir& dir) { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }

  QTemporaryDir first_;
  QTemporaryDir second_;
  // Must be declared after first_, whose path it reads while the members are initialised in order.
  test::ScopedEnv configHome_{"XDG_CONFIG_HOME", first_.path().toUtf8()};
};

TEST_F(DataProtectionTest, RoundTripsAndKeepsTheKeyPrivate) {
  for (const std::string& clear :
       std::vector<std::string>{"", "p", "pässword with blanks", std::string(300, 'x')}) {
    EXPECT_EQ(UnprotectDataFromHex(ProtectDataToHex(clear)), clear);
    // A very short text could turn up in the output by chance, so only longer ones are searched
    // for.
    if (clear.size() > 4) {
      EXPECT_EQ(ProtectData(clear).find(clear.substr(0, 4)), std::string::npos);
    }
  }
  struct stat info {};
  ASSERT_EQ(::stat(DataProtectionKeyFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_NE(ProtectData("same"), ProtectData("same")) << "a fresh nonce each time";
}

TEST_F(DataProtectionTest, RefusesChangedForeignOrMalformedValues) {
  const std::string hex = ProtectDataToHex("secret");
  std::string changed = hex;
  // Swaps one digit for a different one, so the value stays well-formed hex of the same length.
  changed[changed.size() / 2] = changed[changed.size() / 2] == '0' ? '1' : '0';
  EXPECT_EQ(UnprotectDataFromHex(changed), std::nullopt);
  for (const char* bad : {"", "0", "zz", "01", "0123456789"}) {
    EXPECT_EQ(UnprotectDataFromHex(bad), std::nullopt) << bad;
  }
  UseUser(second_);
  EXPECT_EQ(UnprotectDataFromHex(hex), std::nullopt) << "another user's key";
  // Going back to the first key shows that the failed attempts left it intact.
  UseUser(first_);
  EXPECT_EQ(UnprotectDataFromHex(hex), "secret");
}

TEST_F(DataProtectionTest, DamagedKeyFileRaises) {
  ProtectData("x");
  // The temporary stream closes at the end of the statement, so the short key is on disk before
  // the next call.
  std::ofstream(DataProtectionKeyFile(), std::ios::trunc) << "short";
  EXPECT_THROW(ProtectData("x"), std::exception);
}

}  // namespace
}  // namespace qb
