/*
 * Reads registry keys and values from an INI file under a temporary XDG_CONFIG_HOME, so the user's
 * own configuration is not touched. The fixture creates the directory but not the file, which lets
 * the test check lookups before Write creates it.
 */
#include "platform/mapi/registry_view.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "support/scoped_env.h"

namespace qb {
namespace {

class RegistryViewTest : public ::testing::Test {
 protected:
  void SetUp() override { QDir().mkpath(dir_.path() + "/Tessaly"); }
  void Write(const std::string& text) { std::ofstream(RegistryFileName()) << text; }

  QTemporaryDir dir_;
  // Must be declared after dir_, because its initializer uses the directory's path.
  test::ScopedEnv configHome_{"XDG_CONFIG_HOME", dir_.path().toUtf8()};
};

TEST_F(RegistryViewTest, ReadsKeysAndValuesThatFitTheBuffer) {
  EXPECT_EQ(RegistryFileName(), dir_.path().toStdString() + "/Tessaly/registry.ini");
  std::string value = "untouched";
  EXPECT_FALSE(RegKeyExists(TRegRoot::HKEY_LOCAL_MACHINE, "Software\\Clients\\Mail"));
  EXPECT_FALSE(
      RegReadString(TRegRoot::HKEY_LOCAL_MACHINE, "Software\\Clients\\Mail", "", 64, value));

  Write(
      "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail]\n@=Mail Client\n"
      "[HKEY_CURRENT_USER\\Profiles]\nEmpty=\nLong=" +
      std::string(64, 'x') + "\n");
  EXPECT_TRUE(RegKeyExists(TRegRoot::HKEY_LOCAL_MACHINE, "Software\\Clients\\Mail"));
  EXPECT_FALSE(RegKeyExists(TRegRoot::HKEY_CURRENT_USER, "Software\\Clients\\Mail"));
  // The key was written with different capitals, so a match here proves that key lookup ignores
  // case.
  ASSERT_TRUE(
      RegReadString(TRegRoot::HKEY_LOCAL_MACHINE, "software\\clients\\MAIL", "", 64, value));
  EXPECT_EQ(value, "Mail Client");
  EXPECT_TRUE(RegReadString(TRegRoot::HKEY_CURRENT_USER, "Profiles", "Empty", 64, value));
  EXPECT_EQ(value, "");
  // 64 characters and the terminating zero do not fit 64 bytes.
  EXPECT_FALSE(RegReadString(TRegRoot::HKEY_CURRENT_USER, "Profiles", "Long", 64, value));
  // One more byte makes room for the terminating zero: 64 characters plus 1 is exactly 65.
  EXPECT_TRUE(RegReadString(TRegRoot::HKEY_CURRENT_USER, "Profiles", "Long", 65, value));
  EXPECT_FALSE(RegReadString(TRegRoot::HKEY_CURRENT_USER, "Profiles", "Missing", 64, value));
}

}  // namespace
}  // namespace qb
