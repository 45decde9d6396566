#pragma once
// The main menu's navigation bar: groups of links under headers that expand
// and collapse. Panels are placed by hand, one below the other, so that a
// collapsed group pulls the groups below it up.

#include <QFrame>
#include <QLabel>
#include <memory>
#include <vector>

namespace qb {

class TAnimateImage;
class TCustomImageList;

// A link: underlined with the hand cursor while the mouse is over it, when
// enabled.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  TLinkLabel(const QString& caption, QWidget* parent = nullptr);

 Q_SIGNALS:
  void Clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SetHot(bool hot);
};

struct TNavLink {
  TLinkLabel* Label;
  TAnimateImage* Icon;
  // Enables or disables the label and its icon together.
  void SetEnabled(bool enabled);
  bool Enabled() const;
};

struct TNavGroup {
  QFrame* Header;
  QLabel* Caption;
  TAnimateImage* ExpandImage;  // frame 0 expanded, frame 1 collapsed
  QFrame* Items;
  bool Expanded() const;
};

class TNavBar : public QFrame {
  Q_OBJECT

 public:
  TNavBar(TCustomImageList* linkIcons, TCustomImageList* expandCollapse, QWidget* parent = nullptr);

  TNavGroup& AddGroup(const QString& name, const QString& caption);
  TNavLink AddLink(TNavGroup& group, const QString& name, const QString& caption, int iconIndex);
  int GroupCount() const { return static_cast<int>(groups_.size()); }
  TNavGroup& Group(int index) { return *groups_[index]; }

  // One step of the first layout, which places one panel per step; true
  // once every panel is placed.
  bool LayoutStep();
  bool IsLaidOut() const { return laidOut_; }

  // Expands a collapsed group or collapses an expanded one.
  void ToggleGroup(int index);

  // The width that shows every header and link whole in the bar's font.
  int NeededWidth() const;

 Q_SIGNALS:
  void LinkClicked(TLinkLabel* label);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Headers and item panels from top to bottom.
  std::vector<QFrame*> Panels() const;
  // Places panel i below the one before it.
  void PlacePanel(int index);
  void PlaceAll();

  TCustomImageList* linkIcons_;
  TCustomImageList* expandCollapse_;
  std::vector<std::unique_ptr<TNavGroup>> groups_;
  int placed_ = 0;
  bool laidOut_ = false;
};

}  // namespace qb
