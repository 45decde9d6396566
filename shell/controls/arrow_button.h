#pragma once
// A push button that shows an arrow (and optionally an end-stop bar beside
// its tip) instead of a caption: page navigators and time spinners.

#include <QColor>
#include <QPolygon>
#include <QPushButton>
#include <QRect>

namespace qb {

enum class TOrientation { orRight, orLeft, orUp, orDown };

struct TArrowGeometry {
  QPolygon Triangle;
  QRect EndStop;         // x1..x2, y1..y2 inclusive edges as given by the corners
  int BarThickness = 0;  // s div 8
};

// The arrow in the centred square of the client area; pressed moves it one
// pixel right and down.
TArrowGeometry ArrowGeometry(const QRect& client, TOrientation orientation, bool pressed);

class TArrowButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TArrowButton(QWidget* parent = nullptr);

  TOrientation Orientation() const { return orientation_; }
  void SetOrientation(TOrientation value);
  QColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(const QColor& value);
  bool EndStop() const { return endStop_; }
  void SetEndStop(bool value);
  bool MouseInside() const { return mouseInside_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TOrientation orientation_ = TOrientation::orRight;
  QColor arrowColor_ = Qt::black;
  bool endStop_ = false;
  bool mouseInside_ = false;
};

}  // namespace qb
