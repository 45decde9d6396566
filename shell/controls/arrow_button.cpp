/*
 * Draws a push button whose face is an arrow, with an optional bar at its end, on top of the
 * style's normal bevel. ArrowGeometry works out the shapes from the client rectangle alone, and
 * paintEvent colours them from the button's state. The enter and leave events maintain the hover
 * flag that paintEvent passes to the style.
 */
#include "shell/controls/arrow_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace qb {

// A 40 by 24 client at the origin gives s = 24, dx = 8 and dy = 0, so x1 = 14, x2 = 26, y1 = 6 and
// y2 = 18. The right arrow then has its tip at (26, 12), and its bar spans x 23 to 26, because e =
// 3 and both corners are included.
TArrowGeometry ArrowGeometry(const QRect& client, TOrientation orientation, bool pressed) {
  const int s = qMin(client.width(), client.height());
  const int dx = client.left() + (client.width() - s) / 2;
  const int dy = client.top() + (client.height() - s) / 2;
  const int a = s / 4;
  const int b = 3 * s / 4;
  const int m = s / 2;
  const int e = s / 8;
  const int x1 = dx + a;
  const int x2 = dx + b;
  const int y1 = dy + a;
  const int y2 = dy + b;
  TArrowGeometry g;
  g.BarThickness = e;
  // The order of the points matters: paintEvent walks the edges in this order and selects some by
  // their direction.
  switch (orientation) {
    case TOrientation::orRight:
      g.Triangle << QPoint(x1, y2) << QPoint(x2, dy + m) << QPoint(x1, y1);
      g.EndStop = QRect(QPoint(x2 - e, y1), QPoint(x2, y2));
      break;
    case TOrientation::orLeft:
      g.Triangle << QPoint(x1, dy + m) << QPoint(x2, y2) << QPoint(x2, y1);
      g.EndStop = QRect(QPoint(x1, y1), QPoint(x1 + e, y2));
      break;
    case TOrientation::orUp:
      g.Triangle << QPoint(x1, y2) << QPoint(x2, y2) << QPoint(dx + m, y1);
      g.EndStop = QRect(QPoint(x1, y1), QPoint(x2, y1 + e));
      break;
    case TOrientation::orDown:
      g.Triangle << QPoint(x1, y1) << QPoint(dx + m, y2) << QPoint(x2, y1);
      g.EndStop = QRect(QPoint(x1, y2 - e), QPoint(x2, y2));
      break;
  }
  if (pressed) {
    g.Triangle.translate(1, 1);
    g.EndStop.translate(1, 1);
  }
  return g;
}

TArrowButton::TArrowButton(QWidget* parent) : QPushButton(parent) {
  setAttribute(Qt::WA_Hover);
}

void TArrowButton::SetOrientation(TOrientation value) {
  orientation_ = value;
  update();
}

void TArrowButton::SetArrowColor(const QColor& value) {
  arrowColor_ = value;
  update();
}

void TArrowButton::SetEndStop(bool value) {
  endStop_ = value;
  update();
}

void TArrowButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The option is a copy, so clearing the caption and icon here leaves the button's own properties
  // untouched.
  option.text.clear();
  option.icon = QIcon();
  if (mouseInside_ && isEnabled()) {
    option.state |= QStyle::State_MouseOver;
  }
  p.drawControl(QStyle::CE_PushButtonBevel, option);
  if (hasFocus() && isDefault()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(4, 4, -4, -4);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
  const TArrowGeometry g = ArrowGeometry(rect(), orientation_, isDown());
  const QColor fill = isEnabled() ? arrowColor_ : palette().color(QPalette::Button);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor highlight = palette().color(QPalette::Light);
  p.setBrush(fill);
  p.setPen(shadow);
  p.drawPolygon(g.Triangle);
  // The lit edges: those facing up and left.
  p.setPen(highlight);
  for (int i = 0; i < g.Triangle.size(); ++i) {
    const QPoint from = g.Triangle[i];
    const QPoint to = g.Triangle[(i + 1) % g.Triangle.size()];
    if (to.x() > from.x() && to.y() <= from.y()) {
      p.drawLine(from, to);
    }
  }
  if (endStop_) {
    p.setPen(shadow);
    p.setBrush(fill);
    // An outline drawn with a pen covers one pixel more than the rectangle's width and height, so
    // shrinking by one keeps it inside EndStop.
    p.drawRect(g.EndStop.adjusted(0, 0, -1, -1));
    p.setPen(highlight);
    p.drawLine(g.EndStop.topLeft(), g.EndStop.topRight());
    p.drawLine(g.EndStop.topLeft(), g.EndStop.bottomLeft());
    // The thickness is 0 when the square is under 8 pixels, and the centre line is then left out.
    // Otherwise the line runs along the bar: upright for left and right arrows, level for up and
    // down.
    if (g.BarThickness >= 1) {
      p.setPen(arrowColor_);
      if (orientation_ == TOrientation::orLeft || orientation_ == TOrientation::orRight) {
        const int x = g.EndStop.center().x();
        p.drawLine(x, g.EndStop.top(), x, g.EndStop.bottom());
      } else {
        const int y = g.EndStop.center().y();
        p.drawLine(g.EndStop.left(), y, g.EndStop.right(), y);
      }
    }
  }
}

void TArrowButton::enterEvent(QEnterEvent* event) {
  // While some widget holds the mouse grab, entering does not light the button up.
  if (isEnabled() && !QWidget::mouseGrabber()) {
    mouseInside_ = true;
    update();
  }
  QPushButton::enterEvent(event);
}

void TArrowButton::leaveEvent(QEvent* event) {
  // Cleared even when disabled, so the button does not look hovered once it is enabled again.
  mouseInside_ = false;
  if (isEnabled()) {
    update();
  }
  QPushButton::leaveEvent(event);
}

}  // namespace qb
