#include "invoicelib/recordset_lines.h"

#include "core/base64_inflate.h"
#include "core/short_string_list.h"
#include "platform/ado/persisted_recordset.h"

namespace qb {

std::unique_ptr<Recordset> DecodeRecordsetLines(const TShortStringList& lines) {
  const QByteArray inflated = InflateBase64(lines.GetText());
  return LoadRecordset(
      std::string_view(inflated.constData(), static_cast<size_t>(inflated.size())));
}

}  // namespace qb
