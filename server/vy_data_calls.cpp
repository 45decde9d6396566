#include "server/vy_data_calls.h"

namespace qb {

std::string CutText(std::string_view s, int maxChars) {
  int chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++chars > maxChars) {
      return std::string(s.substr(0, i));
    }
  }
  return std::string(s);
}

std::string TrimBlanks(std::string_view s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= ' ') {
    ++first;
  }
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') {
    --last;
  }
  return std::string(s.substr(first, last - first));
}

}  // namespace qb
