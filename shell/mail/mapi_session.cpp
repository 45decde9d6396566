#include "shell/mail/mapi_session.h"

#include <cctype>

#include "platform/mapi/registry_view.h"

namespace qb {

bool IsOutlookDefaultMail() {
  std::string value;
  if (!RegReadString(TRegRoot::HKEY_LOCAL_MACHINE, "Software\\Clients\\Mail", "", 64, value)) {
    return false;
  }
  static constexpr std::string_view kOutlook = "Microsoft Outlook";
  if (value.size() != kOutlook.size()) {
    return false;
  }
  for (size_t i = 0; i < value.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(value[i])) !=
        std::tolower(static_cast<unsigned char>(kOutlook[i]))) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> SplitMapiAddresses(std::string_view text) {
  std::vector<std::string> result;
  std::string current;
  bool inside = false;
  for (const char c : text) {
    if (inside) {
      if (c == ';' || c == ',') {
        result.push_back(current);
        current.clear();
        inside = false;
      } else {
        current += c;
      }
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      inside = true;
      current = c;
    }
  }
  if (inside) {
    result.push_back(current);
  }
  return result;
}

}  // namespace qb
