/*
 * A status bar of panels that paints itself, places embedded controls and routes mouse, tooltip
 * and hint events to the panel concerned. Panel setters report through Changed, which either
 * repaints one panel or has the bar lay out all of them again. UpdatePanels is the centre: it
 * computes widths and stores the right edges that PanelRect, hit testing and painting rely on. In
 * simple mode PanelRect is empty, so panels vanish from all three and a single text is drawn. The
 * panel last under the mouse is remembered between events and must be forgotten when it is
 * deleted.
 */
#include "shell/controls/status_bar_pro.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QSizeGrip>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolTip>

#include "shell/controls/image_list.h"

namespace qb {

TStatusPanelPro::TStatusPanelPro(TStatusPanelsPro& collection) : collection_(collection) {}

TStatusPanelPro::~TStatusPanelPro() = default;

// Searched each time, because deleting a panel shifts the ones after it; -1 once the panel has
// left the collection.
int TStatusPanelPro::Index() const {
  for (int i = 0; i < collection_.Count(); ++i) {
    if (collection_.Items(i) == this) {
      return i;
    }
  }
  return -1;
}

// A new width moves the panels that follow, so the whole bar is laid out again; otherwise
// repainting this panel's rectangle is enough.
void TStatusPanelPro::Changed(bool widthChanged) {
  NeedsUpdate = true;
  TStatusBarPro& bar = collection_.Owner();
  if (widthChanged) {
    bar.UpdatePanels();
  } else {
    bar.update(bar.PanelRect(Index()));
  }
}

void TStatusPanelPro::SetText(const QString& value) {
  if (value != text_) {
    text_ = value;
    // The text affects the layout only when the width follows the content.
    Changed(autoWidth_);
  }
}

void TStatusPanelPro::SetImageIndex(int value) {
  if (value != imageIndex_) {
    imageIndex_ = value;
    Changed(autoWidth_);
  }
}

void TStatusPanelPro::SetWidth(int value) {
  width_ = value;
  Changed(true);
}

void TStatusPanelPro::SetMinWidth(int value) {
  minWidth_ = value;
  Changed(true);
}

void TStatusPanelPro::SetMaxWidth(int value) {
  maxWidth_ = value;
  Changed(true);
}

// Sizing to the content and sharing the leftover space exclude each other, so turning one on turns
// the other off.
void TStatusPanelPro::SetAutoWidth(bool value) {
  autoWidth_ = value;
  if (value) {
    autoSize_ = false;
  }
  Changed(true);
}

void TStatusPanelPro::SetAutoSize(bool value) {
  autoSize_ = value;
  if (value) {
    autoWidth_ = false;
  }
  Changed(true);
}

// An invalid own colour also falls back to the bar's window colour.
QColor TStatusPanelPro::Color() const {
  return parentColor_ || !color_.isValid() ? collection_.Owner().palette().color(QPalette::Window)
                                           : color_;
}

void TStatusPanelPro::SetColor(const QColor& value) {
  color_ = value;
  parentColor_ = false;
  Changed(false);
}

void TStatusPanelPro::SetParentColor(bool value) {
  parentColor_ = value;
  Changed(false);
}

void TStatusPanelPro::SetAlignment(TPanelAlignment value) {
  alignment_ = value;
  Changed(false);
}

void TStatusPanelPro::SetBevel(TPanelBevel value) {
  bevel_ = value;
  Changed(false);
}

QFont TStatusPanelPro::Font() const {
  return parentFont_ ? collection_.Owner().font() : font_;
}

// Setting a font stops the panel following the bar's font. Glyph widths may differ, so a panel
// sized to its content needs a new layout.
void TStatusPanelPro::SetFont(const QFont& value) {
  font_ = value;
  parentFont_ = false;
  Changed(autoWidth_);
}

void TStatusPanelPro::SetParentFont(bool value) {
  parentFont_ = value;
  Changed(autoWidth_);
}

void TStatusPanelPro::SetIndent(int value) {
  indent_ = value;
  Changed(autoWidth_);
}

void TStatusPanelPro::SetStyle(TPanelStyle value) {
  style_ = value;
  Changed(false);
}

// A widget belongs to at most one panel, so any other panel holding it lets go first; otherwise
// both would keep moving it.
void TStatusPanelPro::SetControl(QWidget* value) {
  if (value == control_) {
    return;
  }
  TStatusBarPro& bar = collection_.Owner();
  if (value) {
    for (int i = 0; i < collection_.Count(); ++i) {
      TStatusPanelPro* other = collection_.Items(i);
      if (other != this && other->control_ == value) {
        other->control_ = nullptr;
      }
    }
    if (value->parentWidget() != &bar) {
      value->setParent(&bar);
    }
    // setParent hides a widget, so it has to be shown again.
    value->show();
  }
  control_ = value;
  UpdateControl();
}

void TStatusPanelPro::UpdateControl() {
  if (!control_) {
    return;
  }
  TStatusBarPro& bar = collection_.Owner();
  // The control sits one pixel inside the panel, leaving the bevel visible. In simple mode it gets
  // an empty rectangle.
  control_->setGeometry(bar.SimplePanel() ? QRect()
                                          : bar.PanelRect(Index()).adjusted(1, 1, -1, -1));
}

// The collection owns the panel. The returned pointer stays valid while others are added, since
// the vector moves only the unique_ptrs; it ends with Delete or Clear.
TStatusPanelPro* TStatusPanelsPro::Add() {
  items_.push_back(std::make_unique<TStatusPanelPro>(*this));
  owner_.UpdatePanels();
  return items_.back().get();
}

void TStatusPanelsPro::Delete(int index) {
  // The panel is taken out of the list before the bar is told, so the new layout no longer counts
  // it, yet it stays alive until PanelRemoved has dropped its pointer. The index must be valid; it
  // is not checked.
  std::unique_ptr<TStatusPanelPro> panel = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  owner_.PanelRemoved(panel.get());
}

void TStatusPanelsPro::Clear() {
  while (!items_.empty()) {
    // Deleting from the end spares shifting the remaining entries.
    Delete(Count() - 1);
  }
}

TStatusBarPro::TStatusBarPro(QWidget* parent)
    : QWidget(parent), panels_(std::make_unique<TStatusPanelsPro>(*this)) {
  setObjectName(QStringLiteral("StatusBarPro"));
  setFixedHeight(19);
  // Without tracking, moves would arrive only while a button is held, and the hot panel would go
  // stale.
  setMouseTracking(true);
  setAutoFillBackground(true);
  setFont(QToolTip::font());
  grip_ = new QSizeGrip(this);
  PlaceSizeGrip();
}

TStatusBarPro::~TStatusBarPro() {
  if (autoHint_) {
    qApp->removeEventFilter(this);
  }
  panels_.reset();
}

void TStatusBarPro::SetSimpleText(const QString& value) {
  simpleText_ = value;
  update();
}

void TStatusBarPro::SetSimplePanel(bool value) {
  simplePanel_ = value;
  UpdateControls();
  update();
}

void TStatusBarPro::SetSizeGrip(bool value) {
  sizeGrip_ = value;
  PlaceSizeGrip();
  UpdatePanels();
}

void TStatusBarPro::SetUseSystemFont(bool value) {
  useSystemFont_ = value;
  if (value) {
    setFont(QToolTip::font());
  }
  UpdatePanels();
}

void TStatusBarPro::SetAutoHint(bool value) {
  if (value == autoHint_) {
    return;
  }
  autoHint_ = value;
  if (value) {
    // The filter sits on the application because status tips go to the widgets they belong to, not
    // to this bar.
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
}

void TStatusBarPro::SetAutoHintPanelIndex(int value) {
  // With 3 panels, 7 becomes 2 and -1 becomes 0; with no panels the result is 0.
  autoHintPanelIndex_ = qBound(0, value, qMax(0, panels_->Count() - 1));
}

void TStatusBarPro::SetImages(TCustomImageList* value) {
  if (images_) {
    // The old list must no longer trigger layouts here. The new one is connected because its image
    // width counts in panels sized to their content.
    disconnect(images_, nullptr, this, nullptr);
  }
  images_ = value;
  if (value) {
    connect(value, &TCustomImageList::Changed, this, &TStatusBarPro::UpdatePanels);
  }
  UpdatePanels();
}

int TStatusBarPro::ClientWidthForPanels() const {
  return width() - (sizeGrip_ ? kSizeGripWidth : 0);
}

// First the fixed and content-sized panels take their widths from the available space, then the
// auto-size panels share the rest equally, and last the right edges are added up. With 300 pixels,
// one panel of 100 and two auto-size panels, each of these gets 100 and the edges are 100, 200,
// 300. Panels from kMaxPanels on get no edge, so they are neither drawn nor hit.
void TStatusBarPro::UpdatePanels() {
  const int count = qMin(panels_->Count(), kMaxPanels);
  int available = ClientWidthForPanels();
  int autoSizeCount = 0;
  for (int i = 0; i < count; ++i) {
    TStatusPanelPro* p = panels_->Items(i);
    if (p->autoSize_) {
      ++autoSizeCount;
      continue;
    }
    if (p->autoWidth_) {
      // The margins match DrawPanel: text of 40 with indent 3 needs 40 + 6 + 2 = 48, and an image
      // 16 wide adds 18, making 66.
      int w = QFontMetrics(p->Font()).horizontalAdvance(p->text_) + 2 * p->indent_ + 2;
      if (images_ && p->imageIndex_ >= 0 && p->imageIndex_ < images_->Count()) {
        w += images_->Width() + 2;
      }
      // The upper bound is raised to the minimum when it lies below it, so qBound gets a valid
      // range: minimum 50 and maximum 20 give 50.
      p->width_ = qBound(p->minWidth_, w, qMax(p->minWidth_, p->maxWidth_));
    }
    available -= p->width_;
  }
  if (autoSizeCount > 0) {
    // When the other panels already overfill the bar, auto-size panels shrink to zero rather than
    // go negative. The division may leave a few pixels over, which the last panel takes in
    // PanelRect.
    const int share = available < 0 ? 0 : available / autoSizeCount;
    for (int i = 0; i < count; ++i) {
      if (panels_->Items(i)->autoSize_) {
        panels_->Items(i)->width_ = share;
      }
    }
  }
  rightEdges_.clear();
  int edge = 0;
  for (int i = 0; i < count; ++i) {
    edge += panels_->Items(i)->width_;
    rightEdges_.push_back(edge);
  }
  // Controls follow only after the edges are complete, since their geometry comes from PanelRect.
  UpdateControls();
  update();
}

// Gives an empty rectangle in simple mode and for an index without an edge. The last panel runs to
// the bar's right end whatever its own width, under the size grip too; if earlier panels already
// pass that end, its width is 0.
QRect TStatusBarPro::PanelRect(int index) const {
  if (simplePanel_ || index < 0 || index >= static_cast<int>(rightEdges_.size())) {
    return QRect();
  }
  const int left = index == 0 ? 0 : rightEdges_[static_cast<size_t>(index - 1)];
  const bool last = index == static_cast<int>(rightEdges_.size()) - 1;
  const int right = last ? width() : rightEdges_[static_cast<size_t>(index)];
  return QRect(left, 0, qMax(0, right - left), height());
}

TStatusPanelPro* TStatusBarPro::PanelAt(const QPoint& pos) const {
  for (int i = 0; i < static_cast<int>(rightEdges_.size()); ++i) {
    if (PanelRect(i).contains(pos)) {
      return panels_->Items(i);
    }
  }
  // Also the result in simple mode, since an empty rectangle contains no point.
  return nullptr;
}

bool TStatusBarPro::DoHint() {
  if (OnHint) {
    OnHint(this);
    return true;
  }
  return false;
}

void TStatusBarPro::ApplicationHint(const QString& hint) {
  lastHint_ = hint;
  // An OnHint handler replaces the automatic display altogether; the hint is recorded in either
  // case.
  if (DoHint() || !autoHint_) {
    return;
  }
  QString text = hint;
  // The pair goes first so that a Windows line break becomes one space instead of two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  if (simplePanel_ || panels_->Count() == 0) {
    SetSimpleText(text);
  } else {
    // Bounded again because panels may have been deleted since the index was set.
    panels_->Items(qBound(0, autoHintPanelIndex_, panels_->Count() - 1))->SetText(text);
  }
}

// Image, gap and text are placed as one block. Centred in a rectangle 100 wide starting at 0, an
// image of 16, a gap of 2 and text of 40 start at (100 - 58) / 2 = 21, and the text at 39.
void TStatusBarPro::DrawPanel(TStatusPanelPro* panel, const QRect& rect) {
  QPainter p(this);
  p.fillRect(rect, panel->Color());
  p.setFont(panel->Font());
  const QFontMetrics metrics(panel->Font());
  const bool image = images_ && panel->imageIndex_ >= 0 && panel->imageIndex_ < images_->Count();
  const int imageWidth = image ? images_->Width() : 0;
  const int textWidth = metrics.horizontalAdvance(panel->text_);
  const int gap = image && !panel->text_.isEmpty() ? 2 : 0;
  const TPanelAlignment align = panel->alignment_;
  int x = rect.left() + panel->indent_ + 1;
  if (align == TPanelAlignment::taRightJustify) {
    x = rect.right() - panel->indent_ - 1 - imageWidth - gap - textWidth;
  } else if (align == TPanelAlignment::taCenter) {
    x = rect.left() + (rect.width() - imageWidth - gap - textWidth) / 2;
  }
  if (image) {
    images_->Draw(p, x, rect.top() + (rect.height() - images_->Height()) / 2, panel->imageIndex_,
                  isEnabled());
    x += imageWidth + gap;
  }
  // Centres on the height of a capital H rather than the full line height, which includes room for
  // descenders.
  const int textTop =
      rect.top() + (rect.height() - metrics.boundingRect(QLatin1Char('H')).height()) / 2;
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(QRect(x, textTop, rect.right() - x + 1, metrics.height()),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, panel->text_);
}

// Walks the stored edges rather than the panel list, so it draws just the panels that were laid
// out.
void TStatusBarPro::paintEvent(QPaintEvent*) {
  if (simplePanel_) {
    QPainter p(this);
    p.drawText(rect().adjusted(2, 0, -(sizeGrip_ ? kSizeGripWidth : 0), 0),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, simpleText_);
    return;
  }
  for (int i = 0; i < static_cast<int>(rightEdges_.size()); ++i) {
    TStatusPanelPro* panel = panels_->Items(i);
    panel->NeedsUpdate = false;
    QRect r = PanelRect(i);
    if (i == static_cast<int>(rightEdges_.size()) - 1 && sizeGrip_) {
      // The last panel's frame stops short of the size grip, although PanelRect still includes
      // that area for hit testing.
      r.setRight(r.right() - kSizeGripWidth);
    }
    if (panel->bevel_ != TPanelBevel::pbNone) {
      QPainter p(this);
      const QPalette& pal = palette();
      // Dark above and left with light below and right looks sunken; the raised bevel swaps the
      // two.
      const QColor topLeft = panel->bevel_ == TPanelBevel::pbLowered ? pal.color(QPalette::Dark)
                                                                     : pal.color(QPalette::Light);
      const QColor bottomRight = panel->bevel_ == TPanelBevel::pbLowered
                                     ? pal.color(QPalette::Light)
                                     : pal.color(QPalette::Dark);
      p.setPen(topLeft);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(bottomRight);
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    }
    const QRect inner = r.adjusted(1, 1, -1, -1);
    // An owner-drawn panel without a handler falls back to the standard drawing.
    if (panel->style_ == TPanelStyle::psOwnerDraw && OnDrawPanel) {
      OnDrawPanel(this, panel, inner);
    } else {
      DrawPanel(panel, inner);
    }
  }
}

void TStatusBarPro::resizeEvent(QResizeEvent*) {
  PlaceSizeGrip();
  UpdatePanels();
}

void TStatusBarPro::PlaceSizeGrip() {
  QWidget* form = window();
  // A window whose minimum and maximum sizes are equal can't be resized, so it shows no grip. A
  // bar that is its own window counts as sizeable.
  const bool sizeable = form == this || form->minimumSize() != form->maximumSize();
  grip_->setVisible(sizeGrip_ && sizeable);
  grip_->setGeometry(width() - kSizeGripWidth, 0, kSizeGripWidth, height());
}

void TStatusBarPro::UpdateControls() {
  for (int i = 0; i < panels_->Count(); ++i) {
    panels_->Items(i)->UpdateControl();
  }
}

// Called while the panel is out of the list but still alive; its address is compared so that no
// later mouse event uses it.
void TStatusBarPro::PanelRemoved(TStatusPanelPro* panel) {
  if (hotPanel_ == panel) {
    hotPanel_ = nullptr;
  }
  if (panels_->Count() == 0) {
    autoHintPanelIndex_ = 0;
  }
  UpdatePanels();
}

void TStatusBarPro::mousePressEvent(QMouseEvent* event) {
  hotPanel_ = PanelAt(event->position().toPoint());
  QWidget::mousePressEvent(event);
}

void TStatusBarPro::mouseMoveEvent(QMouseEvent* event) {
  TStatusPanelPro* panel = PanelAt(event->position().toPoint());
  // Crossing into another panel hides the tip, which belonged to the one just left.
  if (panel != hotPanel_) {
    QToolTip::hideText();
  }
  hotPanel_ = panel;
  QWidget::mouseMoveEvent(event);
}

// The click goes to the panel under the latest mouse position, as moves update hotPanel_ after the
// press. Letting go outside the bar cancels it. The bar's own handler runs only if the panel has
// none.
void TStatusBarPro::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    if (hotPanel_ && hotPanel_->OnClick) {
      hotPanel_->OnClick(hotPanel_);
    } else if (OnClick) {
      OnClick(this);
    }
  }
  QWidget::mouseReleaseEvent(event);
}

void TStatusBarPro::mouseDoubleClickEvent(QMouseEvent* event) {
  hotPanel_ = PanelAt(event->position().toPoint());
  if (hotPanel_ && hotPanel_->OnDblClick) {
    hotPanel_->OnDblClick(hotPanel_);
  } else if (OnDblClick) {
    OnDblClick(this);
  }
}

void TStatusBarPro::contextMenuEvent(QContextMenuEvent* event) {
  hotPanel_ = PanelAt(event->pos());
  // The panel's handler is asked first and can stop the menu by setting handled. Otherwise the
  // panel's own menu wins over the bar's.
  if (hotPanel_ && hotPanel_->OnContextPopup) {
    bool handled = false;
    hotPanel_->OnContextPopup(hotPanel_, event->pos(), handled);
    if (handled) {
      return;
    }
  }
  QMenu* menu = hotPanel_ && hotPanel_->PopupMenu ? hotPanel_->PopupMenu : PopupMenu;
  if (menu) {
    menu->popup(event->globalPos());
  }
}

bool TStatusBarPro::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    hotPanel_ = PanelAt(help->pos());
    const QString hint = hotPanel_ && !hotPanel_->Hint.isEmpty() ? hotPanel_->Hint : toolTip();
    if (hint.isEmpty()) {
      QToolTip::hideText();
    } else {
      // Qt hides the tip once the mouse leaves the given rectangle. Without a panel, index -1
      // gives an empty one, which sets no such limit.
      QToolTip::showText(help->globalPos(), hint, this,
                         PanelRect(hotPanel_ ? hotPanel_->Index() : -1));
    }
    return true;
  }
  return QWidget::event(event);
}

// Sees the events of the whole application, so it returns false and lets each one continue to its
// receiver. Tips sent to the bar itself are left out.
bool TStatusBarPro::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::StatusTip && watched != this) {
    ApplicationHint(static_cast<QStatusTipEvent*>(event)->tip());
  }
  return false;
}

void TStatusBarPro::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::LayoutDirectionChange) {
    // A new font changes the measured text widths, so content-sized panels need a new layout; that
    // call also repaints for the other changes.
    UpdatePanels();
  }
  QWidget::changeEvent(event);
}

}  // namespace qb
