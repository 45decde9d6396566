// Any text: a JSON recordset is built and read to its end, or a
// qb::Exception says why not.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/char_buffers.h"
#include "core/json_parser.h"
#include "core/json_recordset.h"
#include "platform/rtl/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text =
      qb::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    qb::TJSONRecordset rs(qb::JSONRecordCast(qb::ParseJSON(text)));
    int rows = 0;
    while (!rs.Eof()) {
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        try {
          (void)rs.Fields().GetField(i)->GetAsVariant();
        } catch (const qb::Exception&) {
        }
      }
      rs.Next();
      if (++rows > rs.RowCount()) {
        __builtin_trap();
      }
    }
  } catch (const qb::Exception&) {
  }
  return 0;
}
