/*
 * Draws the pages of a prepared report into RGB bitmaps and writes each as one directory of a
 * multi-page, LZW-compressed TIFF. Pages are rendered, tagged and written one after another, so a
 * single page's bitmap is held at a time. A failed open or write leaves as EQRExportError, and the
 * smart pointer closes the file on that path too.
 */
#include <memory>

#include <tiffio.h>
#include <QImage>
#include <QPainter>

#include "platform/report/page_renderer.h"
#include "platform/report/report_errors.h"
#include "platform/report/report_export.h"

namespace qb {

namespace {

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

QImage RenderPage(const TQRPage& page, int dpi) {
  // The scale turns report units into pixels: at 192 dpi it is 2, so a page 800 units wide becomes
  // 1600 pixels. The added 0.5 rounds to the nearest pixel.
  const double scale = dpi / kQRUnitsPerInch;
  QImage image(static_cast<int>(page.Width * scale + 0.5),
               static_cast<int>(page.Height * scale + 0.5), QImage::Format_RGB888);
  const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  RenderQRPage(page, painter, QRectF(0, 0, image.width(), image.height()));
  painter.end();
  return image;
}

}  // namespace

void ExportToTiff(const TQRPageList& pages, const std::string& fileName, int dpi) {
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFOpen(fileName.c_str(), "w"));
  if (!tif)
    throw EQRExportError("Cannot create file \"" + fileName + "\"");
  const int count = pages.PageCount();
  for (int i = 1; i <= count; ++i) {
    const QImage image = RenderPage(pages.GetPage(i), dpi);
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(i - 1), static_cast<uint16_t>(count));
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor tag belongs to the LZW codec, so the compression must be set first.
    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // The default strip size is worked out from the width, sample count and bit depth set above.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    for (int row = 0; row < image.height(); ++row) {
      auto* line = const_cast<uchar*>(image.constScanLine(row));
      if (TIFFWriteScanline(t, line, static_cast<uint32_t>(row), 0) < 0)
        throw EQRExportError("Cannot write file \"" + fileName + "\"");
    }
    // Ends this page's directory; the tags set in the next round start a new one.
    if (!TIFFWriteDirectory(t))
      throw EQRExportError("Cannot write file \"" + fileName + "\"");
  }
}

}  // namespace qb
