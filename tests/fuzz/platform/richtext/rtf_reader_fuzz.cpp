// Any byte string read as RTF must load without a fault, and whatever loads
// must survive being written back and read again.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view rtf(reinterpret_cast<const char*>(data), size);
  QTextDocument loaded;
  qb::LoadRichText(rtf, loaded);
  QTextDocument doc;
  qb::ReadRtf(rtf, doc);
  const std::string written = qb::WriteRtf(doc);
  QTextDocument again;
  qb::ReadRtf(written, again);
  if (again.toRawText() != doc.toRawText()) {
    std::abort();
  }
  return 0;
}
