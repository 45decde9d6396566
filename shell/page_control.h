#pragma once
// The page host's tab control: tab sheets that each hold one page, and a tab
// bar that draws its own tabs (icon, caption with ellipsis and, on the shown
// tab, a close cross that lights up under the mouse).

#include <QPointer>
#include <QRect>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <functional>

namespace qb {

class TCustomImageList;
class TPageControl;
class TPageFrame;

class TTabSheet : public QWidget {
  Q_OBJECT

 public:
  explicit TTabSheet(QWidget* owner = nullptr);

  int Tag = 0;
  int ImageIndex = -1;
  TPageControl* PageControl() const { return pageControl_; }
  // The page when the sheet holds exactly one control and that is a page.
  TPageFrame* Frame() const;
  // Puts the page in the sheet, filling it.
  void SetFrame(TPageFrame* frame);

 private:
  friend class TPageControl;
  QPointer<TPageControl> pageControl_;
};

class TPageTabBar : public QTabBar {
  Q_OBJECT

 public:
  explicit TPageTabBar(QWidget* parent = nullptr);

  int TabHeight = 25;
  int TabWidth = 200;
  TCustomImageList* Images = nullptr;
  std::function<int(int index)> ImageIndexOf;

  // Close-cross state; the rectangle is set whenever the shown tab is drawn.
  bool CrossHot = false;
  bool CrossDrawnHot = false;
  QRect CrossRect;
  bool CrossBlocked = false;
  QTimer tmrBlockHotCross;

  // Pauses hot tracking of the cross for the timer's interval.
  void BlockHotCross();

 Q_SIGNALS:
  // The cross of that tab was clicked.
  void CloseCrossClicked(int index);
  // The user moved to another tab (after the shown one agreed).
  void UserChangedTab();

 protected:
  QSize tabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  friend class TPageControl;
  void DrawTab(QPainter& painter, int index, const QRect& tab, bool shown);
  bool InCross(const QPoint& p) const;
  // Asks whether the shown tab may be left; null allows.
  std::function<bool()> changing_;
};

class TPageControl : public QTabWidget {
  Q_OBJECT

 public:
  // hostForm: the form the pages find as their host.
  explicit TPageControl(QWidget* hostForm, QWidget* parent = nullptr);

  QWidget* HostForm() const { return hostForm_; }
  TPageTabBar* TabBar() const { return tabBar_; }

  int PageCount() const { return count(); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* sheet);
  void AddSheet(TTabSheet* sheet, const QString& caption);
  void SetSheetCaption(TTabSheet* sheet, const QString& caption);
  QString SheetCaption(const TTabSheet* sheet) const;
  // Takes the sheet out of the control; the caller frees it.
  void RemoveSheet(TTabSheet* sheet);

  void SetTabHeight(int value);
  int TabHeight() const { return tabBar_->TabHeight; }
  void SetTabWidth(int value);
  int TabWidth() const { return tabBar_->TabWidth; }

  // Asked before the user moves to another tab; False keeps the tab.
  std::function<bool()> OnChanging;

 private:
  QWidget* hostForm_;
  TPageTabBar* tabBar_;
};

}  // namespace qb
