#pragma once
// Shows the frames of an image list one after another (navigation icons,
// expand and collapse arrows), or one chosen frame when not running.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "shell/controls/image_list.h"

namespace qb {

class TAnimateImage : public QWidget {
  Q_OBJECT

 public:
  explicit TAnimateImage(QWidget* parent = nullptr);

  bool Active() const { return active_; }
  void SetActive(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  int FrameIndex() const { return frameIndex_; }
  void SetFrameIndex(int value);
  int StartFrame() const { return startFrame_; }
  void SetStartFrame(int value);
  int StopFrame() const { return stopFrame_; }
  void SetStopFrame(int value);
  bool Reverse = false;
  int NumLoops = 0;
  int LoopCount() const { return loopCount_; }
  bool DoubleBuffered = false;
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* value);
  int Interval() const { return timer_.interval(); }
  void SetInterval(int value) { timer_.setInterval(value); }
  bool TimerRunning() const { return timer_.isActive(); }

  std::function<void(TAnimateImage*)> OnFrame;
  std::function<void(TAnimateImage*)> OnWrap;
  std::function<void(TAnimateImage*)> OnMouseEnter;
  std::function<void(TAnimateImage*)> OnMouseLeave;

  // While a form sets the properties, they are stored as given and the
  // timer stays off; Loaded settles them.
  void SetLoading(bool value) { loading_ = value; }
  void Loaded();
  // One timer tick: the next frame.
  void Tick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void UpdateTimer();
  void ImagesChanged();
  void DoAutoSize();

  bool active_ = false;
  bool center_ = true;
  bool transparent_ = true;
  int frameIndex_ = 0;
  int startFrame_ = 0;
  int stopFrame_ = 0;
  int loopCount_ = 0;
  bool autoSize_ = false;
  bool loading_ = false;
  QPointer<TCustomImageList> images_;
  QTimer timer_;
};

}  // namespace qb
