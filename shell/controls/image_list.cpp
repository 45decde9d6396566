/*
 * Keeps pixmaps at one common size, scaling them on the way in so that drawing needs no scaling,
 * and signals each change of the list.
 */
#include "shell/controls/image_list.h"

#include <QIcon>
#include <QPainter>

namespace qb {

TCustomImageList::TCustomImageList(QSize size, QObject* owner) : QObject(owner), size_(size) {}

void TCustomImageList::SetSize(QSize size) {
  size_ = size;
  // The stored images were scaled to the former size, so they are dropped and have to be added
  // again.
  Clear();
}

QPixmap TCustomImageList::Image(int index) const {
  return index >= 0 && index < static_cast<int>(images_.size())
             ? images_[static_cast<size_t>(index)]
             : QPixmap();
}

int TCustomImageList::Add(const QPixmap& image) {
  images_.push_back(image.size() == size_
                        ? image
                        : image.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  Q_EMIT Changed();
  return Count() - 1;
}

void TCustomImageList::Clear() {
  images_.clear();
  Q_EMIT Changed();
}

void TCustomImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
  // Goes through the virtual Image, so a subclass can supply its own pictures; a null one draws
  // nothing.
  const QPixmap image = Image(index);
  if (image.isNull()) {
    return;
  }
  if (enabled) {
    painter.drawPixmap(x, y, image);
  } else {
    painter.drawPixmap(x, y, QIcon(image).pixmap(size_, QIcon::Disabled));
  }
}

}  // namespace qb
