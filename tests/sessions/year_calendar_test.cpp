/*
 * Tests the year calendar in two layers: a panel that divides its area into day boxes and finds
 * the box under a point, and a frame that lays a year's weekdays over such panels and turns drags
 * into a selection. A day's index is week * 5 + weekday, counted from 0, and a panel holds 13
 * weeks, so day 65 opens the second panel. A subclass supplies the rule for selectable days and
 * counts the frame's callbacks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <set>

#include "calendar_test_support.h"
#include "core/day_numbers.h"
#include "platform/rtl/date_time.h"
#include "sessions/ui/calendar_panel.h"
#include "sessions/ui/up_down.h"
#include "sessions/ui/year_calendar_frame.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/ta_edit.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

TEST(CalendarPanelTest, BoxesTileTheGridRightOfTheLabels) {
  TCalendarPanel panel;
  // The labels take 30 of the 130 pixels, which leaves five columns of 20; 260 / 13 gives rows of
  // 20. Box 64 is row 12, column 4, so it starts at 30 + 4 * 20 = 110 and 12 * 20 = 240.
  panel.resize(130, 260);
  panel.show();
  EXPECT_EQ(panel.LabelWidth(), 30);
  EXPECT_EQ(panel.GetBox(0).Rect, QRect(30, 0, 20, 20));
  EXPECT_EQ(panel.GetBox(4).Rect, QRect(110, 0, 20, 20));
  EXPECT_EQ(panel.GetBox(64).Rect, QRect(110, 240, 20, 20));
  // Uneven sizes: neighbours share edges, the last box ends at the border.
  panel.resize(161, 272);
  for (int r = 0; r < TCalendarPanel::kRows; ++r) {
    for (int c = 0; c + 1 < TCalendarPanel::kColumns; ++c) {
      // QRect::right() is the last pixel inside the rectangle, hence the + 1 to reach the
      // neighbour.
      EXPECT_EQ(panel.GetBox(r * 5 + c).Rect.right() + 1, panel.GetBox(r * 5 + c + 1).Rect.left());
    }
  }
  EXPECT_EQ(panel.GetBox(64).Rect.right(), 160);
  EXPECT_EQ(panel.GetBox(64).Rect.bottom(), 271);
  const int h = panel.fontMetrics().boundingRect(QStringLiteral("Jay")).height();
  // Integer division: 270 / 13 is 20, so row 1 starts at 20 and its label is centred within 20
  // pixels.
  EXPECT_EQ(panel.RowLabelY(1), (270 / 13 - h) / 2 + 270 / 13);
}

TEST(CalendarPanelTest, PointsFindTheirBox) {
  TCalendarPanel panel;
  panel.resize(130, 260);
  panel.show();
  // A point on a shared edge goes to the earlier box: box 0 covers x 30 to 49, yet 50 still gives
  // 0 and 51 gives 1. At the border 130 gives 4 and 131 is outside.
  const std::pair<QPoint, int> cases[] = {
      {{29, 5}, -1}, {{30, 5}, 0},   {{50, 5}, 0},  {{51, 5}, 1},  {{129, 259}, 64},
      {{130, 5}, 4}, {{131, 5}, -1}, {{35, 20}, 0}, {{35, 21}, 5}, {{35, 261}, -1},
  };
  for (const auto& [point, box] : cases) {
    EXPECT_EQ(panel.BoxAt(point), box) << point.x() << "," << point.y();
  }
}

// A calendar page whose day rule the test sets.
class TTestCalendar : public TYearCalendarFrame {
 public:
  explicit TTestCalendar(bool withRule = true) {
    if (withRule) {
      // The rule reads refused at each call, so a test may change the set later. Refusals are
      // counted only when the frame asks for messages.
      OnCanSelect = [this](TBox& box, bool showMsgs) {
        const bool allowed = refused.count(box.Date) == 0;
        if (!allowed && showMsgs) {
          ++messages;
        }
        return allowed;
      };
    }
    OnSetAddOrDelete = [this] { ++changes; };
    CreateCalendar();
    resize(900, 520);
  }
  void ShowYear(int year) {
    Year = static_cast<int16_t>(year);
    // Year and first Monday are set before LayoutDates, which gives the boxes their dates.
    FirstMonday = FirstMondayOf(year);
    UpDown1->SetPosition(year);
    LayoutDates();
  }
  std::set<int32_t> refused;
  int messages = 0;
  int changes = 0;
  int refreshes = 0;

  TBox& Day(int index) { return *Boxes[static_cast<size_t>(index)]; }
  std::set<int> SelectedDays() const {
    std::set<int> days;
    for (int i = 0; i < kBoxCount; ++i) {
      if (Boxes[static_cast<size_t>(i)]->Selected) {
        days.insert(i);
      }
    }
    return days;
  }

 protected:
  void RefreshCalendar() override { ++refreshes; }
};

TEST(YearCalendarTest, FirstMondayOfTheYear) {
  const struct {
    int year;
    // 2024 starts on a Monday, so the answer is 1 January; 2019 starts on a Tuesday, which pushes
    // it to the latest possible day, the 7th.
    int month, day;  // of the first Monday
  } cases[] = {{2024, 1, 1}, {2019, 1, 7}, {2023, 1, 2}, {2022, 1, 3}, {2021, 1, 4}, {2028, 1, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(TYearCalendarFrame::FirstMondayOf(c.year), EncodeDayNo(c.year, c.month, c.day))
        << c.year;
  }
}

TEST(YearCalendarTest, DatesLabelsAndYearSteps) {
  TTestCalendar frame;
  EXPECT_EQ(frame.GetYear(), YearOfDate(Today()));
  EXPECT_EQ(frame.GetFirstMonday(), TYearCalendarFrame::FirstMondayOf(frame.GetYear()));
  frame.ShowYear(2024);
  EXPECT_EQ(frame.Day(0).Date, EncodeDayNo(2024, 1, 1));
  // 259 is 51 * 5 + 4, the Friday of the 52nd week: 51 * 7 + 4 = 361 days after 1 January.
  EXPECT_EQ(frame.Day(259).Date, EncodeDayNo(2024, 12, 27));
  EXPECT_EQ(frame.Day(7).Column, 2);
  EXPECT_EQ(frame.Panel(1)->GetBox(0).Text, "1");  // Monday 1 April
  EXPECT_EQ(frame.Panel(1)->RowLabel(0), "Apr");
  EXPECT_EQ(frame.Panel(0)->RowLabel(12), "Mar");

  const int refreshes = frame.refreshes;
  frame.UpDown1->btnUp->click();
  EXPECT_EQ(frame.GetYear(), 2025);
  // The next page starts 52 weeks after 1 January 2024, not on the first Monday of 2025, 6
  // January. It follows on from Friday, 27 December, so no weekday is lost between the pages.
  EXPECT_EQ(frame.GetFirstMonday(), EncodeDayNo(2024, 12, 30));
  EXPECT_EQ(frame.edtYear->text(), "2025");
  EXPECT_EQ(frame.Panel(0)->GetBox(0).Text, "30");
  EXPECT_EQ(frame.Panel(0)->RowLabel(0), "Dec");
  EXPECT_EQ(frame.refreshes, refreshes + 1);
}

class CalendarMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_.show();
    frame_.ClearSelection();
  }
  TTestCalendar frame_;
};

TEST_F(CalendarMouseTest, MaskedDragSelectsTheTickedWeekdays) {
  frame_.chkWed->click();
  test::DragDays(frame_, {10, 11, 12, 13, 14});  // Monday to Friday of week 2
  EXPECT_EQ(frame_.SelectedDays(), (std::set<int>{10, 11, 13, 14}));
  EXPECT_EQ(frame_.Day(12).CalBox->BackColor, clWhite);
  EXPECT_EQ(frame_.Day(11).CalBox->BackColor, clBlack);
  EXPECT_EQ(frame_.Day(11).CalBox->TextColor, clWhite);
  const int changes = frame_.changes;
  // Ticking Wednesday again brings day 12 back without a new drag, so the dragged range was kept
  // whole and the ticks only mask it.
  frame_.chkWed->click();
  EXPECT_EQ(frame_.SelectedDays(), (std::set<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(frame_.changes, changes + 1);
  EXPECT_EQ(frame_.SelectionBounds(), TSelectionList::MakeRange(10, 14));
}

TEST_F(CalendarMouseTest, DragAcrossPanelsAndBackReanchors) {
  // From the last week of the first quarter into the second, then back
  // before the start: the range becomes the day under the pointer onwards.
  test::DragDays(frame_, {63, 64, 65, 66, 61});
  EXPECT_EQ(frame_.SelectedDays(), (std::set<int>{61}));
  test::DragDays(frame_, {63, 64, 65, 66});
  EXPECT_EQ(frame_.SelectedDays(), (std::set<int>{61, 63, 64, 65, 66}));
  // Day 62 lies between them, so 61 and 63 to 66 stay two ranges.
  EXPECT_EQ(frame_.GetSelection().Count(), 2);
}

TEST_F(CalendarMouseTest, DragFromASelectedDayRemoves) {
  test::DragDays(frame_, {20, 21, 22, 23, 24});
  // The first day sets the mode: 22 is selected already, so this drag removes.
  test::DragDays(frame_, {22, 23});
  EXPECT_EQ(frame_.SelectedDays(), (std::set<int>{20, 21, 24}));
  // Back over the start while removing restores the committed days.
  test::DragDays(frame_, {24, 21, 20});
  EXPECT_EQ(frame_.SelectedDays(), (std::set<int>{21, 24}));
  EXPECT_EQ(frame_.GetSelection().Count(), 2);
}

TEST_F(CalendarMouseTest, UnselectableDaysStayGrey) {
  frame_.refused = {frame_.Day(31).Date, frame_.Day(33).Date};
  // The refused days were set after SetUp, so the boxes are brought up to date by clearing again.
  frame_.ClearSelection();
  EXPECT_EQ(frame_.Day(31).CalBox->TextColor, clSilver);
  test::DragDays(frame_, {30, 31, 32, 33, 34});
  EXPECT_EQ(frame_.SelectedDays(), (std::set<int>{30, 32, 34}));
  EXPECT_EQ(frame_.Day(31).CalBox->TextColor, clSilver);
  EXPECT_EQ(frame_.Day(31).CalBox->BackColor, clWhite);
  EXPECT_EQ(frame_.messages, 0);
  // Starting on a refused day asks the rule with messages and adds nothing.
  test::DragDays(frame_, {33, 34, 35});
  EXPECT_EQ(frame_.messages, 1);
  EXPECT_EQ(frame_.SelectedDays(), (std::set<int>{30, 32, 34}));
}

TEST_F(CalendarMouseTest, HotBoxFollowsThePointer) {
  TCalendarPanel* panel = frame_.Panel(2);
  // Day 140 is box 10 of panel 2, whose first day is 130. No button is down, so this is hovering
  // and not a drag.
  test::SendMouse(panel, QEvent::MouseMove, test::DayCentre(frame_, 140, panel), Qt::NoButton,
                  Qt::NoButton);
  EXPECT_EQ(frame_.GetHotBox(), 140);
  EXPECT_TRUE(frame_.Day(140).CalBox->Hot());
  test::SendMouse(panel, QEvent::MouseMove, test::DayCentre(frame_, 141, panel), Qt::NoButton,
                  Qt::NoButton);
  EXPECT_FALSE(frame_.Day(140).CalBox->Hot());
  EXPECT_TRUE(frame_.Day(141).CalBox->Hot());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(panel, &leave);
  EXPECT_EQ(frame_.GetHotBox(), -1);
  EXPECT_FALSE(frame_.Day(141).CalBox->Hot());
}

TEST(YearCalendarNoRuleTest, StartingADragWithoutARuleSaysSo) {
  TTestCalendar frame(false);
  frame.show();
  test::ModalScript script;
  script.Then(test::PressOk);
  test::DragDays(frame, {5, 6});
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Cannot Select");
  EXPECT_EQ(script.Seen()[0].text, "No OnCanSelect Event Handler");
  EXPECT_TRUE(frame.SelectedDays().empty());
}

}  // namespace
}  // namespace qb
