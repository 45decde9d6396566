#include "shell/service_codes.h"

namespace qb {

int32_t ServiceCodeToNumber(std::string_view code) {
  // Unsigned arithmetic: a code that is not five capitals wraps instead of
  // overflowing.
  uint32_t result = 0;
  for (const char c : code)
    result = result * 26u + static_cast<uint32_t>(static_cast<unsigned char>(c) - 65);
  return static_cast<int32_t>(result);
}

std::string ServiceNumberToCode(int32_t number) {
  std::string code(5, 'A');
  auto n = static_cast<uint32_t>(number);
  for (int i = 4; i >= 0; --i) {
    code[i] = static_cast<char>(n % 26 + 65);
    n /= 26;
  }
  return code;
}

}  // namespace qb
