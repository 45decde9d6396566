#include "server/proxy_password.h"

#include "core/settings_file.h"
#include "platform/secure/data_protection.h"

namespace qb {

namespace {

constexpr const char* kSection = "Server";
constexpr const char* kProtectedKey = "ProxyPasswordProtected";
constexpr const char* kClearKey = "ProxyPassword";

}  // namespace

std::string ReadProxyPassword() {
  const std::string hex = ReadSettingString(kSection, kProtectedKey, "");
  if (!hex.empty()) {
    return UnprotectDataFromHex(hex).value_or("");
  }
  const std::string clear = ReadSettingString(kSection, kClearKey, "");
  if (!clear.empty()) {
    WriteProxyPassword(clear);
  }
  return clear;
}

void WriteProxyPassword(const std::string& password) {
  WriteSettingString(kSection, kProtectedKey, password.empty() ? "" : ProtectDataToHex(password),
                     "");
  WriteSettingString(kSection, kClearKey, "", "");
}

}  // namespace qb
