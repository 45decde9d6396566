#include "platform/mapi/registry_view.h"

#include "core/settings_file.h"

namespace qb {

namespace {

std::string SectionName(TRegRoot root, std::string_view path) {
  std::string section =
      root == TRegRoot::HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\";
  section += path;
  return section;
}

}  // namespace

std::string RegistryFileName() {
  return SettingsFolder() + "/registry.ini";
}

bool RegKeyExists(TRegRoot root, std::string_view path) {
  return TSettingsFile(RegistryFileName()).SectionExists(SectionName(root, path));
}

bool RegReadString(TRegRoot root, std::string_view path, std::string_view name, size_t bufferSize,
                   std::string& value) {
  const TSettingsFile file(RegistryFileName());
  const std::string section = SectionName(root, path);
  const std::string_view ident = name.empty() ? std::string_view("@") : name;
  if (!file.ValueExists(section, ident)) {
    return false;
  }
  std::string text = file.ReadString(section, ident, "");
  if (text.size() + 1 > bufferSize) {
    return false;
  }
  value = std::move(text);
  return true;
}

}  // namespace qb
