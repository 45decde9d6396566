/*
 * Decodes the Base64 text into memory, then runs TInflater from one memory buffer to another,
 * passing the decoded byte count as the length to read.
 */
#include "core/base64_inflate.h"

#include <QBuffer>

#include "core/inflater.h"

namespace qb {

QByteArray InflateBase64(std::string_view base64) {
  QByteArray compressed =
      QByteArray::fromBase64(QByteArray(base64.data(), static_cast<qsizetype>(base64.size())));
  QBuffer source(&compressed);
  source.open(QIODevice::ReadOnly);
  QByteArray inflated;
  QBuffer dest(&inflated);
  dest.open(QIODevice::WriteOnly);
  TInflater inflater(&source, &dest);
  inflater.Inflate(compressed.size());
  return inflated;
}

}  // namespace qb
