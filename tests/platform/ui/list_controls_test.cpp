#include "platform/ui/list_controls.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "platform/ui/column_autosize.h"

namespace qb {
namespace {

// Counts every change signal a handler could be attached to.
template <class Button>
void CountChanges(Button* button, int& count) {
  QObject::connect(button, &QAbstractButton::toggled, [&count] { ++count; });
  QObject::connect(button, &QAbstractButton::clicked, [&count] { ++count; });
}

TEST(SetCheckedNoClick, CheckBoxChangesWithoutItsHandlerAndKeepsIt) {
  QCheckBox box("Active");
  int changes = 0;
  CountChanges(&box, changes);
  QObject::connect(&box, &QCheckBox::stateChanged, [&changes] { ++changes; });
  box.show();

  SetCheckedNoClick(&box, true);
  EXPECT_TRUE(box.isChecked());
  SetCheckedNoClick(&box, false);
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(changes, 0);

  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_TRUE(box.isChecked());
  EXPECT_GT(changes, 0) << "the handler is attached again";
}

TEST(SetCheckedNoClick, RadioButtonUnchecksItsSiblingsQuietly) {
  QWidget parent;
  auto* first = new QRadioButton("Weekly", &parent);
  auto* second = new QRadioButton("Fortnightly", &parent);
  first->setChecked(true);
  int changes = 0;
  CountChanges(first, changes);
  CountChanges(second, changes);

  SetCheckedNoClick(second, true);
  EXPECT_TRUE(second->isChecked());
  EXPECT_FALSE(first->isChecked());
  EXPECT_EQ(changes, 0);
}

class RadioGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      auto* button = new QRadioButton(QString("Option %1").arg(i), &parent_);
      group_.addButton(button, i);
      CountChanges(button, changes_);
    }
    QObject::connect(&group_, &QButtonGroup::idToggled, [this] { ++changes_; });
    parent_.show();
  }

  QWidget parent_;
  QButtonGroup group_;
  int changes_ = 0;
};

TEST_F(RadioGroupTest, SetsTheIndexWithoutHandlers) {
  struct Case {
    int index, checkedId;
  } cases[] = {{2, 2}, {0, 0}, {-1, -1}, {1, 1}, {7, -1}};
  for (const Case& c : cases) {
    SetRadioIndexNoClick(&group_, c.index);
    EXPECT_EQ(group_.checkedId(), c.checkedId) << c.index;
  }
  EXPECT_EQ(changes_, 0);
  EXPECT_TRUE(group_.exclusive());

  QTest::mouseClick(group_.button(0), Qt::LeftButton);
  EXPECT_EQ(group_.checkedId(), 0);
  EXPECT_GT(changes_, 0);
}

class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TShortStringList items;
    items.AddWithData("Cash", 1);
    items.AddWithData("Cheque", 2);
    items.AddWithData("Cheque (bank)", 2);
    items.AddWithData("None", 0);
    FillComboBox(&combo_, items);
  }
  QComboBox combo_;
};

TEST_F(ComboTest, SelectByObjectTakesTheFirstCarrierOrClearsAll) {
  ASSERT_EQ(combo_.count(), 4);
  struct Case {
    int32_t value;
    int index;
  } cases[] = {{2, 1}, {0, 3}, {1, 0}, {9, -1}};
  for (const Case& c : cases) {
    SelectComboItemByObject(&combo_, c.value);
    EXPECT_EQ(combo_.currentIndex(), c.index) << c.value;
  }
  EXPECT_EQ(ComboSelectedObject(&combo_), 0);

  combo_.setEditable(true);
  combo_.setEditText("typed text");
  SelectComboItemByObject(&combo_, 9);
  EXPECT_EQ(combo_.currentIndex(), -1);
  EXPECT_EQ(combo_.currentText(), QString());
}

TEST_F(ComboTest, SelectByTextAndSelectedObject) {
  struct Case {
    std::string text;
    int index;
    int32_t object;
  } cases[] = {
      {"Cheque", 1, 2}, {"cash", 0, 1}, {"", -1, 0}, {"Cheq", -1, 0}, {"Cheque (bank)", 2, 2},
  };
  for (const Case& c : cases) {
    combo_.setCurrentIndex(3);
    SelectComboItemByText(&combo_, c.text);
    EXPECT_EQ(combo_.currentIndex(), c.index) << c.text;
    EXPECT_EQ(ComboSelectedObject(&combo_), c.object) << c.text;
  }
}

TEST(FillListWidget, ItemsCarryTheirIds) {
  TShortStringList items;
  items.AddWithData("Ann", 13);
  items.AddWithData("Sam", 11);
  QListWidget list;
  list.addItem("stale");
  FillListWidget(&list, items);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(1)->text(), "Sam");
  EXPECT_EQ(list.item(1)->data(Qt::UserRole).toInt(), 11);
}

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_.setColumnCount(3);
    view_.setHeaderLabels({"Name", "A much longer header caption", "Id"});
    new QTreeWidgetItem(&view_, QStringList{"A child's name much longer than its header", "x",
                                            "12345678901234567890"});
    view_.header()->setMinimumSectionSize(1);
    view_.header()->setStretchLastSection(false);
    view_.resize(800, 300);
    view_.show();
  }
  int TextWidth(const QString& text, const QFont& font) const {
    return QFontMetrics(font).horizontalAdvance(text);
  }
  QTreeWidget view_;
};

TEST_F(ListViewTest, AutoSizeFitsContentsAndHeaders) {
  for (int c = 0; c < 3; ++c) {
    view_.setColumnWidth(c, 5);
  }
  AutoSizeListViewColumns(&view_);
  EXPECT_GE(view_.columnWidth(0), TextWidth(view_.topLevelItem(0)->text(0), view_.font()));
  EXPECT_GE(view_.columnWidth(1), TextWidth(view_.headerItem()->text(1), view_.header()->font()));
  EXPECT_GE(view_.columnWidth(2), TextWidth(view_.topLevelItem(0)->text(2), view_.font()));
  EXPECT_LT(view_.columnWidth(1), view_.columnWidth(0));
}

// The widths the view's own measure gives each column, then those the
// auto-size gives from narrow columns: the same, however the cells repeat
// their texts or differ by font, icon, check box, nesting or visibility.
TEST(AutoSizeListViewColumns, GivesTheViewsOwnMeasureOfEveryColumn) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::blue);
  QFont bold;
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  struct Case {
    const char* what;
    bool plainText;
    std::function<void(QTreeWidget&)> fill;
  } cases[] = {
      {"repeated texts, the widest seen late", true,
       [](QTreeWidget& v) {
         for (int i = 0; i < 40; ++i) {
           new QTreeWidgetItem(&v, {"9/03/2025", i % 3 ? "Processed" : "Cancel", "$300.00"});
         }
         new QTreeWidgetItem(&v, {"19/12/2025", "Processed", "$12,300.00"});
       }},
      {"a repeated text in a larger font", false,
       [&bold](QTreeWidget& v) {
         new QTreeWidgetItem(&v, {"Processed", "Processed", "x"});
         auto* row = new QTreeWidgetItem(&v, {"Processed", "Processed", "x"});
         row->setFont(1, bold);
       }},
      {"a repeated text with an icon and a check box", false,
       [&pixmap](QTreeWidget& v) {
         new QTreeWidgetItem(&v, {"Processed", "Processed", "x"});
         auto* row = new QTreeWidgetItem(&v, {"Processed", "Processed", "x"});
         row->setIcon(0, QIcon(pixmap));
         row->setCheckState(1, Qt::Checked);
       }},
      {"the widest row hidden and a spanning row", true,
       [](QTreeWidget& v) {
         new QTreeWidgetItem(&v, {"short", "s", "s"});
         auto* hidden = new QTreeWidgetItem(&v, {"a hidden row far wider than the others", "", ""});
         hidden->setHidden(true);
         auto* spanning = new QTreeWidgetItem(&v, {"a spanning row wider than the others too"});
         spanning->setFirstColumnSpanned(true);
       }},
      {"expanded children", true,
       [](QTreeWidget& v) {
         auto* parent = new QTreeWidgetItem(&v, {"parent", "p", "p"});
         new QTreeWidgetItem(parent, {"a child row wider than its parent", "c", "c"});
         parent->setExpanded(true);
       }},
      {"two lines of text", true,
       [](QTreeWidget& v) {
         new QTreeWidgetItem(&v, {"one\ntwo", "1", ""});
       }},
      {"no rows", true, [](QTreeWidget&) {}},
  };
  for (bool decorated : {false, true}) {
    for (bool headerShown : {true, false}) {
      for (bool stretched : {false, true}) {
        for (const Case& c : cases) {
          QTreeWidget view;
          view.setHeaderLabels({"Week", "A much longer header caption", "Fee"});
          view.setRootIsDecorated(decorated);
          view.header()->setMinimumSectionSize(1);
          view.header()->setStretchLastSection(stretched);
          view.header()->setVisible(headerShown);
          c.fill(view);
          view.resize(800, 300);
          view.show();
          // A stretched last column takes what the others leave: every
          // column is sized before any is read.
          const auto narrowAll = [&view] {
            for (int col = 0; col < 3; ++col) {
              view.setColumnWidth(col, 5);
            }
          };
          int expected[3];
          for (int col = 0; col < 3; ++col) {
            view.resizeColumnToContents(col);
          }
          for (int col = 0; col < 3; ++col) {
            expected[col] = view.columnWidth(col);
          }
          narrowAll();
          const auto expectSame = [&](const char* how) {
            for (int col = 0; col < 3; ++col) {
              EXPECT_EQ(view.columnWidth(col), expected[col])
                  << how << ", " << c.what << ", column " << col << (decorated ? ", decorated" : "")
                  << (headerShown ? "" : ", no header") << (stretched ? ", stretched" : "");
            }
            narrowAll();
          };
          AutoSizeListViewColumns(&view);
          expectSame("read from the list");
          if (c.plainText) {
            TColumnTexts texts;
            for (int row = 0; row < view.topLevelItemCount(); ++row) {
              for (int col = 0; col < 3; ++col) {
                texts.Add(row, col, view.topLevelItem(row)->text(col));
              }
            }
            TTextWidths widths;
            AutoSizeTextColumns(&view, texts, widths);
            expectSame("noted by the filler");
            AutoSizeTextColumns(&view, texts, widths);
            expectSame("with the widths kept");
          }
          EXPECT_TRUE(view.header()->updatesEnabled()) << c.what;
        }
      }
    }
  }
}

// Widths kept from a fill in one font are not taken for the next in a
// larger one.
TEST(AutoSizeTextColumns, KeptWidthsFollowTheListsFont) {
  QTreeWidget view;
  view.setHeaderLabels({"Week", "Fee"});
  view.header()->setStretchLastSection(false);
  TColumnTexts texts;
  for (int row = 0; row < 3; ++row) {
    auto* item = new QTreeWidgetItem(&view, {"19/12/2025", "$12,300.00"});
    texts.Add(row, 0, item->text(0));
    texts.Add(row, 1, item->text(1));
  }
  view.show();
  TTextWidths widths;
  AutoSizeTextColumns(&view, texts, widths);
  const int before = view.columnWidth(1);
  QFont larger = view.font();
  larger.setPointSize(larger.pointSize() * 2);
  view.setFont(larger);
  view.resizeColumnToContents(0);
  view.resizeColumnToContents(1);
  const int expected[2] = {view.columnWidth(0), view.columnWidth(1)};
  AutoSizeTextColumns(&view, texts, widths);
  EXPECT_GT(view.columnWidth(1), before);
  EXPECT_EQ(view.columnWidth(0), expected[0]);
  EXPECT_EQ(view.columnWidth(1), expected[1]);
}

// Caption widths kept from one fill are not taken for the next once the
// header shows the caption otherwise: the columns still come out as the
// view's own measure makes them.
TEST(AutoSizeTextColumns, KeptCaptionWidthsFollowTheHeader) {
  QPixmap pixmap(40, 16);
  pixmap.fill(Qt::blue);
  const struct {
    const char* what;
    std::function<void(QTreeWidget&)> change;
  } cases[] = {
      {"a longer caption",
       [](QTreeWidget& v) {
         v.setHeaderLabels({"Week", "A much longer fee caption"});
       }},
      {"a larger header font",
       [](QTreeWidget& v) {
         QFont larger = v.header()->font();
         larger.setPointSize(larger.pointSize() * 2);
         v.header()->setFont(larger);
       }},
      {"the sort indicator shown", [](QTreeWidget& v) { v.header()->setSortIndicatorShown(true); }},
      {"an icon beside the caption",
       [&pixmap](QTreeWidget& v) { v.headerItem()->setIcon(1, QIcon(pixmap)); }},
      {"a wider least section", [](QTreeWidget& v) { v.header()->setMinimumSectionSize(150); }},
  };
  for (const auto& c : cases) {
    QTreeWidget view;
    view.setHeaderLabels({"Week", "Fee"});
    view.header()->setStretchLastSection(false);
    TColumnTexts texts;
    auto* item = new QTreeWidgetItem(&view, {"1/1/25", "$1"});
    texts.Add(0, 0, item->text(0));
    texts.Add(0, 1, item->text(1));
    view.show();
    TTextWidths widths;
    AutoSizeTextColumns(&view, texts, widths);
    const int before = view.columnWidth(1);
    c.change(view);
    view.resizeColumnToContents(0);
    view.resizeColumnToContents(1);
    const int expected[2] = {view.columnWidth(0), view.columnWidth(1)};
    view.setColumnWidth(0, 5);
    view.setColumnWidth(1, 5);
    AutoSizeTextColumns(&view, texts, widths);
    EXPECT_GT(expected[1], before) << c.what;
    EXPECT_EQ(view.columnWidth(0), expected[0]) << c.what;
    EXPECT_EQ(view.columnWidth(1), expected[1]) << c.what;
  }
}

TEST_F(ListViewTest, ScaleRoundsHalfAwayFromZero) {
  const int widths[] = {100, 45, 35};
  struct Case {
    int numerator, denominator;
    int expected[3];
  } cases[] = {
      {3, 2, {150, 68, 53}},  // 67.5 and 52.5 round up
      {1, 3, {33, 15, 12}},   // 11.67 rounds to 12
      {7, 0, {100, 45, 35}},  // no scaling by a zero denominator
  };
  for (const Case& c : cases) {
    for (int col = 0; col < 3; ++col) {
      view_.setColumnWidth(col, widths[col]);
    }
    ScaleListViewColumns(&view_, c.numerator, c.denominator);
    for (int col = 0; col < 3; ++col) {
      EXPECT_EQ(view_.columnWidth(col), c.expected[col]) << c.numerator << "/" << c.denominator;
    }
  }
}

}  // namespace
}  // namespace qb
