/*
 * Draws a grid of coloured day boxes with a label before each row, and hands mouse events on to
 * its owner. Resizing computes the rectangles of the boxes, and both painting and BoxAt rely on
 * them. A box does not paint itself when its state changes: it asks the panel to update its
 * rectangle, and the next paint event draws it.
 */
#include "sessions/ui/calendar_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace qb {

// The red part is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor ToQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// Also takes away the hot frame, since Draw adds it only while hot_ is set.
void TCalendarBox::PaintBox() {
  hot_ = false;
  Canvas->update(Rect);
}

void TCalendarBox::DrawHotFrame() {
  hot_ = true;
  Canvas->update(Rect);
}

void TCalendarBox::Draw(QPainter& painter) const {
  QRect textRect = Rect;
  // Colour 0 means no frame, so a black frame cannot be asked for.
  if (FrameColor != 0) {
    painter.fillRect(Rect, ToQColor(FrameColor));
    // The frame grows with the box, an eighth of the root of its area: 32 by 18 gives 24 / 8 = 3
    // pixels, and never less than 1.
    const int a = std::max(
        1, static_cast<int>(
               std::lround(std::sqrt(static_cast<double>(Rect.width()) * Rect.height()) / 8)));
    textRect = Rect.adjusted(a, a, -a, -a);
  }
  painter.fillRect(textRect, ToQColor(BackColor));
  // Centred on the box; the inner rectangle, centred alike, clips it.
  painter.setPen(ToQColor(TextColor));
  painter.drawText(textRect, Qt::AlignCenter, QString::fromStdString(Text));
  if (hot_) {
    painter.setPen(ToQColor(clRed));
    painter.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel past the width and height, so the rectangle is made smaller to
    // stay inside the area that update repaints.
    painter.drawRect(Rect.adjusted(0, 0, -1, -1));
  }
}

TCalendarPanel::TCalendarPanel(QWidget* parent) : QWidget(parent) {
  for (auto& box : boxes_) {
    box = std::make_unique<TCalendarBox>(*this);
  }
  setToolTip(QStringLiteral("Click and drag to\nselect date range"));
  // Makes move events arrive even when no button is held down.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TCalendarPanel::~TCalendarPanel() = default;

void TCalendarPanel::SetRowLabel(int row, const std::string& text) {
  labels_.at(static_cast<size_t>(row)).Text = text.substr(0, 3);
}

void TCalendarPanel::LayoutBoxes() {
  const int w = width();
  const int h = height();
  // Ten thirteenths of the width go to the boxes: 130 pixels leave 30 for the labels. Multiplying
  // before dividing spreads the rounding, and each right edge equals the next left one, so no gaps
  // appear.
  const int grid = w * 10 / 13;
  labelWidth_ = w - grid;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int left = labelWidth_ + grid * c / kColumns;
      const int right = labelWidth_ + grid * (c + 1) / kColumns;
      const int top = h * r / kRows;
      const int bottom = h * (r + 1) / kRows;
      // QRect keeps inclusive edges: right and bottom are one less.
      boxes_[static_cast<size_t>(r * kColumns + c)]->Rect =
          QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
  }
  const int textHeight = fontMetrics().boundingRect(QStringLiteral("Jay")).height();
  for (int r = 0; r < kRows; ++r) {
    labels_[static_cast<size_t>(r)].Y = ((h - 2) / kRows - textHeight) / 2 + (h - 2) * r / kRows;
  }
}

// Returns the index counted row by row, or -1 over the labels or beyond the last box. As the boxes
// adjoin, testing bottom and right edges is enough; a position above the panel counts as the first
// row.
int TCalendarPanel::BoxAt(const QPoint& pos) const {
  if (pos.x() < labelWidth_) {
    return -1;
  }
  for (int r = 0; r < kRows; ++r) {
    const TCalendarBox& first = *boxes_[static_cast<size_t>(r * kColumns)];
    if (first.Rect.bottom() + 1 < pos.y()) {
      continue;
    }
    for (int c = 0; c < kColumns; ++c) {
      const int index = r * kColumns + c;
      if (boxes_[static_cast<size_t>(index)]->Rect.right() + 1 >= pos.x()) {
        return index;
      }
    }
    return -1;
  }
  return -1;
}

void TCalendarPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutBoxes();
}

void TCalendarPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  painter.setPen(palette().windowText().color());
  const QFontMetrics metrics = painter.fontMetrics();
  for (const TRowLabel& label : labels_) {
    const QString text = QString::fromStdString(label.Text);
    const int x = labelWidth_ - metrics.horizontalAdvance(text) - 6;
    painter.drawText(QRect(x, label.Y, metrics.horizontalAdvance(text), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  }
  for (const auto& box : boxes_) {
    // An update of one box redraws only the boxes its area touches.
    if (box->Rect.intersects(event->rect())) {
      box->Draw(painter);
    }
  }
}

// This and the handlers below pass on the panel, not a box; the receiver can find the box with
// BoxAt. A handler that is not set is skipped.
void TCalendarPanel::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) {
    OnMouseDown(*this, *event);
  }
}

void TCalendarPanel::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) {
    OnMouseMove(*this, *event);
  }
}

void TCalendarPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) {
    OnMouseUp(*this, *event);
  }
}

void TCalendarPanel::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (OnMouseLeave) {
    OnMouseLeave(*this);
  }
}

}  // namespace qb
