#include <QImage>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QtTest/QTest>

#include "core/settings_file.h"
#include "page_host_fixture.h"
#include "platform/soap/envelope_reader.h"
#include "platform/soap/envelope_writer.h"
#include "platform/ui/window_messages.h"
#include "server/contracts/vy_data_server.h"
#include "shell/controls/animate_image.h"
#include "shell/page_control.h"
#include "support/scripted_server.h"

namespace qb::test {
namespace {

class TTestRemitsForm : public QWidget {
 public:
  using QWidget::QWidget;
};

void Click(const TNavLink& link) {
  QTest::mouseClick(link.Label, Qt::LeftButton);
}

TPageFrame* ShownPage(TMainMenuForm* menu) {
  TTabSheet* sheet = menu->PageControl1->ActivePage();
  return sheet ? sheet->Frame() : nullptr;
}

TEST_F(PageHostTest, RegisteredLinksOpenTheirPageOnceUnregisteredOnesStayDisabled) {
  Register<1>("TAttListFrame");
  Register<4>("TCustomerFrame");
  Register<9>("TEmailsPageFrame");
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  EXPECT_TRUE(menu->lblAttList.Enabled());
  EXPECT_TRUE(menu->lblCusts.Enabled());
  EXPECT_FALSE(menu->lblBlkBkgs.Enabled());
  EXPECT_FALSE(menu->lblBlkBkgs.Icon->isEnabled());
  EXPECT_FALSE(menu->lblRemits.Enabled());
  Click(menu->lblBlkBkgs);
  EXPECT_EQ(menu->PageControl1->PageCount(), 0);

  Click(menu->lblCusts);
  EXPECT_EQ(TakeLog(), (Log{"Page 4:Create", "Page 4:CanOpen", "Page 4:SetScale(10)",
                            "Page 4:Activate", "Page 4:Showing"}));
  TPageFrame* page = ShownPage(menu);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Title(menu), "Page 4");
  EXPECT_EQ(menu->PageControl1->tabText(0).toStdString(), "Page 4");
  EXPECT_EQ(menu->PageControl1->Pages(0)->ImageIndex, 4);
  EXPECT_EQ(menu->PageControl1->Pages(0)->objectName().toStdString(), "TabSheet1");
  EXPECT_EQ(page->OwnerWnd, menu->Handle());
  EXPECT_EQ(page->GetHostForm(), menu);

  // The same link again only shows the page again.
  Click(menu->lblCusts);
  EXPECT_EQ(TakeLog(), (Log{"Page 4:Showing"}));
  EXPECT_EQ(LivePages(), 1);

  // Another page (here through its icon) takes the one sheet.
  QTest::mouseClick(menu->lblAttList.Icon, Qt::LeftButton);
  EXPECT_EQ(TakeLog(),
            (Log{"Page 4:CanLeave", "Page 1:Create", "Page 1:CanOpen", "Page 4:Deactivate",
                 "Page 4:Free", "Page 1:SetScale(10)", "Page 1:Activate", "Page 1:Showing"}));
  EXPECT_EQ(menu->PageControl1->PageCount(), 1);
  EXPECT_EQ(menu->PageControl1->Pages(0)->objectName().toStdString(), "TabSheet1");
  EXPECT_EQ(Title(menu), "Page 1");

  // The server is new enough for the e-mails page.
  Click(menu->lblEmails);
  EXPECT_EQ(Title(menu), "Page 9");
}

TEST_F(PageHostTest, APageThatRefusesToBeLeftOrOpenedLeavesTheShownPage) {
  Register<1>("TAttListFrame");
  Register<2>("TBookingsFrame");
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  Click(menu->lblAttList);
  TakeLog();

  PageRules(1).CanLeave = false;
  Click(menu->lblBlkBkgs);
  EXPECT_EQ(TakeLog(), (Log{"Page 1:CanLeave"}));
  EXPECT_EQ(LivePages(), 1);

  PageRules(1).CanLeave = true;
  PageRules(2).CanOpen = false;
  Click(menu->lblBlkBkgs);
  EXPECT_EQ(TakeLog(), (Log{"Page 1:CanLeave", "Page 2:Create", "Page 2:CanOpen", "Page 2:Free",
                            "Page 1:Showing"}));
  EXPECT_EQ(ShownPage(menu)->Tag, 1);
  EXPECT_EQ(Title(menu), "Page 1");
}

TEST_F(PageHostTest, ASessionTheServerNoLongerKnowsOpensNothingAndAsksForAReconnect) {
  Register<1>("TAttListFrame");
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  Gateway().SetSessionID(Gateway().SessionID() + 1000);
  Click(menu->lblAttList);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_TRUE(WaitFor([this] { return !window_->Messages.empty(); }));
  EXPECT_EQ(window_->Messages, (std::vector<unsigned>{WM_RECONNECT}));
}

// Red of the lit cross inside the rectangle, and any dark (text) pixel.
struct TCrossPixels {
  bool Red = false;
  bool Dark = false;
};

TCrossPixels CrossPixels(TPageTabBar* bar) {
  const QImage image = bar->grab().toImage();
  TCrossPixels found;
  for (int y = bar->CrossRect.top(); y <= bar->CrossRect.bottom(); ++y) {
    for (int x = bar->CrossRect.left(); x <= bar->CrossRect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      found.Red |= c.red() > 150 && c.green() < 110 && c.blue() < 110;
      found.Dark |= c.red() < 60 && c.green() < 60 && c.blue() < 60;
    }
  }
  return found;
}

TEST_F(PageHostTest, TheCloseCrossLightsUpAndClosesThePageWhenItAgrees) {
  Register<1>("TAttListFrame");
  PageRules(1).Caption = QString("A very long caption ").repeated(8);
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  Click(menu->lblAttList);
  TakeLog();
  TPageTabBar* bar = menu->PageControl1->TabBar();
  bar->repaint();
  const QRect tab = bar->tabRect(0);
  ASSERT_FALSE(bar->CrossRect.isEmpty());
  EXPECT_EQ(bar->CrossRect.right() + 1, tab.right() + 1 - tab.height() / 3);
  // The caption ends in an ellipsis before the cross: no text inside it.
  TCrossPixels cold = CrossPixels(bar);
  EXPECT_FALSE(cold.Red);
  EXPECT_FALSE(cold.Dark);

  QTest::mouseMove(bar, bar->CrossRect.center());
  EXPECT_TRUE(bar->CrossHot);
  EXPECT_TRUE(CrossPixels(bar).Red);
  EXPECT_TRUE(bar->CrossDrawnHot);

  PageRules(1).CanLeaveSilent = false;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->CrossRect.center());
  EXPECT_EQ(TakeLog(), (Log{"Page 1:CanLeave(silent)"}));
  EXPECT_EQ(menu->PageControl1->PageCount(), 1);
  EXPECT_FALSE(bar->CrossHot);

  PageRules(1).CanLeaveSilent = true;
  QTest::mouseMove(bar, bar->CrossRect.center() + QPoint(1, 0));
  QTest::mouseClick(bar, Qt::RightButton, {}, bar->CrossRect.center());
  EXPECT_EQ(TakeLog(), (Log{"Page 1:CanLeave(silent)", "Page 1:Deactivate", "Page 1:Free"}));
  EXPECT_EQ(menu->PageControl1->PageCount(), 0);
  EXPECT_EQ(Title(menu), "Main Menu");
}

TEST_F(PageHostTest, PagesAskThroughPostedMessagesToOpenInvoicesAndToFreeAFrame) {
  Register<1>("TAttListFrame");
  Register<6>("TInvoiceBatchesFrame");
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  Click(menu->lblAttList);
  TakeLog();

  PostMessage(menu->Handle(), WM_OPENINVOICEBATCHES);
  ASSERT_TRUE(WaitFor([menu] { return ShownPage(menu) && ShownPage(menu)->Tag == 6; }));
  TakeLog();
  const HWND invoices = WindowHandle(ShownPage(menu));
  PostMessage(menu->Handle(), WM_FREEFRAME, 0, static_cast<LPARAM>(invoices));
  ASSERT_TRUE(WaitFor([] { return LivePages() == 0; }));
  EXPECT_EQ(TakeLog(), (Log{"Page 6:Deactivate", "Page 6:Free"}));
  // A frame that is gone finds nothing.
  PostMessage(menu->Handle(), WM_FREEFRAME, 0, static_cast<LPARAM>(invoices));
  QTest::qWait(50);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PageHostTest, APageThatRefusesToBeLeftKeepsTheMenuOpen) {
  Register<1>("TAttListFrame");
  LogOn("anna");
  QPointer<TMainMenuForm> menu = CreateMenu();
  Click(menu->lblAttList);
  TakeLog();
  QMdiSubWindow* sub = window_->Area->subWindowList().front();

  PageRules(1).CanLeave = false;
  EXPECT_FALSE(menu->CanCloseAllPages());
  EXPECT_FALSE(sub->close());
  EXPECT_EQ(TakeLog(), (Log{"Page 1:CanLeave", "Page 1:CanLeave"}));
  QTest::qWait(50);
  EXPECT_FALSE(menu.isNull());
  EXPECT_TRUE(window_->Messages.empty());

  PageRules(1).CanLeave = true;
  EXPECT_TRUE(sub->close());
  ASSERT_TRUE(WaitFor([&menu] { return menu.isNull(); }));
  EXPECT_EQ(TakeLog(), (Log{"Page 1:CanLeave", "Page 1:Deactivate", "Page 1:Free"}));
  EXPECT_TRUE(WaitFor([this] { return !window_->Messages.empty(); }));
  EXPECT_EQ(window_->Messages, (std::vector<unsigned>{WM_CLOSEPROGRAM}));
}

TEST_F(PageHostTest, TheRemittancesLinkShowsItsOneMdiForm) {
  registry_.RegisterForm(TFormClass::Of<TTestRemitsForm>("TRemittancesForm"));
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  ASSERT_TRUE(menu->lblRemits.Enabled());
  Click(menu->lblRemits);
  ASSERT_EQ(window_->Area->subWindowList().size(), 2);
  QMdiSubWindow* remits = window_->Area->subWindowList().back();
  EXPECT_NE(dynamic_cast<TTestRemitsForm*>(remits->widget()), nullptr);

  remits->showMinimized();
  Click(menu->lblRemits);
  EXPECT_EQ(window_->Area->subWindowList().size(), 2);
  EXPECT_FALSE(remits->isMinimized());
  EXPECT_EQ(FindMenuForm(window_->Area), menu);
}

TEST_F(PageHostTest, EmailsOnAnOlderServerShowsTheUpgradeMessageInstead) {
  Register<9>("TEmailsPageFrame");
  const auto& c = contracts::IVyDataServer::Get();
  ScriptedServer older([&c](const RecordedRequest& r) {
    const std::string op = soap::ReadRequest(r.body).Operation();
    if (op == "GetServerVersion") {
      return ScriptedReply{200, c.GetServerVersion.WriteReply(std::string("6.5.9.9"))};
    }
    if (op == "CheckUser" || op == "CloseSessionID") {
      return ScriptedReply{200, c.CheckUser.WriteReply({})};
    }
    return ScriptedReply{500, soap::WriteFault("unexpected " + op)};
  });
  WriteSettingString("Server", "Port", std::to_string(older.Port()), "1024");
  TVyDataModuleIndy olderGateway;
  olderGateway.SetSessionID(1);
  olderGateway.SelectService("TESTA");
  {
    TMainMenuForm menu(olderGateway, nullptr, registry_);
    menu.SetScale(10);
    QString caption;
    QString text;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      caption = box->windowTitle();
      text = box->text();
      box->accept();
    });
    Click(menu.lblEmails);
    EXPECT_EQ(caption.toStdString(), "Server Needs Upgrade");
    EXPECT_TRUE(text.startsWith("The Email facility requires the server to be at version 6.6.0"));
    EXPECT_EQ(menu.PageControl1->PageCount(), 0);
  }
  EXPECT_TRUE(TakeLog().empty());
}

}  // namespace
}  // namespace qb::test
