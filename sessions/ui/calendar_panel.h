#pragma once
// One quarter of the year calendar: 13 week rows of five weekday boxes
// (Monday to Friday) with a month label in front of each row. The panel knows
// nothing of dates or sessions: the calendar frame gives each box its text and
// colours. Mouse events go to the panel's handlers as they arrive.

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "sessions/day_boxes.h"

namespace qb {

class TCalendarPanel;

class TCalendarBox {
 public:
  explicit TCalendarBox(TCalendarPanel& panel) : Canvas(&panel) {}

  TCalendarPanel* Canvas;
  std::string Text = "30";  // at most 2 characters
  QRect Rect;
  TColor TextColor = clBlack;
  TColor BackColor = clWhite;
  TColor FrameColor = 0;  // 0: no inner border

  // Repaints the box with its current colours and text; drops a hot frame.
  void PaintBox();
  // A 1-pixel red frame along the box until the next PaintBox.
  void DrawHotFrame();
  bool Hot() const { return hot_; }

  // Draws the box (the panel's painting).
  void Draw(class QPainter& painter) const;

 private:
  bool hot_ = false;
};

class TCalendarPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 13;
  static constexpr int kColumns = 5;
  static constexpr int kBoxCount = kRows * kColumns;

  explicit TCalendarPanel(QWidget* parent = nullptr);
  ~TCalendarPanel() override;

  TCalendarBox& GetBox(int index) { return *boxes_.at(static_cast<size_t>(index)); }
  int LabelWidth() const { return labelWidth_; }
  void SetRowLabel(int row, const std::string& text);
  const std::string& RowLabel(int row) const { return labels_.at(static_cast<size_t>(row)).Text; }
  int RowLabelY(int row) const { return labels_.at(static_cast<size_t>(row)).Y; }

  // The box under a point: the first row whose bottom is at or below it and
  // the first box of that row whose right edge is at or right of it; -1
  // left of the grid or beyond the last row or column.
  int BoxAt(const QPoint& pos) const;

  // Mouse events in panel coordinates.
  std::function<void(TCalendarPanel&panel, QMouseEvent&event)> OnMouseDown, OnMouseMove, OnMouseUp;
  std::function<void(TCalendarPanel& panel)> OnMouseLeave;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct TRowLabel {
    int Y = 0;
    std::string Text;  // at most 3 characters
  };

  void LayoutBoxes();

  std::array<std::unique_ptr<TCalendarBox>, kBoxCount> boxes_;
  std::array<TRowLabel, kRows> labels_;
  int labelWidth_ = 0;
};

// A Windows colour (0xBBGGRR) as Qt's.
QColor ToQColor(TColor color);

}  // namespace qb
