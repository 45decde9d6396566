/*
 * The bar owns one panel collection and the collection owns its panels, while each panel holds a
 * reference to the collection and reaches the bar through its Owner(). These links back are plain
 * references, so a panel must not outlive its collection, nor a collection its bar. Panel
 * properties with a setter keep their value private, whereas public fields such as Hint and
 * PopupMenu are written directly, with no code run by the assignment. Events are std::function
 * members that start empty.
 */
#pragma once
// A status bar whose panels it draws itself: each panel has its own text,
// font, colour, image, hint, pop-up menu, click events and possibly a hosted
// control, and either a fixed width, a width that follows its text, or a
// share of the width the other panels leave.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <memory>
#include <vector>
#include "shell/controls/image_list.h"

class QMenu;
class QSizeGrip;

namespace qb {

// Declared ahead because the classes refer to each other: a panel's constructor takes the
// collection, and the collection's constructor takes the bar.
class TStatusBarPro;
class TStatusPanelsPro;

enum class TPanelBevel { pbNone, pbLowered, pbRaised };
enum class TPanelStyle { psText, psOwnerDraw };
enum class TPanelAlignment { taLeftJustify, taRightJustify, taCenter };

class TStatusPanelPro {
 public:
  // The collection is bound for the panel's whole life; a reference member cannot be pointed
  // elsewhere, so a panel cannot move to another collection.
  explicit TStatusPanelPro(TStatusPanelsPro& collection);
  ~TStatusPanelPro();

  const QString& Text() const { return text_; }
  void SetText(const QString& value);
  QString Hint;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  // A raw pointer that does not clear itself, so whoever deletes the menu must also reset this
  // field.
  QMenu* PopupMenu = nullptr;
  int Width() const { return width_; }
  void SetWidth(int value);
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int value);
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int value);
  bool AutoWidth() const { return autoWidth_; }
  void SetAutoWidth(bool value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  QColor Color() const;
  void SetColor(const QColor& value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  TPanelAlignment Alignment() const { return alignment_; }
  void SetAlignment(TPanelAlignment value);
  TPanelBevel Bevel() const { return bevel_; }
  void SetBevel(TPanelBevel value);
  QFont Font() const;
  void SetFont(const QFont& value);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  int Indent() const { return indent_; }
  void SetIndent(int value);
  TPanelStyle Style() const { return style_; }
  void SetStyle(TPanelStyle value);
  QWidget* Control() const { return control_; }
  void SetControl(QWidget* value);
  bool NeedsUpdate = false;
  // Test these handlers before calling them: invoking an empty std::function throws
  // std::bad_function_call.
  std::function<void(TStatusPanelPro*)> OnClick;
  std::function<void(TStatusPanelPro*)> OnDblClick;
  // The last argument is a reference, so the handler can report back to the caller whether it
  // dealt with the request.
  std::function<void(TStatusPanelPro*, const QPoint&, bool& handled)> OnContextPopup;

  int Index() const;
  // Places the hosted control in the panel.
  void UpdateControl();

 private:
  // The bar can read and write the private fields directly, so a change to their meaning has to be
  // checked against the bar's code too.
  friend class TStatusBarPro;
  void Changed(bool widthChanged);

  TStatusPanelsPro& collection_;
  QString text_;
  int imageIndex_ = -1;
  int width_ = 50;
  int minWidth_ = 0;
  // The default limits 0 to 10000 enclose the default width of 50, so a new panel starts within
  // its own bounds.
  int maxWidth_ = 10000;
  bool autoWidth_ = false;
  bool autoSize_ = false;
  // Default-constructed, hence an invalid QColor until one is stored; parentColor_ starts true
  // alongside it.
  QColor color_;
  bool parentColor_ = true;
  TPanelAlignment alignment_ = TPanelAlignment::taLeftJustify;
  TPanelBevel bevel_ = TPanelBevel::pbLowered;
  QFont font_;
  bool parentFont_ = true;
  int indent_ = 0;
  TPanelStyle style_ = TPanelStyle::psText;
  // A QPointer becomes null when the widget is destroyed elsewhere, so Control() can return null
  // even after a control was set.
  QPointer<QWidget> control_;
};

class TStatusPanelsPro {
 public:
  explicit TStatusPanelsPro(TStatusBarPro& owner) : owner_(owner) {}

  TStatusPanelPro* Add();
  int Count() const { return static_cast<int>(items_.size()); }
  // The index must lie in 0 to Count() - 1. The collection keeps ownership, so the returned
  // pointer is valid only until that panel is deleted.
  TStatusPanelPro* Items(int index) const { return items_[static_cast<size_t>(index)].get(); }
  void Delete(int index);
  void Clear();
  TStatusBarPro& Owner() const { return owner_; }

 private:
  TStatusBarPro& owner_;
  // Each panel is allocated separately, so its address stays the same when the vector grows or
  // shifts; pointers held elsewhere break only when the panel itself goes.
  std::vector<std::unique_ptr<TStatusPanelPro>> items_;
};

class TStatusBarPro : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxPanels = 128;
  static constexpr int kSizeGripWidth = 16;

  explicit TStatusBarPro(QWidget* parent = nullptr);
  ~TStatusBarPro() override;

  TStatusPanelsPro& Panels() { return *panels_; }
  const QString& SimpleText() const { return simpleText_; }
  void SetSimpleText(const QString& value);
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool value);
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool value);
  bool UseSystemFont() const { return useSystemFont_; }
  void SetUseSystemFont(bool value);
  bool AutoHint() const { return autoHint_; }
  void SetAutoHint(bool value);
  int AutoHintPanelIndex() const { return autoHintPanelIndex_; }
  void SetAutoHintPanelIndex(int value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* value);
  TStatusPanelPro* HotPanel() const { return hotPanel_; }

  std::function<void(TStatusBarPro*, TStatusPanelPro*, const QRect&)> OnDrawPanel;
  std::function<void(TStatusBarPro*)> OnHint;
  std::function<void(TStatusBarPro*)> OnClick;
  std::function<void(TStatusBarPro*)> OnDblClick;
  QMenu* PopupMenu = nullptr;
  // The hint last passed to ApplicationHint (what OnHint shows).
  const QString& LastHint() const { return lastHint_; }

  // The panel's rectangle in the bar; empty for a panel that is not shown.
  QRect PanelRect(int index) const;
  TStatusPanelPro* PanelAt(const QPoint& pos) const;
  // An application hint: goes to OnHint when assigned, else (AutoHint) into
  // the hint panel or the simple text.
  void ApplicationHint(const QString& hint);
  // Recomputes the panels' widths and parts.
  void UpdatePanels();
  int ClientWidthForPanels() const;

 protected:
  virtual bool DoHint();
  virtual void DrawPanel(TStatusPanelPro* panel, const QRect& rect);

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Friendship lets panels and the collection reach PanelRemoved and UpdateControls, which stay
  // hidden from users of the bar.
  friend class TStatusPanelPro;
  friend class TStatusPanelsPro;
  void PanelRemoved(TStatusPanelPro* panel);
  void UpdateControls();
  void PlaceSizeGrip();

  std::unique_ptr<TStatusPanelsPro> panels_;
  QString simpleText_;
  bool simplePanel_ = false;
  bool sizeGrip_ = true;
  bool useSystemFont_ = true;
  bool autoHint_ = false;
  int autoHintPanelIndex_ = 0;
  // Not owned: the pointer turns null by itself if the image list is destroyed first.
  QPointer<TCustomImageList> images_;
  // Points into the collection. Panels are not QObjects, so no QPointer can guard this; it must be
  // reset before the panel it names is freed.
  TStatusPanelPro* hotPanel_ = nullptr;
  std::vector<int> rightEdges_;
  QSizeGrip* grip_ = nullptr;
  QString lastHint_;
};

}  // namespace qb
