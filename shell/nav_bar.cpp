#include "shell/nav_bar.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/controls/animate_image.h"
#include "shell/controls/image_list.h"

namespace qb {

namespace {

constexpr int kHeaderHeight = 24;
constexpr int kItemsBelowHeader = 1;
constexpr int kHeaderBelowItems = 2;
constexpr int kHeaderBelowCollapsed = 4;

bool IsRelease(QEvent* event) {
  return event->type() == QEvent::MouseButtonRelease;
}

}  // namespace

TLinkLabel::TLinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void TLinkLabel::SetHot(bool hot) {
  QFont f = font();
  f.setUnderline(hot);
  setFont(f);
  if (hot) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
  if (isEnabled()) {
    SetHot(true);
  }
  QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
  if (isEnabled()) {
    SetHot(false);
  }
  QLabel::leaveEvent(event);
}

void TLinkLabel::changeEvent(QEvent* event) {
  // A link disabled under the mouse must not stay underlined.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) {
    SetHot(false);
  }
  QLabel::changeEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    Q_EMIT Clicked();
  }
}

void TNavLink::SetEnabled(bool enabled) {
  Label->setEnabled(enabled);
  Icon->setEnabled(enabled);
}

bool TNavLink::Enabled() const {
  return Label->isEnabled();
}

bool TNavGroup::Expanded() const {
  return ExpandImage->FrameIndex() == 0;
}

TNavBar::TNavBar(TCustomImageList* linkIcons, TCustomImageList* expandCollapse, QWidget* parent)
    : QFrame(parent), linkIcons_(linkIcons), expandCollapse_(expandCollapse) {
  setAutoFillBackground(true);
}

TNavGroup& TNavBar::AddGroup(const QString& name, const QString& caption) {
  auto group = std::make_unique<TNavGroup>();
  group->Header = new QFrame(this);
  group->Header->setObjectName(name + "Hdr");
  group->Header->setAutoFillBackground(true);
  group->Header->setFrameShape(QFrame::StyledPanel);
  group->Header->setBackgroundRole(QPalette::Button);
  auto* headerLayout = new QHBoxLayout(group->Header);
  headerLayout->setContentsMargins(6, 2, 4, 2);
  group->Caption = new QLabel(caption, group->Header);
  QFont bold = group->Caption->font();
  bold.setBold(true);
  group->Caption->setFont(bold);
  headerLayout->addWidget(group->Caption, 1);
  group->ExpandImage = new TAnimateImage(group->Header);
  group->ExpandImage->SetImages(expandCollapse_);
  group->ExpandImage->setFixedSize(expandCollapse_->Width(), expandCollapse_->Height());
  group->ExpandImage->SetFrameIndex(0);
  headerLayout->addWidget(group->ExpandImage);
  for (QObject* clickable :
       {static_cast<QObject*>(group->Header), static_cast<QObject*>(group->Caption),
        static_cast<QObject*>(group->ExpandImage)}) {
    clickable->installEventFilter(this);
  }

  group->Items = new QFrame(this);
  group->Items->setObjectName(name + "Items");
  auto* itemsLayout = new QVBoxLayout(group->Items);
  itemsLayout->setContentsMargins(8, 4, 4, 4);
  itemsLayout->setSpacing(4);

  group->Header->hide();
  group->Items->hide();
  groups_.push_back(std::move(group));
  return *groups_.back();
}

TNavLink TNavBar::AddLink(TNavGroup& group, const QString& name, const QString& caption,
                          int iconIndex) {
  auto* row = new QWidget(group.Items);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(6);
  TNavLink link{new TLinkLabel(caption, row), new TAnimateImage(row)};
  link.Label->setObjectName(name);
  link.Icon->SetImages(linkIcons_);
  link.Icon->SetFrameIndex(iconIndex);
  link.Icon->setFixedSize(linkIcons_->Width(), linkIcons_->Height());
  link.Icon->installEventFilter(this);
  link.Icon->setProperty("qbLinkLabel", QVariant::fromValue(static_cast<QObject*>(link.Label)));
  rowLayout->addWidget(link.Icon);
  rowLayout->addWidget(link.Label, 1);
  group.Items->layout()->addWidget(row);
  connect(link.Label, &TLinkLabel::Clicked, this,
          [this, label = link.Label] { Q_EMIT LinkClicked(label); });
  return link;
}

std::vector<QFrame*> TNavBar::Panels() const {
  std::vector<QFrame*> panels;
  for (const auto& group : groups_) {
    panels.push_back(group->Header);
    panels.push_back(group->Items);
  }
  return panels;
}

void TNavBar::PlacePanel(int index) {
  const std::vector<QFrame*> panels = Panels();
  QFrame* panel = panels[index];
  const TNavGroup& group = *groups_[index / 2];
  int top = 0;
  int height = std::max(kHeaderHeight, panel->sizeHint().height());
  if (index % 2 == 1) {
    top = group.Header->y() + group.Header->height() + kItemsBelowHeader;
    height = panel->sizeHint().height();
  } else if (index > 0) {
    const TNavGroup& above = *groups_[index / 2 - 1];
    top = above.Expanded() ? above.Items->y() + above.Items->height() + kHeaderBelowItems
                           : above.Header->y() + above.Header->height() + kHeaderBelowCollapsed;
  }
  panel->setGeometry(0, top, width(), height);
  panel->setVisible(index % 2 == 0 || group.Expanded());
  int bottom = 0;
  for (int i = 0; i <= index; ++i) {
    if (panels[i]->isVisibleTo(this)) {
      bottom = std::max(bottom, panels[i]->y() + panels[i]->height());
    }
  }
  setMinimumHeight(bottom);
}

int TNavBar::NeededWidth() const {
  int width = 0;
  for (const QFrame* panel : Panels()) {
    width = std::max(width, panel->sizeHint().width());
  }
  return width;
}

void TNavBar::PlaceAll() {
  for (int i = 0; i < placed_; ++i) {
    PlacePanel(i);
  }
}

bool TNavBar::LayoutStep() {
  if (!laidOut_) {
    PlacePanel(placed_++);
    laidOut_ = placed_ == static_cast<int>(Panels().size());
  }
  return laidOut_;
}

void TNavBar::ToggleGroup(int index) {
  TNavGroup& group = *groups_[index];
  group.ExpandImage->SetFrameIndex(group.Expanded() ? 1 : 0);
  PlaceAll();
}

bool TNavBar::eventFilter(QObject* watched, QEvent* event) {
  if (IsRelease(event)) {
    if (auto* label =
            qobject_cast<TLinkLabel*>(watched->property("qbLinkLabel").value<QObject*>())) {
      if (label->isEnabled()) {
        Q_EMIT LinkClicked(label);
      }
      return false;
    }
    for (int i = 0; i < GroupCount(); ++i) {
      const TNavGroup& group = *groups_[i];
      if (watched == group.Header || watched == group.Caption || watched == group.ExpandImage) {
        ToggleGroup(i);
        return true;
      }
    }
  }
  return QFrame::eventFilter(watched, event);
}

void TNavBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  for (QFrame* panel : Panels()) {
    panel->resize(width(), panel->height());
  }
}

}  // namespace qb
