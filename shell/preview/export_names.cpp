#include "shell/preview/export_names.h"

namespace qb {

const std::array<TExportFormatEntry, 5> kExportFormats = {{
    {"Portable Document Format (PDF)", TQRExportFormat::PDF, "Adobe PDF Files (*.pdf)|*.pdf|",
     ".pdf"},
    {"Excel Spreadsheet (XLS)", TQRExportFormat::XLS, "Microsoft Excel Workbook (*.xls)|*.xls|",
     ".xls"},
    {"Hypertext Markup Language (HTM)", TQRExportFormat::HTM,
     "HyperText Markup Language (*.htm)|*.htm|", ".htm"},
    {"Multi-page Fax Image (TIF)", TQRExportFormat::TIF, "TIFF Image (*.tif)|*.tif|", ".tif"},
    {"Rich Text Format (RTF)", TQRExportFormat::RTF, "Rich Text File (*.rtf)|*.rtf|", ".rtf"},
}};

std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  const size_t pos = name.find_last_of("./");
  if (pos == std::string::npos || name[pos] == '/')
    return name + ext;
  return name.substr(0, pos) + ext;
}

std::string TitleToFileName(const std::string& title) {
  std::string result = title;
  for (char& c : result) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
      c = '-';
  }
  return result;
}

std::string DefaultExportName(const std::string& title, const std::string& ext) {
  return ChangeFileExt(TitleToFileName(title), ext);
}

std::string EmailAttachmentPath(const std::string& tempFolder, const std::string& title) {
  return tempFolder + DefaultExportName(title, ".pdf");
}

}  // namespace qb
