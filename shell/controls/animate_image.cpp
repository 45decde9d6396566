/*
 * Steps through a range of frames in an image list on a timer and paints the current one. The
 * setters, Loaded and ImagesChanged all leave starting and stopping to UpdateTimer, which compares
 * the wanted state with the timer's. Tick then advances the frame, counts wraps and calls the
 * callbacks, and paintEvent draws whatever frameIndex_ holds.
 */
#include "shell/controls/animate_image.h"

#include <QPainter>

#include "shell/controls/image_list.h"

namespace qb {

TAnimateImage::TAnimateImage(QWidget* parent) : QWidget(parent) {
  resize(100, 100);
  timer_.setInterval(250);
  connect(&timer_, &QTimer::timeout, this, &TAnimateImage::Tick);
}

void TAnimateImage::SetActive(bool value) {
  active_ = value;
  UpdateTimer();
}

void TAnimateImage::SetCenter(bool value) {
  center_ = value;
  update();
}

void TAnimateImage::SetTransparent(bool value) {
  transparent_ = value;
  update();
}

// -1 means no frame, and lower values become -1. Outside loading, an index beyond the start and
// stop frames is ignored; during loading it is stored and Loaded checks it.
void TAnimateImage::SetFrameIndex(int value) {
  if (value < -1) {
    value = -1;
  }
  if (loading_) {
    frameIndex_ = value;
    return;
  }
  if (value == -1 || (value >= startFrame_ && value <= stopFrame_)) {
    frameIndex_ = value;
    update();
  }
}

// A start above the stop frame is refused, so moving the range from 0..3 to 5..8 needs the stop
// frame set first.
void TAnimateImage::SetStartFrame(int value) {
  value = qMax(0, value);
  if (value > stopFrame_) {
    return;
  }
  startFrame_ = value;
  if (frameIndex_ != -1 && frameIndex_ < value) {
    frameIndex_ = value;
    update();
  }
  UpdateTimer();
}

void TAnimateImage::SetStopFrame(int value) {
  value = qMax(0, value);
  if (value < startFrame_ || !images_ || value >= images_->Count()) {
    return;
  }
  stopFrame_ = value;
  if (frameIndex_ > value) {
    frameIndex_ = value;
    update();
  }
  UpdateTimer();
}

void TAnimateImage::SetAutoSize(bool value) {
  autoSize_ = value;
  DoAutoSize();
}

void TAnimateImage::SetImages(TCustomImageList* value) {
  if (images_) {
    disconnect(images_, nullptr, this, nullptr);
  }
  images_ = value;
  if (value) {
    connect(value, &TCustomImageList::Changed, this, &TAnimateImage::ImagesChanged);
    // QPointer is cleared before destroyed is emitted, so ImagesChanged then sees no images and
    // falls back to the range 0..0, which stops the timer.
    connect(value, &QObject::destroyed, this, &TAnimateImage::ImagesChanged);
  }
  ImagesChanged();
}

// A custom range is discarded: 12 images give 0..11, and a current frame of 15 becomes 11. A frame
// of -1 stays hidden.
void TAnimateImage::ImagesChanged() {
  if (loading_) {
    return;
  }
  startFrame_ = 0;
  stopFrame_ = images_ && images_->Count() > 1 ? images_->Count() - 1 : 0;
  if (frameIndex_ != -1) {
    frameIndex_ = qBound(startFrame_, frameIndex_, stopFrame_);
  }
  DoAutoSize();
  update();
  UpdateTimer();
}

void TAnimateImage::DoAutoSize() {
  if (!autoSize_ || !images_) {
    return;
  }
  resize(images_->Width(), images_->Height());
}

void TAnimateImage::Loaded() {
  loading_ = false;
  if (frameIndex_ != -1 && (frameIndex_ < startFrame_ || frameIndex_ > stopFrame_)) {
    frameIndex_ = startFrame_;
  }
  UpdateTimer();
}

void TAnimateImage::UpdateTimer() {
  const bool run = active_ && stopFrame_ > startFrame_ && !loading_;
  // Leaving a running timer alone keeps the loop count and the current frame when the range
  // changes.
  if (run == timer_.isActive()) {
    return;
  }
  if (run) {
    loopCount_ = 0;
    frameIndex_ = Reverse ? stopFrame_ : startFrame_;
    update();
    timer_.start();
  } else {
    timer_.stop();
  }
}

// With frames 0..3, going forward from 3 wraps to 0 and going in reverse from 0 wraps to 3.
void TAnimateImage::Tick() {
  int next = frameIndex_ + (Reverse ? -1 : 1);
  bool wrapped = false;
  if (next > stopFrame_) {
    next = startFrame_;
    wrapped = true;
  } else if (next < startFrame_) {
    next = stopFrame_;
    wrapped = true;
  }
  if (wrapped) {
    ++loopCount_;
    if (OnWrap) {
      OnWrap(this);
    }
    if (NumLoops > 0 && loopCount_ >= NumLoops) {
      SetActive(false);
    }
  }
  // Tested again because OnWrap or the loop limit may have just cleared it; the last frame then
  // stays on show instead of jumping to the wrapped one.
  if (active_) {
    frameIndex_ = next;
    update();
    if (OnFrame) {
      OnFrame(this);
    }
  }
}

void TAnimateImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!transparent_) {
    p.fillRect(rect(), palette().color(QPalette::Window));
  }
  if (frameIndex_ < 0 || !images_ || frameIndex_ >= images_->Count()) {
    return;
  }
  // May be negative: an image 32 wide in a widget 20 wide starts at -6 and is cut equally on both
  // sides.
  const int x = center_ ? (width() - images_->Width()) / 2 : 0;
  const int y = center_ ? (height() - images_->Height()) / 2 : 0;
  images_->Draw(p, x, y, frameIndex_, isEnabled());
}

void TAnimateImage::enterEvent(QEnterEvent* event) {
  if (OnMouseEnter) {
    OnMouseEnter(this);
  }
  QWidget::enterEvent(event);
}

void TAnimateImage::leaveEvent(QEvent* event) {
  if (OnMouseLeave) {
    OnMouseLeave(this);
  }
  QWidget::leaveEvent(event);
}

}  // namespace qb
