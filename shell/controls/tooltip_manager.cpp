/*
 * Shows one shared tip window for the controls named by a collection of items. Giving an item a
 * control installs the manager as event filter on that control and, unless it is a container, on
 * its children. Entering a watched widget starts showTimer_, which leads to ShowTipFor; leaving,
 * clicking, typing, scrolling or hideTimer_ leads to HideTip. tools_ holds the watched widgets
 * with their destroyed connections, and activeItem_ is the item whose tip is up. A change of style
 * rebuilds the window and registers the items again.
 */
#include "shell/controls/tooltip_manager.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QGroupBox>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>

#include "shell/controls/tooltip_window.h"

namespace qb {

namespace {

// "Save|Saves the file" gives "Save" here and "Saves the file" from LongHint; without a bar both
// return the whole text.
QString ShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.mid(bar + 1);
}

// Containers hold controls of their own, which get no tool of their parent.
bool AcceptsChildControls(const QWidget* w) {
  // Plain QWidget and QFrame are compared by exact class, because a cast would also accept their
  // subclasses, and every widget is a QWidget.
  return qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w) ||
         qobject_cast<const QStackedWidget*>(w) || w->metaObject() == &QWidget::staticMetaObject ||
         w->metaObject() == &QFrame::staticMetaObject;
}

}  // namespace

TToolTipItem::TToolTipItem(TToolTipItems& collection) : collection_(collection) {}

TToolTipItem::~TToolTipItem() {
  // Drops the event filter and the destroyed connection, so the manager must still be alive when
  // an item dies.
  SetControl(nullptr);
}

void TToolTipItem::SetControl(QWidget* value) {
  if (value == control_) {
    return;
  }
  TToolTipManager& manager = collection_.Owner();
  // The old control is released while control_ still points to it, since RemoveTool reads that
  // field to find the widget.
  if (control_) {
    QObject::disconnect(destroyedLink_);
    // During the manager's own destruction this is skipped; DestroyToolTipWnd then removes the
    // remaining tools in one go.
    if (!manager.destroying_) {
      manager.RemoveTool(this);
    }
    if (manager.activeItem_ == this) {
      manager.HideTip();
    }
  }
  control_ = value;
  if (!value) {
    return;
  }
  destroyedLink_ = QObject::connect(value, &QObject::destroyed, &manager,
                                    [&manager](QObject* obj) { manager.ControlDestroyed(obj); });
  // Only empty texts are filled from the control's tooltip, so texts set beforehand survive.
  if (Title.isEmpty()) {
    Title = ShortHint(value->toolTip());
  }
  if (Description.isEmpty()) {
    Description = LongHint(value->toolTip());
  }
  manager.ItemAdded(this);
}

void TToolTipItem::Assign(const TToolTipItem& source) {
  // Comes first because it may fill Title and Description from the tooltip; the copies below then
  // replace them, even with empty texts.
  SetControl(source.control_);
  IconType = source.IconType;
  CustomIcon = source.CustomIcon;
  Title = source.Title;
  Description = source.Description;
  Color = source.Color;
  TextColor = source.TextColor;
}

QString TToolTipItem::DisplayName() const {
  if (!Title.isEmpty()) {
    return Description.isEmpty() ? QLatin1Char('<') + Title + QLatin1Char('>')
                                 : QLatin1Char('<') + Title + QStringLiteral("> ") + Description;
  }
  return Description.isEmpty() ? QStringLiteral("TToolTipItem") : Description;
}

QIcon TToolTipItem::TipIcon() const {
  QStyle* style = QApplication::style();
  switch (IconType) {
    case TToolTipIcon::ttiNone:
      return QIcon();
    case TToolTipIcon::ttiInformation:
    case TToolTipIcon::ttiInformationLarge:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case TToolTipIcon::ttiWarning:
    case TToolTipIcon::ttiWarningLarge:
      return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case TToolTipIcon::ttiError:
    case TToolTipIcon::ttiErrorLarge:
      return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case TToolTipIcon::ttiCustom:
      break;
  }
  // Only the custom type gets here: the item's icon is tried first, then the manager's default,
  // then the application's window icon.
  if (!CustomIcon.isNull()) {
    return CustomIcon;
  }
  const QIcon& fallback = collection_.Owner().DefaultCustomIcon;
  return fallback.isNull() ? QApplication::windowIcon() : fallback;
}

int TToolTipItem::Index() const {
  for (int i = 0; i < collection_.Count(); ++i) {
    if (collection_.Items(i) == this) {
      return i;
    }
  }
  return -1;
}

TToolTipItem* TToolTipItems::Add() {
  items_.push_back(std::make_unique<TToolTipItem>(*this));
  return items_.back().get();
}

void TToolTipItems::Delete(int index) {
  // Taken out of the vector before it is destroyed, so an OnHide handler run by its destructor no
  // longer finds it in the collection. The index must be valid.
  std::unique_ptr<TToolTipItem> item = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
}

void TToolTipItems::Clear() {
  while (!items_.empty()) {
    Delete(Count() - 1);
  }
}

void TToolTipItems::Assign(const TToolTipItems& source) {
  // Without this test, Clear would empty the source before it was copied.
  if (&source == this) {
    return;
  }
  Clear();
  for (int i = 0; i < source.Count(); ++i) {
    Add()->Assign(*source.Items(i));
  }
}

TToolTipManager::TToolTipManager(QObject* owner)
    : QObject(owner),
      DefaultColor(QApplication::palette().color(QPalette::ToolTipBase)),
      DefaultTextColor(QApplication::palette().color(QPalette::ToolTipText)),
      toolTips_(std::make_unique<TToolTipItems>(*this)) {
  showTimer_.setSingleShot(true);
  hideTimer_.setSingleShot(true);
  connect(&showTimer_, &QTimer::timeout, this, [this] {
    if (pending_) {
      ShowTipFor(pending_);
    }
  });
  connect(&hideTimer_, &QTimer::timeout, this, &TToolTipManager::HideTip);
  CreateToolTipWnd();
}

TToolTipManager::~TToolTipManager() {
  // Set first, so that dying items skip RemoveTool and no new window can be created. The items go
  // next, while the members their destructors use still exist.
  destroying_ = true;
  toolTips_.reset();
  DestroyToolTipWnd();
}

void TToolTipManager::Loaded() {
  loaded_ = true;
  CreateToolTipWnd();
}

void TToolTipManager::SetEnabled(bool value) {
  if (value == enabled_) {
    return;
  }
  enabled_ = value;
  if (value) {
    CreateToolTipWnd();
  } else {
    DestroyToolTipWnd();
  }
}

void TToolTipManager::SetCenterTip(bool value) {
  if (value != centerTip_) {
    centerTip_ = value;
    CreateToolTipWnd();
  }
}

void TToolTipManager::SetBalloonTip(bool value) {
  if (value != balloonTip_) {
    balloonTip_ = value;
    CreateToolTipWnd();
  }
}

void TToolTipManager::SetShowPause(int value) {
  // Kept here as well as in the window, so that a rebuilt window starts with the same value.
  showPause_ = value;
  if (toolTipWnd_) {
    toolTipWnd_->InitialDelay = value;
  }
}

void TToolTipManager::SetHidePause(int value) {
  hidePause_ = value;
  if (toolTipWnd_) {
    toolTipWnd_->AutoPopDelay = value;
  }
}

void TToolTipManager::SetReshowPause(int value) {
  reshowPause_ = value;
  if (toolTipWnd_) {
    toolTipWnd_->ReshowDelay = value;
  }
}

void TToolTipManager::ItemAdded(TToolTipItem* item) {
  AddTool(item);
}

void TToolTipManager::AddToolWindow(QWidget* window) {
  // A widget may be covered by several items, but gets one filter and one connection.
  if (tools_.count(window) == 0) {
    window->installEventFilter(this);
    // By the time destroyed is emitted the QWidget part is gone, so the pointer serves only as a
    // key and is not followed.
    tools_[window] = connect(window, &QObject::destroyed, this,
                             [this](QObject* obj) { tools_.erase(static_cast<QWidget*>(obj)); });
  }
}

void TToolTipManager::RemoveToolWindow(QWidget* window) {
  const auto it = tools_.find(window);
  if (it != tools_.end()) {
    disconnect(it->second);
    tools_.erase(it);
    window->removeEventFilter(this);
  }
}

void TToolTipManager::AddTool(TToolTipItem* item) {
  // Nothing is lost without a window: CreateToolTipWnd registers all items when it builds one.
  if (!toolTipWnd_ || !item->control_) {
    return;
  }
  AddToolWindow(item->control_);
  if (!AcceptsChildControls(item->control_)) {
    // Takes the children present at this moment; one created later is not watched until the item
    // is registered again.
    for (QWidget* child : item->control_->findChildren<QWidget*>()) {
      AddToolWindow(child);
    }
  }
}

void TToolTipManager::RemoveTool(TToolTipItem* item) {
  if (toolTipWnd_ && item->control_) {
    RemoveToolWindow(item->control_);
  }
}

void TToolTipManager::PrepareTip(TToolTipItem* item) {
  toolTipWnd_->SetColors(item->Color.isValid() ? item->Color : DefaultColor,
                         item->TextColor.isValid() ? item->TextColor : DefaultTextColor);
  toolTipWnd_->SetTitle(item->Title, item->TipIcon());
}

void TToolTipManager::CreateToolTipWnd() {
  if (destroying_ || !enabled_) {
    return;
  }
  // The balloon style is a constructor argument, so the window has to be replaced rather than
  // changed.
  DestroyToolTipWnd();
  toolTipWnd_ = std::make_unique<TToolTipWindow>(balloonTip_);
  if (QScreen* screen = QApplication::primaryScreen()) {
    // A third of the screen: 640 pixels on one 1920 wide.
    toolTipWnd_->SetMaxTipWidth(screen->geometry().width() / 3);
  }
  toolTipWnd_->InitialDelay = showPause_;
  toolTipWnd_->AutoPopDelay = hidePause_;
  toolTipWnd_->ReshowDelay = reshowPause_;
  for (int i = 0; i < toolTips_->Count(); ++i) {
    ItemAdded(toolTips_->Items(i));
  }
}

void TToolTipManager::DestroyToolTipWnd() {
  showTimer_.stop();
  hideTimer_.stop();
  while (!tools_.empty()) {
    // Each call erases its entry, so begin() moves on and the loop ends.
    RemoveToolWindow(const_cast<QWidget*>(tools_.begin()->first));
  }
  toolTipWnd_.reset();
  activeItem_ = nullptr;
}

void TToolTipManager::ControlDestroyed(QObject* control) {
  for (int i = 0; i < toolTips_->Count(); ++i) {
    TToolTipItem* item = toolTips_->Items(i);
    if (item->control_ == control) {
      if (activeItem_ == item) {
        HideTip();
      }
      const auto tool = tools_.find(item->control_);
      if (tool != tools_.end()) {
        disconnect(tool->second);
        tools_.erase(tool);
      }
      // Cleared directly, because SetControl would try to remove the event filter from a widget
      // already being destroyed.
      item->control_ = nullptr;
    }
  }
}

// An exact match wins wherever it stands: with item 0 on a button and item 2 on its parent, the
// button gets item 0. Among ancestors the last in the list wins, not the nearest.
TToolTipItem* TToolTipManager::FindItem(const QWidget* window) const {
  TToolTipItem* container = nullptr;
  for (int i = toolTips_->Count() - 1; i >= 0; --i) {
    TToolTipItem* item = toolTips_->Items(i);
    if (!item->control_) {
      continue;
    }
    if (item->control_ == window) {
      return item;
    }
    if (!container && item->control_->isAncestorOf(window)) {
      container = item;
    }
  }
  return container;
}

bool TToolTipManager::ShowTipFor(QWidget* window) {
  if (!toolTipWnd_ || !IsTool(window)) {
    return false;
  }
  TToolTipItem* item = FindItem(window);
  if (!item) {
    return false;
  }
  // Runs before the text, colours and icon are read, so a handler can still change the item for
  // this showing.
  if (OnBeforeShow) {
    OnBeforeShow(this, item);
  }
  toolTipWnd_->SetText(item->Description);
  PrepareTip(item);
  QWidget* control = item->control_;
  // Centred tips hang from the middle of the lower edge, (50, 20) for a 100 by 20 control; others
  // appear 16 pixels below the pointer.
  const QPoint anchor = centerTip_
                            ? control->mapToGlobal(QPoint(control->width() / 2, control->height()))
                            : QCursor::pos() + QPoint(0, 16);
  toolTipWnd_->ShowAt(anchor);
  if (OnShow) {
    OnShow(this, item);
  }
  activeItem_ = item;
  hideTimer_.start(hidePause_);
  return true;
}

void TToolTipManager::HideTip() {
  hideTimer_.stop();
  if (!toolTipWnd_ || !toolTipWnd_->isVisible()) {
    return;
  }
  toolTipWnd_->hide();
  // Lets the next Enter tell whether a tip was up a moment ago.
  lastHidden_ = QDateTime::currentMSecsSinceEpoch();
  TToolTipItem* item = activeItem_;
  // Cleared before OnHide runs, so the handler meets a manager with no active item; the local copy
  // still names the one hidden.
  activeItem_ = nullptr;
  if (item && OnHide) {
    OnHide(this, item);
  }
}

bool TToolTipManager::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWidget*>(watched);
  if (!window || !IsTool(window)) {
    return false;
  }
  switch (event->type()) {
    case QEvent::Enter: {
      pending_ = window;
      // If a tip is showing, or went less than hidePause_ milliseconds ago, the next one waits for
      // reshowPause_ instead of showPause_.
      const bool recent = (toolTipWnd_ && toolTipWnd_->isVisible()) ||
                          QDateTime::currentMSecsSinceEpoch() - lastHidden_ < hidePause_;
      HideTip();
      showTimer_.start(recent ? reshowPause_ : showPause_);
      return false;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::Hide:
      // An event from another widget must not cancel the wait begun for the one entered last.
      if (pending_ == window) {
        showTimer_.stop();
      }
      HideTip();
      // Returning false lets the control handle the event as usual; only ToolTip is swallowed.
      return false;
    case QEvent::ToolTip:
      // The manager's tip stands in for the plain tooltip of the control.
      return true;
    default:
      return false;
  }
}

}  // namespace qb
