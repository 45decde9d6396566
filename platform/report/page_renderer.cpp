#include "platform/report/page_renderer.h"

#include <QPaintDevice>

#include "platform/report/report_fonts.h"

namespace qb {

namespace {

QColor ToColor(uint32_t argb) {
  return QColor::fromRgba(argb);
}

int AlignFlags(TQRAlignment a) {
  switch (a) {
    case TQRAlignment::taRightJustify:
      return Qt::AlignRight;
    case TQRAlignment::taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

}  // namespace

void RenderQRPage(const TQRPage& page, QPainter& painter, const QRectF& target) {
  if (page.Width <= 0 || page.Height <= 0)
    return;
  const double dpi = painter.device() ? painter.device()->logicalDpiY() : kQRUnitsPerInch;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.translate(target.topLeft());
  painter.scale(target.width() / page.Width, target.height() / page.Height);
  for (const TQRPageItem& item : page.Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      painter.setFont(QRMakeFont(t->Font, dpi));
      painter.setPen(ToColor(t->Font.Color));
      painter.drawText(
          t->Rect, AlignFlags(t->Alignment) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
          QString::fromStdString(t->Text));
    } else if (const auto* l = std::get_if<TQRLineItem>(&item)) {
      painter.setPen(QPen(ToColor(l->Color), l->Width, Qt::SolidLine, Qt::SquareCap));
      painter.drawLine(l->From, l->To);
    } else if (const auto* b = std::get_if<TQRBoxItem>(&item)) {
      if (b->PenWidth > 0)
        painter.setPen(
            QPen(ToColor(b->PenColor), b->PenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      else
        painter.setPen(Qt::NoPen);
      painter.setBrush(b->Filled ? QBrush(ToColor(b->FillColor)) : QBrush(Qt::NoBrush));
      if (b->Ellipse)
        painter.drawEllipse(b->Rect);
      else
        painter.drawRect(b->Rect);
      painter.setBrush(Qt::NoBrush);
    } else if (const auto* im = std::get_if<TQRImageItem>(&item)) {
      if (!im->Image.isNull())
        painter.drawImage(im->Rect, im->Image);
    }
  }
  painter.restore();
}

}  // namespace qb
