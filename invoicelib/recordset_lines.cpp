#include "invoicelib/recordset_lines.h"

#include <QBuffer>
#include <QByteArray>

#include "core/inflater.h"
#include "core/short_string_list.h"
#include "platform/ado/persisted_recordset.h"

namespace qb {

std::unique_ptr<Recordset> DecodeRecordsetLines(const TShortStringList& lines) {
  const std::string text = lines.GetText();
  QByteArray compressed =
      QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  QBuffer source(&compressed);
  source.open(QIODevice::ReadOnly);
  QByteArray inflated;
  QBuffer dest(&inflated);
  dest.open(QIODevice::WriteOnly);
  TInflater inflater(&source, &dest);
  inflater.Inflate(compressed.size());
  return LoadRecordset(
      std::string_view(inflated.constData(), static_cast<size_t>(inflated.size())));
}

}  // namespace qb
