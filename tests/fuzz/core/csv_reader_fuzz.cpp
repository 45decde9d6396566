// Any bytes: records are read to the end of the data, each advancing, no
// field longer than the field buffer, or qb::Exception stops the reading.

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/csv_reader.h"
#include "platform/rtl/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  try {
    qb::TCharBuffer reader(&stream);
    std::vector<std::string> fields;
    while (reader.Position() < reader.Size()) {
      const int64_t before = reader.Position();
      reader.ReadCSVRecord(fields);
      if (reader.Position() <= before) {
        __builtin_trap();
      }
      for (const std::string& field : fields) {
        if (field.size() > qb::TCharBuffer::kFieldBufferSize) {
          __builtin_trap();
        }
      }
    }
  } catch (const qb::Exception&) {
  }
  return 0;
}
