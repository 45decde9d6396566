#pragma once
// One month as a grid of day boxes, six rows of seven columns starting on
// Sunday, under a row of day names. The user picks a day with the mouse; the
// panel moves by whole months. The owner colours the boxes when a month is
// laid out (OnMonthChange) and learns the chosen date (OnBoxSelect).

#include <QColor>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "platform/rtl/date_time.h"

class QLabel;

namespace qb {

struct TMonthDayBox {
  std::string Text;  // "1" .. "31"
  QRect Rect;
  QColor TextColor = Qt::black;
  QColor BackColor = Qt::white;
  bool Visible = false;
};

inline constexpr int kMonthBoxCount = 42;
using TDateBoxes = std::array<TMonthDayBox, kMonthBoxCount>;

class TMonthPanel : public QWidget {
  Q_OBJECT

 public:
  using TBoxSelect = std::function<void(TDateTime seldate)>;
  using TMonthChange = std::function<void(TDateBoxes& boxes, int firstvisbox, int lastvisbox,
                                          TDateTime firstofmonth, TDateTime lastofmonth)>;

  explicit TMonthPanel(QWidget* owner);

  // Shows the month as "mmmm yyyy" when set.
  QLabel* HeaderPanel = nullptr;
  TBoxSelect OnBoxSelect;
  TMonthChange OnMonthChange;

  void SetMonth(int month, int year);
  void NextMonth();
  void PrevMonth();
  void SelectDate(TDateTime date);

  int Month() const { return month_; }
  int Year() const { return year_; }
  int FirstVisBox() const { return firstvisbox_; }
  int LastVisBox() const { return lastvisbox_; }
  int SelectedBox() const { return selectedBox_; }  // -1 none
  TDateTime SelDate() const { return selDate_; }
  const TDateBoxes& Boxes() const { return boxes_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void LayoutBoxes();
  void SelectBox(int index, TDateTime date);

  TDateBoxes boxes_;
  int month_ = 0;
  int year_ = 0;
  TDateTime firstOfMonth_ = 0;
  int firstvisbox_ = 0;
  int lastvisbox_ = 0;
  int titleTop_ = 0;
  int selectedBox_ = -1;
  TDateTime selDate_ = 0;
  int selDay_ = 0;
  int selMonth_ = 0;
  int selYear_ = 0;
  bool busy_ = false;
  std::array<std::pair<int, int>, 7> dayColumns_{};
};

}  // namespace qb
