// Page files come from the temporary folder and from other runs: loading one
// must refuse damage with EQRPageFileError, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/report/page.h"
#include "platform/report/report_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qb::TQRPageList pages;
  try {
    pages.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    // What loads must save and load again to the same pages.
    qb::TQRPageList again;
    again.LoadFromBytes(pages.SaveToBytes());
    if (again.PageCount() != pages.PageCount())
      __builtin_trap();
  } catch (const qb::EQRPageFileError&) {
  }
  return 0;
}
