/*
 * Sets the case in one pass over the typed text, then corrects the first "Mc" and the first "Mac"
 * in the result. Only ASCII letters change.
 */
#include "core/name_case.h"

namespace qb {

namespace {

bool IsWordBreak(char c) {
  return c == ' ' || c == '"' || c == '\'' || c == '(' || c == ',' || c == '-' || c == '/';
}

char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string ProperCaseName(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    const bool wordStart = i == 0 || (IsWordBreak(s[i - 1]) && !IsWordBreak(s[i]));
    out[i] = wordStart ? ToUpper(s[i]) : ToLower(s[i]);
  }
  if (out.size() > 2) {
    const size_t mc = out.find("Mc");
    // The letter after "Mc" must not be the last one: "mcd" gives "Mcd", while "mcdo" gives
    // "McDo".
    if (mc != std::string::npos && mc + 2 < out.size() - 1) {
      out[mc + 2] = ToUpper(out[mc + 2]);
    }
  }
  if (out.size() >= 4) {
    const size_t mac = out.find("Mac");
    if (mac != std::string::npos && mac + 3 < out.size() - 1) {
      out[mac + 3] = s[mac + 3];
    }
  }
  return out;
}

}  // namespace qb
