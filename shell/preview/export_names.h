#pragma once
// The export formats offered by the report preview and the file names its
// exports and e-mail attachments are written under.

#include <array>
#include <string>

#include "platform/report/report_export.h"

namespace qb {

struct TExportFormatEntry {
  const char* Text;
  TQRExportFormat Format;
  const char* Filter;
  const char* Extension;
};

extern const std::array<TExportFormatEntry, 5> kExportFormats;

// The name with the part from its last dot on replaced by Ext (or Ext
// appended when the last path component has no dot).
std::string ChangeFileExt(const std::string& name, const std::string& ext);

// A report title as a plain file name: path separators, control characters
// and the characters other systems refuse in names become "-".
std::string TitleToFileName(const std::string& title);

// The name an export of a report with this title is offered under.
std::string DefaultExportName(const std::string& title, const std::string& ext);

// Where the PDF e-mailed for a report with this title is written: always a
// file directly inside TempFolder (which ends with "/").
std::string EmailAttachmentPath(const std::string& tempFolder, const std::string& title);

}  // namespace qb
