// Any input: TInflater either raises EInflateError or decodes exactly what
// zlib decodes, and zlib refuses whatever TInflater refuses.

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/inflater.h"
#include "tests/support/zlib_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QBuffer source;
  source.setData(reinterpret_cast<const char*>(data), static_cast<int>(size));
  source.open(QIODevice::ReadOnly);
  QByteArray ours;
  QBuffer dest(&ours);
  dest.open(QIODevice::WriteOnly);
  bool ok = true;
  try {
    qb::TInflater inflater(&source, &dest);
    inflater.Inflate(static_cast<int64_t>(size));
  } catch (const qb::EInflateError&) {
    ok = false;
  }
  QByteArray theirs;
  const bool zlibOk = qb::test::ZlibInflate(reinterpret_cast<const char*>(data), size, theirs,
                                            std::numeric_limits<qsizetype>::max());
  if (ok != zlibOk || (ok && ours != theirs)) {
    __builtin_trap();
  }
  return 0;
}
