#include "server/proxy_password.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/settings_file.h"
#include "gateway_fixture.h"
#include "platform/secure/data_protection.h"

namespace qb {
namespace {

using test::GatewayFixture;

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ProxyPasswordTest, ClearPasswordOfAnOlderFileIsProtectedAtFirstRead) {
  GatewayFixture f([](const test::SoapCall&, const soap::Request&) { return std::string(); });
  WriteSettingString("Server", "ProxyAddr", "proxy.lan", "");
  WriteSettingString("Server", "ProxyUserName", "puser", "");
  WriteSettingString("Server", "ProxyPassword", "old clear secret", "");

  f.Gateway().LoadConnectionSettings();
  EXPECT_EQ(f.Gateway().Connection().ProxyPassword, "old clear secret");
  const std::string text = FileText(f.SettingsFile());
  EXPECT_EQ(text.find("old clear secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("ProxyPassword="), std::string::npos);
  EXPECT_NE(text.find("ProxyPasswordProtected="), std::string::npos);

  f.Gateway().LoadConnectionSettings();
  EXPECT_EQ(f.Gateway().Connection().ProxyPassword, "old clear secret");
}

TEST(ProxyPasswordTest, WritingReplacesAndEmptyRemoves) {
  GatewayFixture f([](const test::SoapCall&, const soap::Request&) { return std::string(); });
  WriteSettingString("Server", "ProxyPassword", "older", "");
  WriteProxyPassword("newer");
  EXPECT_EQ(ReadProxyPassword(), "newer");
  EXPECT_EQ(FileText(f.SettingsFile()).find("older"), std::string::npos);
  WriteProxyPassword("");
  EXPECT_EQ(ReadProxyPassword(), "");
  EXPECT_EQ(FileText(f.SettingsFile()).find("ProxyPassword"), std::string::npos);
}

TEST(ProxyPasswordTest, ValueProtectedForAnotherUserReadsAsEmpty) {
  GatewayFixture f([](const test::SoapCall&, const soap::Request&) { return std::string(); });
  WriteProxyPassword("mine");
  const std::string hex = ReadSettingString("Server", "ProxyPasswordProtected", "");
  std::remove(DataProtectionKeyFile().c_str());
  WriteProxyPassword("another user's key now");
  WriteSettingString("Server", "ProxyPasswordProtected", hex, "");
  EXPECT_EQ(ReadProxyPassword(), "");
}

}  // namespace
}  // namespace qb
