/*
 * Stores a list of attachment names as one quoted, comma-separated settings value and parses it
 * back into names.
 */
#include "billing/invoice_attachments.h"

#include <QString>

#include "core/csv_reader.h"
#include "core/settings_file.h"

namespace qb {

namespace {

constexpr const char* kAttachmentKey = "Attachment";
constexpr int kMaxNameChars = 255;

}  // namespace

std::vector<std::string> ReadInvoiceAttachments(const std::string& dataID) {
  const std::string line = ReadSettingString(dataID, kAttachmentKey, "");
  if (line.empty()) {
    return {};
  }
  return ParseCSVLine(line);
}

void WriteInvoiceAttachments(const std::string& dataID, const std::vector<std::string>& names) {
  std::string line;
  for (const std::string& name : names) {
    if (!line.empty()) {
      line += ", ";
    }
    // The name is cut before the quotes go on, so a long name keeps its closing quote. Two names
    // give "a.pdf", "b.pdf".
    line += '"' + QString::fromStdString(name).left(kMaxNameChars).toStdString() + '"';
  }
  // The settings file drops one pair of quotes around a whole value.
  WriteSettingString(dataID, kAttachmentKey, line.empty() ? line : '"' + line + '"', "");
}

}  // namespace qb
