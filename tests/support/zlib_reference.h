#pragma once
// zlib's own raw DEFLATE (no zlib or gzip wrapper), the reference that tests,
// fuzzers and benchmarks hold the program's decoders to.

#include <zlib.h>

#include <QByteArray>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace qb::test {

// A level of -1 is zlib's default.
inline QByteArray ZlibDeflate(const QByteArray& data, int level = Z_DEFAULT_COMPRESSION,
                              int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) {
    throw std::runtime_error("zlib deflate: bad level or strategy");
  }
  QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(data.size()))) + 64,
                 '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  if (rc != Z_STREAM_END) {
    throw std::runtime_error("zlib deflate failed");
  }
  return out;
}

// False when zlib finds the data damaged or short, or it inflates to more
// than the limit.
inline bool ZlibInflate(const char* data, size_t size, QByteArray& out,
                        qsizetype limit = qsizetype{64} << 20) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) {
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(size);
  out.clear();
  char chunk[16384];
  int rc = Z_OK;
  do {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, static_cast<qsizetype>(sizeof chunk - z.avail_out));
  } while (rc == Z_OK && out.size() < limit);
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

inline bool ZlibInflate(const QByteArray& compressed, QByteArray& out) {
  return ZlibInflate(compressed.data(), static_cast<size_t>(compressed.size()), out);
}

// A payload as the server packs it (Base64 of raw DEFLATE), unpacked by zlib
// rather than the client; raises when zlib refuses it.
inline std::string ZlibUnpackPayload(const std::string& payload) {
  QByteArray out;
  if (!ZlibInflate(QByteArray::fromBase64(QByteArray::fromStdString(payload)), out)) {
    throw std::runtime_error("zlib inflate: damaged payload");
  }
  return out.toStdString();
}

}  // namespace qb::test
