// Any input: TInflater either raises EInflateError or decodes exactly what
// zlib decodes, and zlib refuses whatever TInflater refuses. The same holds
// when the source hands the input over a few bytes per read (the sizes taken
// from the input's first byte), as a pipe or socket does.

#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/inflater.h"
#include "tests/support/short_read_device.h"
#include "tests/support/zlib_reference.h"

namespace {

// The decoded bytes, or false when the inflater raises.
bool InflateFrom(QIODevice& source, qint64 size, QByteArray& out) {
  QBuffer dest(&out);
  dest.open(QIODevice::WriteOnly);
  try {
    qb::TInflater inflater(&source, &dest);
    inflater.Inflate(size);
  } catch (const qb::EInflateError&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer whole;
  whole.setData(input);
  whole.open(QIODevice::ReadOnly);
  QByteArray ours;
  const bool ok = InflateFrom(whole, input.size(), ours);

  QByteArray theirs;
  const bool zlibOk =
      qb::test::ZlibInflate(input.constData(), size, theirs, std::numeric_limits<qsizetype>::max());
  if (ok != zlibOk || (ok && ours != theirs)) {
    __builtin_trap();
  }

  const qint64 first = size > 0 ? data[0] : 0;
  qb::test::ShortReadDevice pieces(input, {1 + first % 7, 1 + first / 7 % 7, 1 + first / 49 % 7});
  QByteArray piecewise;
  const bool piecewiseOk = InflateFrom(pieces, input.size(), piecewise);
  if (piecewiseOk != ok || (ok && piecewise != ours)) {
    __builtin_trap();
  }
  return 0;
}
