#include "sessions/ui/month_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <vector>

namespace qb {
namespace {

class MonthPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_.resize(280, 240);
    panel_.HeaderPanel = &header_;
    panel_.OnBoxSelect = [this](TDateTime d) { selected_.push_back(d); };
    panel_.show();
  }

  void ClickBox(int index) {
    QTest::mouseClick(&panel_, Qt::LeftButton, {}, panel_.Boxes()[index].Rect.center());
  }

  TMonthPanel panel_{nullptr};
  QLabel header_;
  std::vector<TDateTime> selected_;
};

TEST_F(MonthPanelTest, MonthsLayOutFromTheirFirstWeekday) {
  const struct {
    int month, year;
    int first, last;
  } cases[] = {
      {2, 2024, 4, 32},  // leap year: 29 days from Thursday
      {2, 1900, 4, 31},  // divisible by 100, not by 400: 28 days
      {2, 2000, 2, 30},  // divisible by 400: 29 days
      {9, 2024, 0, 29},  // starts on Sunday: the first box
      {3, 2025, 6, 36},  // 31 days from Saturday: the sixth row
  };
  for (const auto& c : cases) {
    panel_.SetMonth(c.month, c.year);
    EXPECT_EQ(panel_.FirstVisBox(), c.first) << c.month << "/" << c.year;
    EXPECT_EQ(panel_.LastVisBox(), c.last) << c.month << "/" << c.year;
    int visible = 0;
    for (const TMonthDayBox& box : panel_.Boxes()) {
      visible += box.Visible ? 1 : 0;
    }
    EXPECT_EQ(visible, c.last - c.first + 1);
    EXPECT_EQ(panel_.Boxes()[c.last].Text, std::to_string(c.last - c.first + 1));
  }
}

TEST_F(MonthPanelTest, NextAndPrevCrossTheYear) {
  panel_.SetMonth(12, 2013);
  panel_.NextMonth();
  EXPECT_EQ(panel_.Month(), 1);
  EXPECT_EQ(panel_.Year(), 2014);
  EXPECT_EQ(header_.text(), QStringLiteral("January 2014"));
  panel_.PrevMonth();
  EXPECT_EQ(panel_.Month(), 12);
  EXPECT_EQ(panel_.Year(), 2013);
  EXPECT_EQ(header_.text(), QStringLiteral("December 2013"));
}

TEST_F(MonthPanelTest, ClicksSelectVisibleDaysOnce) {
  panel_.SetMonth(5, 2024);  // 1 May 2024 is a Wednesday: box 3
  selected_.clear();
  ClickBox(1);  // hidden
  EXPECT_TRUE(selected_.empty());
  EXPECT_EQ(panel_.SelectedBox(), -1);
  ClickBox(3 + 5);  // the 6th
  ASSERT_EQ(selected_.size(), 1u);
  EXPECT_EQ(selected_.back(), EncodeDate(2024, 5, 6));
  EXPECT_EQ(panel_.SelectedBox(), 8);
  ClickBox(8);
  EXPECT_EQ(selected_.size(), 1u) << "the selected box again does nothing";

  // Another month tells the date still selected and highlights nothing.
  panel_.NextMonth();
  ASSERT_EQ(selected_.size(), 2u);
  EXPECT_EQ(selected_.back(), EncodeDate(2024, 5, 6));
  EXPECT_EQ(panel_.SelectedBox(), -1);
  panel_.PrevMonth();
  EXPECT_EQ(panel_.SelectedBox(), 8) << "back in May the day is highlighted again";

  // A press outside the grid drops the highlight and keeps the date.
  QTest::mouseClick(&panel_, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(panel_.SelectedBox(), -1);
  EXPECT_EQ(panel_.SelDate(), EncodeDate(2024, 5, 6));
}

TEST_F(MonthPanelTest, SelectDateMovesToItsMonthAndANestedSetMonthIsIgnored) {
  int changes = 0;
  panel_.OnMonthChange = [this, &changes](TDateBoxes& boxes, int first, int, TDateTime, TDateTime) {
    ++changes;
    boxes[first].BackColor = Qt::yellow;
    panel_.SetMonth(1, 1999);
  };
  panel_.SelectDate(EncodeDate(2024, 7, 15));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(panel_.Month(), 7);
  EXPECT_EQ(panel_.Year(), 2024);
  EXPECT_EQ(panel_.SelectedBox(), 15 + 1 - 1);  // 1 July 2024 is a Monday
  EXPECT_EQ(panel_.Boxes()[1].BackColor, QColor(Qt::yellow));
  EXPECT_EQ(selected_.back(), EncodeDate(2024, 7, 15));
}

}  // namespace
}  // namespace qb
