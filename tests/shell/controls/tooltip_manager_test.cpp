#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>

#include "shell/controls/tooltip_manager.h"
#include "shell/controls/tooltip_window.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

struct TipForm {
  QWidget form;
  QLineEdit* familyName = new QLineEdit(&form);
  QComboBox* relationship = new QComboBox(&form);
  TToolTipManager manager{&form};

  TipForm() {
    relationship->setEditable(true);
    relationship->move(0, 40);
    manager.SetShowPause(10);
  }
};

TEST(ToolTipManagerTest, RestingTheMouseShowsTitleAndTextAsked) {
  TipForm f;
  TToolTipItem* item = f.manager.ToolTips().Add();
  item->Title = QStringLiteral("Family Name");
  item->Description = QStringLiteral("initial");
  item->IconType = TToolTipIcon::ttiInformation;
  item->Color = QColor(Qt::yellow);
  item->SetControl(f.familyName);
  std::vector<std::string> events;
  f.manager.OnBeforeShow = [&](TToolTipManager*, TToolTipItem* tip) {
    events.push_back("before");
    tip->Description = QStringLiteral("Changed until shown");
  };
  f.manager.OnShow = [&](TToolTipManager*, TToolTipItem*) { events.push_back("show"); };
  f.manager.OnHide = [&](TToolTipManager*, TToolTipItem*) { events.push_back("hide"); };
  ShowActive(&f.form);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(f.familyName, &enter);
  TToolTipWindow* tip = f.manager.ToolTipWnd();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(WaitFor([tip] { return tip->isVisible(); }));
  EXPECT_EQ(tip->Title(), QStringLiteral("Family Name"));
  EXPECT_EQ(tip->Text(), QStringLiteral("Changed until shown"));
  EXPECT_EQ(tip->Background(), QColor(Qt::yellow));
  EXPECT_EQ(tip->TextColor(), f.manager.DefaultTextColor);
  EXPECT_FALSE(tip->Icon().isNull());
  EXPECT_TRUE(tip->Balloon());
  EXPECT_EQ(f.manager.ActiveItem(), item);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f.familyName, &leave);
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(f.manager.ActiveItem(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "show", "hide"}));
}

TEST(ToolTipManagerTest, HintsFillTitleAndDescriptionAndComboEditFindsItsItem) {
  TipForm f;
  f.relationship->setToolTip(
      QStringLiteral("Relationship|The contact's relationship to the child"));
  TToolTipItem* bare = f.manager.ToolTips().Add();
  EXPECT_EQ(f.manager.ToolCount(), 0);  // no control: nothing registered
  EXPECT_FALSE(f.manager.ShowTipFor(f.familyName));
  TToolTipItem* item = f.manager.ToolTips().Add();
  item->SetControl(f.relationship);
  EXPECT_EQ(item->Title, QStringLiteral("Relationship"));
  EXPECT_EQ(item->Description, QStringLiteral("The contact's relationship to the child"));
  EXPECT_EQ(item->DisplayName(),
            QStringLiteral("<Relationship> The contact's relationship to the child"));
  EXPECT_EQ(bare->DisplayName(), QStringLiteral("TToolTipItem"));
  ASSERT_TRUE(f.manager.IsTool(f.relationship->lineEdit()));
  EXPECT_EQ(f.manager.FindItem(f.relationship->lineEdit()), item);
  EXPECT_TRUE(f.manager.ShowTipFor(f.relationship->lineEdit()));
  EXPECT_EQ(f.manager.ActiveItem(), item);
  f.manager.HideTip();
}

TEST(ToolTipManagerTest, DisablingRemovesTipsAndFreedControlsUnlink) {
  TipForm f;
  TToolTipItem* item = f.manager.ToolTips().Add();
  item->Title = QStringLiteral("Family Name");
  item->SetControl(f.familyName);
  EXPECT_TRUE(f.manager.IsTool(f.familyName));
  f.manager.SetEnabled(false);
  EXPECT_EQ(f.manager.ToolTipWnd(), nullptr);
  EXPECT_EQ(f.manager.ToolCount(), 0);
  EXPECT_FALSE(f.manager.ShowTipFor(f.familyName));
  f.manager.SetEnabled(true);
  EXPECT_TRUE(f.manager.IsTool(f.familyName));
  f.manager.SetBalloonTip(false);
  ASSERT_NE(f.manager.ToolTipWnd(), nullptr);
  EXPECT_FALSE(f.manager.ToolTipWnd()->Balloon());
  EXPECT_TRUE(f.manager.ShowTipFor(f.familyName));
  delete f.familyName;
  EXPECT_EQ(item->Control(), nullptr);
  EXPECT_EQ(f.manager.ActiveItem(), nullptr);
  EXPECT_EQ(f.manager.ToolCount(), 0);
}

}  // namespace
}  // namespace qb
