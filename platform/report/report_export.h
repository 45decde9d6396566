#pragma once
// Exports of prepared pages: PDF (fonts embedded), multi-page TIFF, Excel
// 97-2003 workbook, HTML and RTF. Each raises EQRExportError when the file
// cannot be written.

#include <string>

#include "platform/report/page.h"

namespace qb {

enum class TQRExportFormat { PDF, XLS, HTM, TIF, RTF };

void ExportToPdf(const TQRPageList& pages, const std::string& fileName,
                 const std::string& title = std::string());
// Pages rendered at Dpi, one TIFF directory per page.
void ExportToTiff(const TQRPageList& pages, const std::string& fileName, int dpi = 150);
// One worksheet; each page's text runs become cells, rows and columns taken
// from their positions, pages one under the other.
void ExportToXls(const TQRPageList& pages, const std::string& fileName,
                 const std::string& title = std::string());
// One document; each page a box of the paper's size with its text, lines,
// boxes and pictures placed absolutely.
void ExportToHtml(const TQRPageList& pages, const std::string& fileName,
                  const std::string& title = std::string());
// One section per page; text runs in positioned frames, lines and boxes as
// drawing objects, pictures as PNG.
void ExportToRtf(const TQRPageList& pages, const std::string& fileName);

void ExportPages(TQRExportFormat format, const TQRPageList& pages, const std::string& fileName,
                 const std::string& title = std::string());
// Loads a page file and exports its pages.
void ExportPageFile(TQRExportFormat format, const std::string& pageFileName,
                    const std::string& fileName, const std::string& title = std::string());

}  // namespace qb
