#include "core/text_helpers.h"

#include <algorithm>
#include <cstring>

#include "core/short_string_list.h"
#include "platform/rtl/exception.h"

namespace qb {

namespace {

bool IsTrimmable(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string CutToChars(std::string_view s, int maxChars) {
  int chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++chars > maxChars) {
      return std::string(s.substr(0, i));
    }
  }
  return std::string(s);
}

std::string CutToShortStr(std::string_view s) {
  return CutToChars(s, kShortStringMax);
}

std::string FixCRLFText(std::string_view s) {
  const auto lineFeeds = std::count(s.begin(), s.end(), '\n');
  if (lineFeeds == 0) {
    return std::string(s);
  }
  std::string out;
  out.reserve(s.size() + static_cast<size_t>(lineFeeds));
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) {
      out += '\r';
    }
    out += s[i];
  }
  return out;
}

std::string TextAfterColon(std::string_view s) {
  const size_t colon = s.find(':');
  return std::string(colon == std::string_view::npos ? s : s.substr(colon + 1));
}

int TrimPChar(char* p) {
  int len = static_cast<int>(std::strlen(p));
  int start = 0;
  while (start < len && IsTrimmable(p[start])) {
    ++start;
  }
  while (len > start && IsTrimmable(p[len - 1])) {
    --len;
  }
  len -= start;
  std::memmove(p, p + start, static_cast<size_t>(len));
  p[len] = '\0';
  return len;
}

int TrimPChar(std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    s.clear();
  } else {
    s.erase(s.find_last_not_of(" \t\r\n") + 1);
    s.erase(0, first);
  }
  return static_cast<int>(s.size());
}

int BufCharPos(char c, const char* buf, int len) {
  for (int i = 0; i < len; ++i) {
    if (buf[i] == c) {
      return i + 1;
    }
  }
  return 0;
}

char* ShortStrAsPChar(std::string& s, int bufLen) {
  if (bufLen < static_cast<int>(s.size()) + 1) {
    throw ERangeError();
  }
  return s.data();
}

int CompareUnsigned(uint32_t a, uint32_t b) {
  return a > b ? 1 : (a < b ? -1 : 0);
}

int32_t MakeVersion(uint16_t major, uint16_t minor) {
  return static_cast<int32_t>((static_cast<uint32_t>(major) << 16) | minor);
}

}  // namespace qb
