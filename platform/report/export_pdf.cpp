/*
 * Draws each report page on its own PDF sheet of the same size through the shared page renderer. A
 * sheet's layout has to be set before the sheet begins: the first before the painter starts, later
 * ones before newPage.
 */
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/report/page_renderer.h"
#include "platform/report/report_errors.h"
#include "platform/report/report_export.h"

namespace qb {

namespace {

constexpr int kPdfResolution = 600;

QPageLayout PdfLayout(const TQRPage& page) {
  QSizeF size(page.Width / kQRUnitsPerMm, page.Height / kQRUnitsPerMm);
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  // A wide page is passed as its portrait size plus Landscape, which turns it back: 297 x 210 mm
  // becomes 210 x 297, Landscape. Square pages stay Portrait.
  if (size.width() > size.height()) {
    size.transpose();
    orientation = QPageLayout::Landscape;
  }
  return QPageLayout(QPageSize(size, QPageSize::Millimeter), orientation, QMarginsF());
}

}  // namespace

void ExportToPdf(const TQRPageList& pages, const std::string& fileName, const std::string& title) {
  QPdfWriter writer(QString::fromStdString(fileName));
  writer.setResolution(kPdfResolution);
  writer.setTitle(QString::fromStdString(title));
  writer.setCreator(QStringLiteral("Quillaby"));
  if (pages.PageCount() > 0)
    writer.setPageLayout(PdfLayout(pages.GetPage(1)));
  QPainter painter;
  if (!painter.begin(&writer))
    throw EQRExportError("Cannot create file \"" + fileName + "\"");
  const double scale = kPdfResolution / kQRUnitsPerInch;
  for (int i = 1; i <= pages.PageCount(); ++i) {
    const TQRPage& page = pages.GetPage(i);
    if (i > 1) {
      writer.setPageLayout(PdfLayout(page));
      writer.newPage();
    }
    RenderQRPage(page, painter, QRectF(0, 0, page.Width * scale, page.Height * scale));
  }
  // Ended explicitly because the painter's destructor could not report a failure.
  if (!painter.end())
    throw EQRExportError("Cannot write file \"" + fileName + "\"");
}

}  // namespace qb
