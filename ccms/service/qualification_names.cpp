/*
 * Splits a stored message text into lines, and turns such lines back into a list of names.
 */
#include "ccms/service/qualification_names.h"

#include <QByteArray>

#include "core/base64_inflate.h"
#include "core/message_table.h"
#include "core/short_string_list.h"

namespace qb {

namespace {

constexpr int kQualificationNamesText = 71339;

}  // namespace

QStringList StoredQualificationNames() {
  return QString::fromStdString(LoadStr(kQualificationNamesText)).split(QStringLiteral("\r\n"));
}

void DecodeQualificationNames(const QStringList& lines, TShortStringList& names) {
  // One Base64 text runs across all the lines, so they are joined with nothing between them before
  // decoding.
  const QByteArray base64 = lines.join(QString()).toLatin1();
  const QByteArray text = InflateBase64({base64.constData(), static_cast<size_t>(base64.size())});
  names.SetAsText({text.constData(), static_cast<size_t>(text.size())});
}

}  // namespace qb
