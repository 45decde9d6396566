/*
 * Decides whether a file may be attached, testing the path's length and extension before the
 * file's content, so the first failing test names the reason.
 */
#include "reports/email/attachment_check.h"

#include <QFileInfo>
#include <QString>

#include "core/file_utils.h"
#include "core/message_table.h"

namespace qb {

namespace {

constexpr int kPathTooLongText = 71730;
constexpr int kPathTooLongCaption = 71731;
constexpr int kNotPDFText = 71732;
constexpr int kNotPDFCaption = 71733;
constexpr int kNotGenuinePDFText = 71734;
constexpr int kMaxPathChars = 250;

}  // namespace

TAttachmentRefusal CheckPDFAttachment(const std::string& path) {
  const QString name = QString::fromStdString(path);
  // The length counts UTF-16 units, not bytes; 250 passes and 251 is refused.
  if (name.size() > kMaxPathChars) {
    return {LoadStr(kPathTooLongText), LoadStr(kPathTooLongCaption)};
  }
  if (QFileInfo(name).suffix().compare(QStringLiteral("PDF"), Qt::CaseInsensitive) != 0) {
    return {LoadStr(kNotPDFText), LoadStr(kNotPDFCaption)};
  }
  if (!IsPDFFile(path)) {
    return {LoadStr(kNotGenuinePDFText), LoadStr(kNotPDFCaption)};
  }
  return {};
}

bool AttachmentExists(const std::string& path) {
  // A folder gives false, as isFile accepts files alone.
  return QFileInfo(QString::fromStdString(path)).isFile();
}

}  // namespace qb
