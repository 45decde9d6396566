/*
 * Draws a month as a grid of boxes and turns mouse presses into dates. SetMonth works out which
 * boxes hold days, lets the owner colour them and then reports the selection. SelectDate and a
 * press on a day end in SelectBox, which stores the date before reporting it. The selected date
 * and the shown month are separate state: moving to another month keeps the date and only hides
 * its frame.
 */
#include "sessions/ui/month_panel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "platform/rtl/format_date_time.h"

namespace qb {

namespace {

constexpr const char* kDayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

}  // namespace

TMonthPanel::TMonthPanel(QWidget* owner) : QWidget(owner) {
  setAutoFillBackground(true);
}

void TMonthPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutBoxes();
}

// The grid takes seven eighths of the width and three quarters of the height. At 240 by 200 the
// margin is 15, the top 35 and a box spans 30 by 25, so the first column runs from 15 to 45 and
// the second starts at 45. Multiplying before dividing spreads leftover pixels over the columns.
void TMonthPanel::LayoutBoxes() {
  const int w = width() * 7 / 8;
  const int m = (width() - w) / 2;
  const int h = height() * 3 / 4;
  const int top = height() - (m + h);
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 7; ++c) {
      // Neighbouring boxes share their edge lines.
      boxes_[static_cast<size_t>(r * 7 + c)].Rect =
          QRect(QPoint(m + w * c / 7, top + h * r / 6),
                QPoint(m + w * (c + 1) / 7, top + h * (r + 1) / 6));
    }
  }
  titleTop_ = m;
  for (int c = 0; c < 7; ++c) {
    const QRect& rect = boxes_[static_cast<size_t>(c)].Rect;
    dayColumns_[static_cast<size_t>(c)] = {rect.left(), rect.right() + 1};
  }
}

void TMonthPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(Qt::black);
  const int nameHeight = painter.fontMetrics().height();
  for (int c = 0; c < 7; ++c) {
    const auto [left, right] = dayColumns_[static_cast<size_t>(c)];
    painter.drawText(QRect(left, titleTop_, right - left, nameHeight), Qt::AlignCenter,
                     QString::fromLatin1(kDayNames[c]));
  }
  painter.setFont(font());
  for (const TMonthDayBox& box : boxes_) {
    if (!box.Visible) {
      continue;
    }
    painter.fillRect(box.Rect, box.BackColor);
    painter.setPen(box.TextColor);
    painter.drawText(box.Rect, Qt::AlignCenter, QString::fromStdString(box.Text));
    painter.setPen(Qt::black);
    painter.drawRect(box.Rect);
  }
  // Drawn after all the boxes, since neighbours share edges and would paint over the red frame.
  if (selectedBox_ >= 0) {
    const QRect& rect = boxes_[static_cast<size_t>(selectedBox_)].Rect;
    painter.setPen(Qt::red);
    painter.drawRect(rect);
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
  }
}

void TMonthPanel::SetMonth(int month, int year) {
  // A callback that sets the month again is ignored, which keeps the two from calling each other
  // endlessly.
  if (busy_) {
    return;
  }
  busy_ = true;
  month_ = month;
  year_ = year;
  firstOfMonth_ = EncodeDate(year, month, 1);
  // Sunday gives 0 and Saturday 6. A 30-day month starting on a Wednesday fills boxes 3 to 32.
  firstvisbox_ = DayOfWeek(firstOfMonth_) - 1;
  const int days = DaysInMonth(year, month);
  for (int i = 0; i < kMonthBoxCount; ++i) {
    TMonthDayBox& box = boxes_[static_cast<size_t>(i)];
    const int day = i - firstvisbox_ + 1;
    box.Visible = day >= 1 && day <= days;
    if (box.Visible) {
      box.Text = std::to_string(day);
    }
  }
  lastvisbox_ = firstvisbox_ + days - 1;
  if (OnMonthChange) {
    OnMonthChange(boxes_, firstvisbox_, lastvisbox_, firstOfMonth_, EncodeDate(year, month, days));
  }
  selectedBox_ = selMonth_ == month && selYear_ == year ? selDay_ + firstvisbox_ - 1 : -1;
  update();
  if (HeaderPanel) {
    HeaderPanel->setText(QString::fromStdString(FormatDateTime("mmmm yyyy", firstOfMonth_)));
  }
  if (OnBoxSelect) {
    // Reported even when the selected date lies in another month or is still 0, so the handler has
    // to check it.
    OnBoxSelect(selDate_);
  }
  busy_ = false;
}

void TMonthPanel::NextMonth() {
  if (month_ == 12) {
    SetMonth(1, year_ + 1);
  } else {
    SetMonth(month_ + 1, year_);
  }
}

void TMonthPanel::PrevMonth() {
  if (month_ == 1) {
    SetMonth(12, year_ - 1);
  } else {
    SetMonth(month_ - 1, year_);
  }
}

void TMonthPanel::SelectBox(int index, TDateTime date) {
  selectedBox_ = index;
  selDate_ = date;
  DecodeDate(date, selYear_, selMonth_, selDay_);
  update();
  if (OnBoxSelect) {
    OnBoxSelect(date);
  }
}

void TMonthPanel::SelectDate(TDateTime date) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(date, year, month, day);
  if (month != month_ || year != year_) {
    SetMonth(month, year);
  }
  // Worked out after SetMonth, which changes firstvisbox_: the 15th is box 17 when the month
  // starts in box 3.
  SelectBox(day + firstvisbox_ - 1, date);
}

void TMonthPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const QRect& first = boxes_.front().Rect;
  const QRect& last = boxes_.back().Rect;
  if (p.x() < first.left() || p.y() < first.top() || p.x() > last.right() ||
      p.y() > last.bottom()) {
    selectedBox_ = -1;
    update();
    return;
  }
  int row = 0;
  // Box 35 starts the last row, so the search stops there. On a shared edge the upper box wins,
  // and the left one below.
  while (row < 35 && boxes_[static_cast<size_t>(row)].Rect.bottom() < p.y()) {
    row += 7;
  }
  int index = row;
  while (index < row + 6 && boxes_[static_cast<size_t>(index)].Rect.right() < p.x()) {
    ++index;
  }
  const TMonthDayBox& box = boxes_[static_cast<size_t>(index)];
  // A hidden box may hold no text or that of an earlier month, so this check has to come before
  // the text is read as a day.
  if (!box.Visible || index == selectedBox_) {
    return;
  }
  SelectBox(index, EncodeDate(year_, month_, std::stoi(box.Text)));
}

}  // namespace qb
