#pragma once
// The preview control: shows one prepared page of a page printer at a zoom
// (page width, a percentage, or the whole page), scrolled when larger than
// its window.

#include <QScrollArea>

namespace qb {

class TQRPrinter;

class TQRPreview : public QScrollArea {
  Q_OBJECT

 public:
  enum class TZoomMode { PageWidth, Percent, WholePage };

  explicit TQRPreview(QWidget* parent = nullptr);
  ~TQRPreview() override;

  // The page printer shown (not owned); shows its page 1.
  void SetQRPrinter(TQRPrinter* printer);
  TQRPrinter* QRPrinter() const { return printer_; }

  int PageCount() const;
  int PageNumber() const { return pageNumber_; }
  // A number below 1 or above the page count is ignored.
  void SetPageNumber(int pageNumber);

  void ZoomToWidth();
  void ZoomToFit();
  void SetZoom(int percent);
  TZoomMode ZoomMode() const { return zoomMode_; }
  // The zoom in effect, in percent of the page's real size.
  double Zoom() const { return zoom_; }

 Q_SIGNALS:
  void PageChanged(int pageNumber);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class PageWidget;
  void ApplyZoom();

  TQRPrinter* printer_ = nullptr;
  PageWidget* page_;
  int pageNumber_ = 0;
  TZoomMode zoomMode_ = TZoomMode::PageWidth;
  int percent_ = 100;
  double zoom_ = 100;
};

}  // namespace qb
