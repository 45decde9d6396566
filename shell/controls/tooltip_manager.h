#pragma once
// Tooltips with a title, an icon and a description for chosen controls of a
// form, in balloon or rectangular style, with their own colours and delays.
// The tip's text is asked for when it is about to show, so it can change
// until then.

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace qb {

enum class TToolTipIcon {
  ttiNone,
  ttiInformation,
  ttiWarning,
  ttiError,
  ttiInformationLarge,
  ttiWarningLarge,
  ttiErrorLarge,
  ttiCustom
};

class TToolTipManager;
class TToolTipItems;
class TToolTipWindow;

class TToolTipItem {
 public:
  explicit TToolTipItem(TToolTipItems& collection);
  ~TToolTipItem();

  QWidget* Control() const { return control_; }
  void SetControl(QWidget* value);
  TToolTipIcon IconType = TToolTipIcon::ttiNone;
  QIcon CustomIcon;
  QString Title;
  QString Description;
  QColor Color;      // invalid = the manager's default
  QColor TextColor;  // invalid = the manager's default

  void Assign(const TToolTipItem& source);
  QString DisplayName() const;
  // The icon shown with the title (none for ttiNone).
  QIcon TipIcon() const;
  int Index() const;

 private:
  friend class TToolTipManager;
  TToolTipItems& collection_;
  QWidget* control_ = nullptr;  // cleared when the control is destroyed
  QMetaObject::Connection destroyedLink_;
};

class TToolTipItems {
 public:
  explicit TToolTipItems(TToolTipManager& owner) : owner_(owner) {}

  TToolTipItem* Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TToolTipItem* Items(int index) const { return items_[static_cast<size_t>(index)].get(); }
  void Delete(int index);
  void Clear();
  void Assign(const TToolTipItems& source);
  TToolTipManager& Owner() const { return owner_; }

 private:
  TToolTipManager& owner_;
  std::vector<std::unique_ptr<TToolTipItem>> items_;
};

using TToolTipEvent = std::function<void(TToolTipManager* sender, TToolTipItem* toolTip)>;

class TToolTipManager : public QObject {
  Q_OBJECT

 public:
  explicit TToolTipManager(QObject* owner = nullptr);
  ~TToolTipManager() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  TToolTipItems& ToolTips() { return *toolTips_; }
  void SetToolTips(const TToolTipItems& value) { toolTips_->Assign(value); }
  QColor DefaultColor;
  QColor DefaultTextColor;
  QIcon DefaultCustomIcon;
  bool CenterTip() const { return centerTip_; }
  void SetCenterTip(bool value);
  bool BalloonTip() const { return balloonTip_; }
  void SetBalloonTip(bool value);
  int ShowPause() const { return showPause_; }
  void SetShowPause(int value);
  int HidePause() const { return hidePause_; }
  void SetHidePause(int value);
  int ReshowPause() const { return reshowPause_; }
  void SetReshowPause(int value);

  TToolTipEvent OnBeforeShow;
  TToolTipEvent OnShow;
  TToolTipEvent OnHide;

  // After the form is built: makes the tooltip window and registers the tips.
  void Loaded();

  TToolTipWindow* ToolTipWnd() const { return toolTipWnd_.get(); }
  TToolTipItem* ActiveItem() const { return activeItem_; }
  // Windows that show a tip when the mouse rests on them.
  bool IsTool(const QWidget* window) const { return tools_.count(window) > 0; }
  int ToolCount() const { return static_cast<int>(tools_.size()); }
  // The item whose tip shows over a window: the last item of that control,
  // else the last item whose control contains the window.
  TToolTipItem* FindItem(const QWidget* window) const;
  // Shows the tip of the window at once (what resting the mouse does after
  // the delay); false when no item belongs to it.
  bool ShowTipFor(QWidget* window);
  void HideTip();

 protected:
  virtual void ItemAdded(TToolTipItem* item);
  virtual void AddTool(TToolTipItem* item);
  virtual void RemoveTool(TToolTipItem* item);
  virtual void PrepareTip(TToolTipItem* item);
  virtual void CreateToolTipWnd();
  virtual void DestroyToolTipWnd();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TToolTipItem;
  void AddToolWindow(QWidget* window);
  void RemoveToolWindow(QWidget* window);
  void ControlDestroyed(QObject* control);

  bool enabled_ = true;
  bool loaded_ = false;
  bool destroying_ = false;
  std::unique_ptr<TToolTipItems> toolTips_;
  bool centerTip_ = false;
  bool balloonTip_ = true;
  int showPause_ = 500;
  int hidePause_ = 5000;
  int reshowPause_ = 100;
  std::unique_ptr<TToolTipWindow> toolTipWnd_;
  TToolTipItem* activeItem_ = nullptr;
  std::map<const QWidget*, QMetaObject::Connection> tools_;
  QPointer<QWidget> pending_;
  QTimer showTimer_;
  QTimer hideTimer_;
  qint64 lastHidden_ = 0;
};

}  // namespace qb
