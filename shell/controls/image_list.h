#pragma once
// A list of same-sized images drawn by index (the frames of an animation,
// the icons of a status bar or of file types).

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <vector>

class QPainter;

namespace qb {

class TCustomImageList : public QObject {
  Q_OBJECT

 public:
  explicit TCustomImageList(QSize size = QSize(16, 16), QObject* owner = nullptr);

  int Width() const { return size_.width(); }
  int Height() const { return size_.height(); }
  void SetSize(QSize size);
  virtual int Count() const { return static_cast<int>(images_.size()); }
  virtual QPixmap Image(int index) const;
  // Adds an image scaled to the list's size; its index.
  int Add(const QPixmap& image);
  void Clear();
  // Draws the image with its top left at (x, y), greyed when not enabled.
  void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

 Q_SIGNALS:
  void Changed();

 protected:
  std::vector<QPixmap> images_;
  QSize size_;
};

}  // namespace qb
