/*
 * Picks the exporter for a format. Pages come from memory or from a page file, which is loaded
 * into a local list and then takes the same path, so both ways share one dispatch.
 */
#include "platform/report/report_export.h"

namespace qb {

void ExportPages(TQRExportFormat format, const TQRPageList& pages, const std::string& fileName,
                 const std::string& title) {
  switch (format) {
    case TQRExportFormat::PDF:
      ExportToPdf(pages, fileName, title);
      break;
    case TQRExportFormat::XLS:
      ExportToXls(pages, fileName, title);
      break;
    case TQRExportFormat::HTM:
      ExportToHtml(pages, fileName, title);
      break;
    case TQRExportFormat::TIF:
      // The TIFF and RTF exporters take no title, so it is dropped here.
      ExportToTiff(pages, fileName);
      break;
    case TQRExportFormat::RTF:
      ExportToRtf(pages, fileName);
      break;
  }
}

void ExportPageFile(TQRExportFormat format, const std::string& pageFileName,
                    const std::string& fileName, const std::string& title) {
  TQRPageList pages;
  pages.LoadFromFile(pageFileName);
  ExportPages(format, pages, fileName, title);
}

}  // namespace qb
