#include "shell/controls/tooltip_window.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace qb {

namespace {

constexpr int kMargin = 6;
constexpr int kStem = 10;
constexpr int kIconSize = 16;

}  // namespace

TToolTipWindow::TToolTipWindow(bool balloon)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), balloon_(balloon) {
  setObjectName(QStringLiteral("ToolTipWnd"));
  setAttribute(Qt::WA_TranslucentBackground, balloon);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void TToolTipWindow::SetColors(const QColor& background, const QColor& text) {
  background_ = background;
  textColor_ = text;
  update();
}

void TToolTipWindow::SetTitle(const QString& title, const QIcon& icon) {
  title_ = title;
  icon_ = icon;
  update();
}

void TToolTipWindow::SetText(const QString& text) {
  text_ = text;
  update();
}

QRect TToolTipWindow::BodyRect() const {
  return balloon_ ? rect().adjusted(0, kStem, -1, -1) : rect().adjusted(0, 0, -1, -1);
}

void TToolTipWindow::ShowAt(const QPoint& anchor) {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics titleMetrics(bold);
  const QFontMetrics textMetrics(font());
  const QRect textRect =
      textMetrics.boundingRect(QRect(0, 0, maxWidth_, 10000), Qt::TextWordWrap, text_);
  int width = textRect.width();
  int height = textRect.height();
  if (!title_.isEmpty()) {
    const int iconWidth = icon_.isNull() ? 0 : kIconSize + kMargin;
    width = qMax(width, iconWidth + titleMetrics.horizontalAdvance(title_));
    height += qMax(titleMetrics.height(), icon_.isNull() ? 0 : kIconSize) + kMargin;
  }
  resize(width + 2 * kMargin + 1, height + 2 * kMargin + 1 + (balloon_ ? kStem : 0));
  move(anchor.x() - (balloon_ ? 2 * kStem : 0), anchor.y());
  show();
}

void TToolTipWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, balloon_);
  const QRect body = BodyRect();
  QPainterPath path;
  if (balloon_) {
    path.addRoundedRect(body, 6, 6);
    QPainterPath stem;
    stem.moveTo(kStem, body.top() + 1);
    stem.lineTo(2 * kStem, 0);
    stem.lineTo(3 * kStem, body.top() + 1);
    stem.closeSubpath();
    path = path.united(stem);
  } else {
    path.addRect(body);
  }
  p.setPen(textColor_);
  p.setBrush(background_);
  p.drawPath(path);
  QRect area = body.adjusted(kMargin, kMargin, -kMargin, -kMargin);
  if (!title_.isEmpty()) {
    QFont bold = font();
    bold.setBold(true);
    int x = area.left();
    if (!icon_.isNull()) {
      icon_.paint(&p, QRect(x, area.top(), kIconSize, kIconSize));
      x += kIconSize + kMargin;
    }
    p.setFont(bold);
    const QFontMetrics metrics(bold);
    p.drawText(QRect(x, area.top(), area.right() - x, metrics.height()), Qt::AlignLeft, title_);
    area.setTop(area.top() + qMax(metrics.height(), icon_.isNull() ? 0 : kIconSize) + kMargin);
    p.setFont(font());
  }
  p.drawText(area, Qt::TextWordWrap, text_);
}

}  // namespace qb
