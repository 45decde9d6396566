// Any text: ParseJSON gives a tree or raises qb::Exception, and a tree can be
// written back as text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/char_buffers.h"
#include "core/json_parser.h"
#include "platform/rtl/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text =
      qb::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const auto root = qb::ParseJSON(text);
    if (root != nullptr) {
      const std::u16string written = root->ToText();
      if (written.empty()) {
        __builtin_trap();
      }
    }
  } catch (const qb::Exception&) {
  }
  return 0;
}
