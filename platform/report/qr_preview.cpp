#include "platform/report/qr_preview.h"

#include <algorithm>

#include <QPainter>
#include <QScrollBar>

#include "platform/report/page_renderer.h"
#include "platform/report/qr_printer.h"

namespace qb {

namespace {

// Grey border around the paper.
constexpr int kGap = 8;

}  // namespace

class TQRPreview::PageWidget : public QWidget {
 public:
  explicit PageWidget(TQRPreview* owner) : QWidget(owner), owner_(owner) {
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    const TQRPrinter* printer = owner_->printer_;
    if (!printer || owner_->pageNumber_ < 1 || owner_->pageNumber_ > printer->PageCount())
      return;
    const QRectF paper = QRectF(rect()).adjusted(kGap, kGap, -kGap, -kGap);
    painter.fillRect(paper, Qt::white);
    RenderQRPage(printer->Pages().GetPage(owner_->pageNumber_), painter, paper);
  }

 private:
  TQRPreview* owner_;
};

TQRPreview::TQRPreview(QWidget* parent) : QScrollArea(parent), page_(new PageWidget(this)) {
  setWidget(page_);
  setWidgetResizable(false);
  setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  setBackgroundRole(QPalette::Dark);
}

TQRPreview::~TQRPreview() = default;

void TQRPreview::SetQRPrinter(TQRPrinter* printer) {
  printer_ = printer;
  pageNumber_ = PageCount() > 0 ? 1 : 0;
  ApplyZoom();
  Q_EMIT PageChanged(pageNumber_);
}

int TQRPreview::PageCount() const {
  return printer_ ? printer_->PageCount() : 0;
}

void TQRPreview::SetPageNumber(int pageNumber) {
  if (pageNumber < 1 || pageNumber > PageCount() || pageNumber == pageNumber_)
    return;
  pageNumber_ = pageNumber;
  ApplyZoom();
  verticalScrollBar()->setValue(0);
  Q_EMIT PageChanged(pageNumber_);
}

void TQRPreview::ZoomToWidth() {
  zoomMode_ = TZoomMode::PageWidth;
  ApplyZoom();
}

void TQRPreview::ZoomToFit() {
  zoomMode_ = TZoomMode::WholePage;
  ApplyZoom();
}

void TQRPreview::SetZoom(int percent) {
  zoomMode_ = TZoomMode::Percent;
  percent_ = std::clamp(percent, 10, 800);
  ApplyZoom();
}

void TQRPreview::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (zoomMode_ != TZoomMode::Percent)
    ApplyZoom();
}

void TQRPreview::ApplyZoom() {
  double width = kQRUnitsPerInch * 210 / 25.4;
  double height = kQRUnitsPerInch * 297 / 25.4;
  if (printer_ && pageNumber_ >= 1 && pageNumber_ <= printer_->PageCount()) {
    width = printer_->Pages().GetPage(pageNumber_).Width;
    height = printer_->Pages().GetPage(pageNumber_).Height;
  }
  // Page units are 1/96 inch; the screen's own resolution gives real size.
  const double screen = logicalDpiX() / kQRUnitsPerInch;
  const QSize room = maximumViewportSize() - QSize(2 * kGap, 2 * kGap);
  switch (zoomMode_) {
    case TZoomMode::Percent:
      zoom_ = percent_;
      break;
    case TZoomMode::PageWidth: {
      // Leave room for the vertical scroll bar the long page will need.
      const int bar = verticalScrollBar()->sizeHint().width();
      zoom_ = 100.0 * std::max(1, room.width() - bar) / (width * screen);
      break;
    }
    case TZoomMode::WholePage:
      zoom_ = 100.0 * std::min(std::max(1, room.width()) / (width * screen),
                               std::max(1, room.height()) / (height * screen));
      break;
  }
  const double scale = zoom_ / 100.0 * screen;
  page_->resize(static_cast<int>(width * scale) + 2 * kGap,
                static_cast<int>(height * scale) + 2 * kGap);
  page_->update();
}

}  // namespace qb
