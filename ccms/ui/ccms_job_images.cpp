/*
 * Paints the three job icons in code, so no image files are loaded. Each drawing function starts
 * from the same clear canvas, and the last function wraps the results as icons in State order.
 */
#include "ccms/ui/ccms_job_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qb {

namespace {

constexpr int kSize = 16;

QPixmap Canvas() {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap's contents are undefined until filled, and the unpainted parts must let the row's
  // background through.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A sheet of paper with its top right corner folded.
QPixmap BlankPage() {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath sheet;
  // Half coordinates keep the straight edges sharp: a pen 1 wide centred on 3.5 covers exactly
  // pixel column 3.
  sheet.moveTo(3.5, 1.5);
  sheet.lineTo(9.5, 1.5);
  sheet.lineTo(12.5, 4.5);
  sheet.lineTo(12.5, 14.5);
  sheet.lineTo(3.5, 14.5);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(96, 96, 96), 1));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
  return pixmap;
}

QPixmap Tick() {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 150, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.0, 12.5), QPointF(13.5, 3.5)}));
  return pixmap;
}

QPixmap Cross() {
  QPixmap pixmap = Canvas();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(210, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  return pixmap;
}

}  // namespace

std::array<QIcon, kCCMSJobImages> DrawCCMSJobImages() {
  // The order is the meaning: State 1 picks the tick.
  return {QIcon(BlankPage()), QIcon(Tick()), QIcon(Cross())};
}

}  // namespace qb
