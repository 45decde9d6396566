#include "platform/report/qr_printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/report/page_renderer.h"
#include "platform/report/report_errors.h"

namespace qb {

namespace {

QPrinterInfo PrinterAt(int index) {
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  if (index >= 0 && index < printers.size())
    return printers.at(index);
  return QPrinterInfo::defaultPrinter();
}

QPageLayout LayoutFor(const TQRPage& page) {
  QSizeF size(page.Width / kQRUnitsPerMm, page.Height / kQRUnitsPerMm);
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  if (size.width() > size.height()) {
    size.transpose();
    orientation = QPageLayout::Landscape;
  }
  return QPageLayout(QPageSize(size, QPageSize::Millimeter), orientation, QMarginsF());
}

}  // namespace

void TQRPrinter::SetPrinterIndex(int index) {
  const int count = static_cast<int>(QPrinterInfo::availablePrinters().size());
  printerIndex_ = (index >= 0 && index < count) ? index : -1;
}

std::string TQRPrinter::PrinterName() const {
  return PrinterAt(printerIndex_).printerName().toStdString();
}

void TQRPrinter::SetCopies(int copies) {
  if (copies <= 1) {
    copies_ = 1;
    return;
  }
  QPrinterInfo info = PrinterAt(printerIndex_);
  if (info.isNull()) {
    copies_ = 1;
    return;
  }
  QPrinter probe(info, QPrinter::ScreenResolution);
  copies_ = probe.supportsMultipleCopies() ? copies : 1;
}

std::unique_ptr<QPrinter> TQRPrinter::NewSystemPrinter() const {
  QPrinterInfo info = PrinterAt(printerIndex_);
  if (info.isNull())
    throw Exception("There is no printer installed");
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  printer->setCopyCount(copies_);
  printer->setDuplex(Duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
  return printer;
}

void TQRPrinter::Print() {
  PrintTo(*NewSystemPrinter());
}

void TQRPrinter::PrintTo(QPrinter& printer) const {
  if (pages_.PageCount() == 0)
    return;
  printer.setFullPage(true);
  printer.setPageLayout(LayoutFor(pages_.GetPage(1)));
  QPainter painter;
  if (!painter.begin(&printer))
    throw Exception("The printer could not be started");
  for (int i = 1; i <= pages_.PageCount(); ++i) {
    const TQRPage& page = pages_.GetPage(i);
    if (i > 1) {
      printer.setPageLayout(LayoutFor(page));
      if (!printer.newPage())
        throw Exception("The printer could not start a new page");
    }
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const double scale = printer.resolution() / kQRUnitsPerInch;
    QRectF target(0, 0, page.Width * scale, page.Height * scale);
    target.moveCenter(QRectF(0, 0, paper.width(), paper.height()).center());
    RenderQRPage(page, painter, target);
  }
  if (!painter.end())
    throw Exception("The printer could not finish the job");
}

}  // namespace qb
