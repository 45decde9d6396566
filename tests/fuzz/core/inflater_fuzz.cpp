// Any input: TInflater either raises EInflateError or decodes exactly what
// zlib decodes, and zlib refuses whatever TInflater refuses.

#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/inflater.h"

namespace {

bool ZlibInflate(const uint8_t* data, size_t size, QByteArray& out) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) {
    return false;
  }
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  char chunk[16384];
  int rc = Z_OK;
  do {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, static_cast<int>(sizeof chunk - z.avail_out));
  } while (rc == Z_OK);
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

}  // namespace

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
  const bool zlibOk = ZlibInflate(data, size, theirs);
  if (ok != zlibOk || (ok && ours != theirs)) {
    __builtin_trap();
  }
  return 0;
}
