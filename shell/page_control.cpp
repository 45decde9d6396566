#include "shell/page_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QVBoxLayout>

#include "shell/controls/image_list.h"
#include "shell/page_frame.h"

namespace qb {

namespace {

constexpr int kMaxCaptionChars = 79;
constexpr int kBlockHotCrossMs = 500;

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace

TTabSheet::TTabSheet(QWidget* owner) : QWidget(owner) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TPageFrame* TTabSheet::Frame() const {
  const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  if (controls.size() != 1) {
    return nullptr;
  }
  return qobject_cast<TPageFrame*>(controls.front());
}

void TTabSheet::SetFrame(TPageFrame* frame) {
  frame->setParent(this);
  layout()->addWidget(frame);
  frame->show();
}

TPageTabBar::TPageTabBar(QWidget* parent) : QTabBar(parent) {
  setMouseTracking(true);
  setExpanding(false);
  setElideMode(Qt::ElideRight);
  tmrBlockHotCross.setInterval(kBlockHotCrossMs);
  connect(&tmrBlockHotCross, &QTimer::timeout, this, [this] {
    CrossBlocked = false;
    tmrBlockHotCross.stop();
  });
}

void TPageTabBar::BlockHotCross() {
  CrossBlocked = true;
  tmrBlockHotCross.start();
  CrossHot = false;
}

QSize TPageTabBar::tabSizeHint(int /*index*/) const {
  return QSize(TabWidth, TabHeight);
}

void TPageTabBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
    DrawTab(painter, i, tabRect(i), i == currentIndex());
  }
}

// Coordinates as right- and bottom-exclusive edges, like the tab rectangle
// they are measured from.
void TPageTabBar::DrawTab(QPainter& painter, int index, const QRect& tab, bool shown) {
  const int left = tab.x();
  const int top = tab.y();
  const int right = tab.x() + tab.width();
  const int bottom = tab.y() + tab.height();
  const int height = tab.height();

  const QString caption = tabText(index).left(kMaxCaptionChars);
  const QFontMetrics metrics(font());
  const int textTop = top + (height - metrics.height()) / 2;
  int textRight = right - 4;
  const QFont bold = Bold(font());
  if (shown) {
    const QFontMetrics boldMetrics(bold);
    const int crossRight = right - height / 3;
    const int crossBottom = textTop + boldMetrics.height();
    const int crossLeft = crossRight - boldMetrics.horizontalAdvance('X');
    CrossRect = QRect(QPoint(crossLeft, textTop), QPoint(crossRight - 1, crossBottom - 1));
    textRight = crossLeft - 4;
  }

  int iconTop;
  int iconSize;
  if (height <= 32) {
    iconSize = 16;
    iconTop = top + height / 2 - 8;
  } else {
    iconTop = top + height / 4;
    iconSize = (bottom - height / 4) - iconTop;
  }
  const int iconLeft = left + (iconTop - top);
  const int imageIndex = ImageIndexOf ? ImageIndexOf(index) : -1;
  if (Images && imageIndex >= 0 && imageIndex < Images->Count()) {
    painter.drawPixmap(QRect(iconLeft, iconTop, iconSize, iconSize), Images->Image(imageIndex));
  }

  const int textLeft = iconLeft + iconSize + (iconLeft - left) / 2;
  const QRect textRect(QPoint(textLeft, textTop), QPoint(textRight - 1, bottom - 1));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   metrics.elidedText(caption, Qt::ElideRight, std::max(0, textRect.width())));

  if (!shown) {
    return;
  }
  painter.setFont(bold);
  if (CrossHot) {
    QRect square = CrossRect;
    if (square.width() < square.height()) {
      square.adjust(-(square.height() - square.width()) / 2, 0, 0, 0);
      square.setWidth(square.height());
    } else {
      square.adjust(0, -(square.width() - square.height()) / 2, 0, 0);
      square.setHeight(square.width());
    }
    painter.fillRect(square, Qt::white);
    painter.setPen(Qt::gray);
    painter.drawRect(square);
    painter.setPen(QColor(184, 60, 60));
    painter.drawText(square, Qt::AlignCenter, "X");
    painter.setPen(Qt::gray);
    painter.drawLine(square.topLeft(), square.topRight());
    painter.drawLine(square.bottomLeft(), square.bottomRight());
    CrossDrawnHot = true;
  } else {
    painter.setPen(Qt::gray);
    painter.drawText(CrossRect, Qt::AlignCenter, "X");
    CrossDrawnHot = false;
  }
}

bool TPageTabBar::InCross(const QPoint& p) const {
  // Left and top edges excluded, right and bottom included.
  const int right = CrossRect.x() + CrossRect.width();
  const int bottom = CrossRect.y() + CrossRect.height();
  return !CrossRect.isEmpty() && CrossRect.x() < p.x() && p.x() <= right && CrossRect.y() < p.y() &&
         p.y() <= bottom;
}

void TPageTabBar::mouseMoveEvent(QMouseEvent* event) {
  if (!CrossBlocked) {
    CrossHot = InCross(event->position().toPoint());
    if (CrossHot != CrossDrawnHot && currentIndex() >= 0) {
      update(tabRect(currentIndex()));
    }
  }
  QTabBar::mouseMoveEvent(event);
}

void TPageTabBar::leaveEvent(QEvent* event) {
  if (!CrossBlocked && CrossHot) {
    CrossHot = false;
    if (currentIndex() >= 0) {
      update(tabRect(currentIndex()));
    }
  }
  QTabBar::leaveEvent(event);
}

void TPageTabBar::mousePressEvent(QMouseEvent* event) {
  const int index = tabAt(event->position().toPoint());
  if (index >= 0 && index != currentIndex()) {
    const bool allowed = !changing_ || changing_();
    BlockHotCross();
    if (!allowed) {
      event->accept();
      return;
    }
  }
  const int before = currentIndex();
  QTabBar::mousePressEvent(event);
  if (currentIndex() != before) {
    Q_EMIT UserChangedTab();
  }
}

void TPageTabBar::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (CrossHot && !CrossBlocked && InCross(p)) {
    const int index = tabAt(p);
    if (index >= 0) {
      CrossHot = false;
      CrossDrawnHot = false;
      event->accept();
      Q_EMIT CloseCrossClicked(index);
      return;
    }
  }
  QTabBar::mouseReleaseEvent(event);
}

TPageControl::TPageControl(QWidget* hostForm, QWidget* parent)
    : QTabWidget(parent), hostForm_(hostForm), tabBar_(new TPageTabBar(this)) {
  setTabBar(tabBar_);
  tabBar_->ImageIndexOf = [this](int index) {
    const TTabSheet* sheet = Pages(index);
    return sheet ? sheet->ImageIndex : -1;
  };
  tabBar_->changing_ = [this] { return !OnChanging || OnChanging(); };
}

TTabSheet* TPageControl::Pages(int index) const {
  return qobject_cast<TTabSheet*>(widget(index));
}

TTabSheet* TPageControl::ActivePage() const {
  return qobject_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* sheet) {
  setCurrentWidget(sheet);
}

void TPageControl::AddSheet(TTabSheet* sheet, const QString& caption) {
  sheet->pageControl_ = this;
  addTab(sheet, caption);
}

void TPageControl::SetSheetCaption(TTabSheet* sheet, const QString& caption) {
  setTabText(indexOf(sheet), caption);
}

QString TPageControl::SheetCaption(const TTabSheet* sheet) const {
  return tabText(indexOf(const_cast<TTabSheet*>(sheet)));
}

void TPageControl::RemoveSheet(TTabSheet* sheet) {
  removeTab(indexOf(sheet));
  sheet->pageControl_ = nullptr;
}

void TPageControl::SetTabHeight(int value) {
  tabBar_->TabHeight = value;
  tabBar_->updateGeometry();
  tabBar_->adjustSize();
}

void TPageControl::SetTabWidth(int value) {
  tabBar_->TabWidth = value;
  tabBar_->updateGeometry();
  tabBar_->adjustSize();
}

}  // namespace qb
