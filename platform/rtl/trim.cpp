#include "platform/rtl/trim.h"

namespace qb {

namespace {

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlankOrControl(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlankOrControl(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace qb
