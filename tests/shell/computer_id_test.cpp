/*
 * Checks how a computer ID is derived and then persisted. The first test feeds fixed address and
 * serial pairs to ComputerIDFrom. The second computes the expected ID from this machine's own
 * values, then compares it with what GetComputerID returns and stores.
 */
#include "shell/computer_id.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/settings_file.h"
#include "support/scoped_env.h"

namespace qb {
namespace {

TEST(ComputerID, MacAddressUnlessItEndsInManyZeros) {
  struct Case {
    const char* mac;
    uint32_t serial;
    const char* id;
  };
  // A serial is written as its upper and lower 16 bits, so 0x1A2B3C4D becomes 1A2B - 3C4D.
  const Case cases[] = {
      {"0A1B2C3D4E00", 0x1A2B3C4D, "0A1B2C3D4E00"},  // two zeros: kept
      {"0A1B2C300000", 0x1A2B3C4D, "0A1B2C300000"},  // five
      {"0A1B2C000000", 0x1A2B3C4D, "1A2B - 3C4D"},   // six: the volume instead
      {"000000000000", 0x00000001, "0000 - 0001"},  {"", 0xFFFF0000, "FFFF - 0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mac);
    EXPECT_EQ(ComputerIDFrom(c.mac, c.serial), c.id);
  }
}

TEST(ComputerID, MadeFromThisMachineOnceAndThenKept) {
  QTemporaryDir config;
  test::ScopedEnv configHome("XDG_CONFIG_HOME", config.path().toUtf8());

  const std::vector<std::string> macs = LocalMacAddresses();
  const std::string expected =
      ComputerIDFrom(macs.empty() ? std::string() : macs.front(), RootVolumeSerial());
  for (const std::string& mac : macs) {
    EXPECT_EQ(mac.size() % 2, 0u);
    EXPECT_EQ(mac.find_first_not_of("0123456789ABCDEF"), std::string::npos) << mac;
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(GetComputerID(), expected);
  EXPECT_EQ(ReadSettingString("Server", "QuillabyID", ""), expected);

  // This text is not a derivable ID, so getting it back shows that the stored value wins.
  WriteSettingString("Server", "QuillabyID", "KEPT-ID", "");
  EXPECT_EQ(GetComputerID(), "KEPT-ID");
}

}  // namespace
}  // namespace qb
