#include "platform/ui/scale.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qb {

namespace {

constexpr double kDesignHeight = 618.666667;
constexpr double kDesignWidth = 1024.0;
// Products that are whole numbers on paper (618 / 618.666667 * 618.666667)
// must not truncate to one less.
constexpr double kTruncSlack = 1e-9;

int Trunc(double value) {
  return static_cast<int>(std::trunc(value + kTruncSlack));
}

void ScaleLayout(QLayout* layout, int num, int den) {
  if (!layout)
    return;
  const QMargins m = layout->contentsMargins();
  layout->setContentsMargins(MulDiv(m.left(), num, den), MulDiv(m.top(), num, den),
                             MulDiv(m.right(), num, den), MulDiv(m.bottom(), num, den));
  if (layout->spacing() > 0)
    layout->setSpacing(MulDiv(layout->spacing(), num, den));
  for (int i = 0; i < layout->count(); ++i)
    ScaleLayout(layout->itemAt(i)->layout(), num, den);
}

void ScaleOne(QWidget* w, bool isRoot, int num, int den) {
  if (isRoot || w->testAttribute(Qt::WA_SetFont)) {
    QFont font = w->font();
    if (font.pointSizeF() > 0)
      font.setPointSizeF(font.pointSizeF() * num / den);
    else if (font.pixelSize() > 0)
      font.setPixelSize(MulDiv(font.pixelSize(), num, den));
    w->setFont(font);
  }
  const QRect g = w->geometry();  // before the size limits move it
  const QSize minSize = w->minimumSize();
  const QSize maxSize = w->maximumSize();
  auto scaleMax = [&](int v) { return v >= QWIDGETSIZE_MAX ? v : MulDiv(v, num, den); };
  w->setMinimumSize(MulDiv(minSize.width(), num, den), MulDiv(minSize.height(), num, den));
  w->setMaximumSize(scaleMax(maxSize.width()), scaleMax(maxSize.height()));
  ScaleLayout(w->layout(), num, den);
  const QWidget* parent = w->parentWidget();
  const bool managed = parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
  if (!managed && !w->isWindow()) {
    w->setGeometry(MulDiv(g.x(), num, den), MulDiv(g.y(), num, den), MulDiv(g.width(), num, den),
                   MulDiv(g.height(), num, den));
  } else if (w->isWindow()) {
    w->resize(MulDiv(g.width(), num, den), MulDiv(g.height(), num, den));
  }
}

}  // namespace

int MulDiv(int value, int numerator, int denominator) {
  if (denominator == 0)
    return -1;
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = std::llabs(denominator) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const long long q = (std::llabs(product) + half) / std::llabs(denominator);
  return static_cast<int>(negative ? -q : q);
}

TScreenScale ScreenScaleFor(int workAreaWidth, int workAreaHeight) {
  const double scale = std::min(workAreaHeight / kDesignHeight, workAreaWidth / kDesignWidth);
  return {scale, static_cast<int>(std::trunc(scale * 10 + 0.3)), Trunc(scale * kDesignWidth),
          Trunc(scale * kDesignHeight)};
}

void ScaleWidget(QWidget* widget, int numerator, int denominator) {
  if (!widget || numerator == denominator || denominator == 0)
    return;
  ScaleOne(widget, true, numerator, denominator);
  for (QWidget* child : widget->findChildren<QWidget*>())
    if (!child->isWindow())
      ScaleOne(child, false, numerator, denominator);
}

}  // namespace qb
