/*
 * Draws its own text when an ellipsis or border is requested and leaves the plain case to QLabel.
 * The shortened text is worked out anew at each paint from the current width, so text() keeps the
 * full caption.
 */
#include "shell/controls/ellipsis_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace qb {

TEllipsisLabel::TEllipsisLabel(QWidget* parent) : QLabel(parent) {
  // Ignoring the width hint lets a layout make the label narrower than its text, which is when
  // shortening is needed.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TEllipsisLabel::SetEllipsis(TEllipsisFlags value) {
  ellipsis_ = value;
  update();
}

void TEllipsisLabel::SetBorder(bool value) {
  border_ = value;
  update();
}

QString TEllipsisLabel::DisplayedText() const {
  const int available = contentsRect().width() - 2 * margin();
  const QFontMetrics metrics(font());
  switch (ellipsis_) {
    case TEllipsisFlags::elNone:
      return text();
    case TEllipsisFlags::elRight:
      return metrics.elidedText(text(), Qt::ElideRight, available);
    case TEllipsisFlags::elPath: {
      // Keep the file name whole where it fits, shortening the folders.
      const QString full = text();
      if (metrics.horizontalAdvance(full) <= available) {
        return full;
      }
      const qsizetype slash =
          qMax(full.lastIndexOf(QLatin1Char('/')), full.lastIndexOf(QLatin1Char('\\')));
      // A separator at index 0 leaves no folder part to shorten, so such text is elided in the
      // middle instead.
      if (slash > 0) {
        // The name keeps its leading separator. With 100 pixels available and a name of 60, the
        // folders get 40.
        const QString name = full.mid(slash);
        const int rest = available - metrics.horizontalAdvance(name);
        if (rest > metrics.horizontalAdvance(QStringLiteral("..."))) {
          return metrics.elidedText(full.left(slash), Qt::ElideRight, rest) + name;
        }
      }
      return metrics.elidedText(full, Qt::ElideMiddle, available);
    }
  }
  return text();
}

void TEllipsisLabel::paintEvent(QPaintEvent* event) {
  if (ellipsis_ == TEllipsisFlags::elNone && !border_) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  p.setPen(palette().color(foregroundRole()));
  p.drawText(area, QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextSingleLine,
             DisplayedText());
  if (border_) {
    // drawRect with a thin pen reaches one pixel past the rectangle's width and height, so it is
    // reduced to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

}  // namespace qb
