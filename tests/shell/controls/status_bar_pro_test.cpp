#include <gtest/gtest.h>
#include <QLabel>
#include <QStatusTipEvent>

#include "shell/controls/status_bar_pro.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

struct Bar {
  QWidget form;
  TStatusBarPro* bar = new TStatusBarPro(&form);

  explicit Bar(int width) {
    form.resize(width, 100);
    bar->setGeometry(0, 81, width, 19);
  }
};

TEST(StatusBarProTest, AutoSizePanelsShareWhatFixedPanelsLeave) {
  Bar b(500);
  TStatusPanelPro* first = b.bar->Panels().Add();
  first->SetWidth(100);
  TStatusPanelPro* rest = b.bar->Panels().Add();
  rest->SetAutoSize(true);
  TStatusPanelPro* last = b.bar->Panels().Add();
  last->SetWidth(100);
  EXPECT_EQ(rest->Width(), 284);
  EXPECT_EQ(b.bar->PanelRect(1), QRect(100, 0, 284, 19));
  EXPECT_EQ(b.bar->PanelRect(2).right(), 499);  // the last part runs to the end
  // Two shares with nothing left over are empty.
  first->SetWidth(300);
  last->SetAutoSize(true);
  EXPECT_EQ(rest->Width(), 92);
  first->SetWidth(600);
  EXPECT_EQ(rest->Width(), 0);
  EXPECT_EQ(last->Width(), 0);
  // Auto width and auto size exclude each other.
  rest->SetAutoWidth(true);
  EXPECT_FALSE(rest->AutoSize());
}

TEST(StatusBarProTest, AutoWidthFollowsTextWithinItsLimits) {
  Bar b(500);
  TStatusPanelPro* p = b.bar->Panels().Add();
  p->SetAutoWidth(true);
  p->SetMinWidth(40);
  p->SetText(QStringLiteral("i"));
  EXPECT_EQ(p->Width(), 40);
  p->SetText(QStringLiteral("Receipts: 1,234  Total: $98,765.00"));
  const int expected = QFontMetrics(p->Font()).horizontalAdvance(p->Text()) + 2 * p->Indent() + 2;
  EXPECT_EQ(p->Width(), qMax(40, expected));
  p->SetMaxWidth(60);
  EXPECT_EQ(p->Width(), 60);
}

TEST(StatusBarProTest, HostedControlMovesBetweenPanels) {
  Bar b(400);
  TStatusPanelPro* a = b.bar->Panels().Add();
  a->SetWidth(150);
  TStatusPanelPro* c = b.bar->Panels().Add();
  c->SetWidth(150);
  auto* label = new QLabel(QStringLiteral("busy"));
  a->SetControl(label);
  EXPECT_EQ(label->parentWidget(), b.bar);
  EXPECT_EQ(label->geometry(), QRect(1, 1, 148, 17));
  c->SetControl(label);
  EXPECT_EQ(a->Control(), nullptr);
  EXPECT_EQ(label->geometry(), QRect(151, 1, c->Width() + 100 - 2, 17));
  b.bar->SetSimplePanel(true);
  EXPECT_TRUE(label->geometry().isEmpty());
  delete label;
  EXPECT_EQ(c->Control(), nullptr);
}

TEST(StatusBarProTest, ClicksAndHintsGoToThePanelUnderTheMouse) {
  Bar b(300);
  TStatusPanelPro* a = b.bar->Panels().Add();
  a->SetWidth(100);
  TStatusPanelPro* c = b.bar->Panels().Add();
  c->SetWidth(100);
  int panelClicks = 0;
  int barClicks = 0;
  a->OnClick = [&](TStatusPanelPro*) { ++panelClicks; };
  b.bar->OnClick = [&](TStatusBarPro*) { ++barClicks; };
  ShowActive(&b.form);
  QTest::mouseClick(b.bar, Qt::LeftButton, {}, QPoint(50, 9));
  QTest::mouseClick(b.bar, Qt::LeftButton, {}, QPoint(150, 9));
  EXPECT_EQ(panelClicks, 1);
  EXPECT_EQ(barClicks, 1);
  EXPECT_EQ(b.bar->HotPanel(), c);

  b.bar->SetAutoHint(true);
  b.bar->SetAutoHintPanelIndex(5);
  EXPECT_EQ(b.bar->AutoHintPanelIndex(), 1);
  QWidget button(&b.form);
  QStatusTipEvent tip(QStringLiteral("Save the\r\npayment"));
  QApplication::sendEvent(&button, &tip);
  EXPECT_EQ(c->Text(), QStringLiteral("Save the payment"));
  b.bar->Panels().Clear();
  EXPECT_EQ(b.bar->AutoHintPanelIndex(), 0);
  b.bar->ApplicationHint(QStringLiteral("No panels"));
  EXPECT_EQ(b.bar->SimpleText(), QStringLiteral("No panels"));
  bool hinted = false;
  b.bar->OnHint = [&](TStatusBarPro* bar) { hinted = bar->LastHint() == QStringLiteral("x"); };
  b.bar->ApplicationHint(QStringLiteral("x"));
  EXPECT_TRUE(hinted);
  EXPECT_EQ(b.bar->SimpleText(), QStringLiteral("No panels"));
}

}  // namespace
}  // namespace qb
