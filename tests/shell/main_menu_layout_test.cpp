#include <QApplication>
#include <QEnterEvent>
#include <QMdiArea>
#include <QtTest/QTest>

#include "page_host_fixture.h"
#include "platform/ui/scale.h"
#include "shell/controls/animate_image.h"
#include "shell/page_control.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

int Bottom(const QWidget* w) {
  return w->y() + w->height();
}

TEST_F(PageHostTest, TheScaleOfTheWorkAreaSizesTabsAndPages) {
  struct TCase {
    int Width, Height, ScaleNum, TabHeight;
  };
  const TCase cases[] = {
      {1024, 738, 10, 25}, {1280, 984, 12, 30},  {1366, 728, 12, 30},
      {1330, 984, 13, 33}, {1920, 1040, 17, 43},
  };
  Register<1>("TAttListFrame");
  LogOn("anna");
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    const int scaleNum = ScreenScaleFor(c.Width, c.Height).ScaleNum;
    ASSERT_EQ(scaleNum, c.ScaleNum);
    // In a main window that its own scaling already enlarged.
    QMdiArea area;
    ScaleWidget(&area, scaleNum);
    auto* menuForm = new TMainMenuForm(Gateway(), &area, registry_);
    area.addSubWindow(menuForm);
    TMainMenuForm& menu = *menuForm;
    menu.SetScale(scaleNum);
    menu.SetScale(10);
    EXPECT_EQ(menu.ScaleNum, c.ScaleNum);
    EXPECT_DOUBLE_EQ(menu.lblAttList.Label->font().pointSizeF(),
                     QApplication::font().pointSizeF() * scaleNum / 10)
        << "scaled once";
    EXPECT_EQ(menu.PageControl1->TabHeight(), c.TabHeight);
    EXPECT_EQ(menu.PageControl1->TabWidth(), MulDiv(200, c.ScaleNum, 10));
    TakeLog();
    menu.OpenPage("TAttListFrame");
    EXPECT_EQ(menu.PageControl1->TabBar()->tabRect(0).height(), c.TabHeight);
    EXPECT_EQ(menu.PageControl1->Pages(0)->Frame()->ScaleNum, c.ScaleNum);
    EXPECT_EQ(TakeLog()[2], "Page 1:SetScale(" + std::to_string(c.ScaleNum) + ")");
  }
}

TEST_F(PageHostTest, TheNavigationBarIsLaidOutAtIdleAndGroupsCollapse) {
  TMainMenuForm* menu = new TMainMenuForm(Gateway(), window_->Area, registry_);
  EXPECT_FALSE(menu->IsLaidOut());
  window_->Area->addSubWindow(menu)->showMaximized();
  ShowActive(window_.get());
  ASSERT_TRUE(RunLoopUntil([menu] { return menu->IsLaidOut(); }));
  TNavBar* bar = menu->pnlNavBar;
  ASSERT_EQ(bar->GroupCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const TNavGroup& g = bar->Group(i);
    EXPECT_TRUE(g.Items->isVisible());
    EXPECT_EQ(g.Items->y(), Bottom(g.Header) + 1);
    if (i < 3) {
      EXPECT_EQ(bar->Group(i + 1).Header->y(), Bottom(g.Items) + 2);
    }
  }
  EXPECT_EQ(bar->Group(0).Caption->text().toStdString(), "Bookings");
  EXPECT_EQ(bar->Group(3).Caption->text().toStdString(), "Administration");

  // Collapsing Accounts pulls CCMS up to 4 pixels below its header.
  TNavGroup& accounts = bar->Group(1);
  QTest::mouseClick(accounts.Header, Qt::LeftButton);
  EXPECT_FALSE(accounts.Items->isVisible());
  EXPECT_EQ(accounts.ExpandImage->FrameIndex(), 1);
  EXPECT_EQ(bar->Group(2).Header->y(), Bottom(accounts.Header) + 4);
  EXPECT_EQ(bar->Group(2).Items->y(), Bottom(bar->Group(2).Header) + 1);
  QTest::mouseClick(accounts.ExpandImage, Qt::LeftButton);
  EXPECT_TRUE(accounts.Items->isVisible());
  EXPECT_EQ(accounts.ExpandImage->FrameIndex(), 0);
  EXPECT_EQ(bar->Group(2).Header->y(), Bottom(accounts.Items) + 2);
}

TEST_F(PageHostTest, OnlyEnabledLinksLightUpUnderTheMouse) {
  Register<1>("TAttListFrame");
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  auto hover = [](QWidget* w, bool enter) {
    if (enter) {
      QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QApplication::sendEvent(w, &event);
    } else {
      QEvent event(QEvent::Leave);
      QApplication::sendEvent(w, &event);
    }
  };
  TLinkLabel* enabled = menu->lblAttList.Label;
  hover(enabled, true);
  EXPECT_TRUE(enabled->font().underline());
  EXPECT_EQ(enabled->cursor().shape(), Qt::PointingHandCursor);
  hover(enabled, false);
  EXPECT_FALSE(enabled->font().underline());
  EXPECT_EQ(enabled->cursor().shape(), Qt::ArrowCursor);

  TLinkLabel* disabled = menu->lblCusts.Label;
  hover(disabled, true);
  EXPECT_FALSE(disabled->font().underline());
  EXPECT_EQ(disabled->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace qb::test
