#include <QtTest/QTest>
#include <set>

#include "dataserver/sqlite_db.h"
#include "page_host_fixture.h"
#include "shell/page_control.h"

namespace qb::test {
namespace {

class TTestRemitsForm : public QWidget {
 public:
  using QWidget::QWidget;
};

class MenuLockoutsTest : public PageHostTest {
 protected:
  // Every link's class, so that only lock-outs and the key-user rule
  // disable links.
  void RegisterAll() {
    Register<1>("TAttListFrame");
    Register<2>("TBookingsFrame");
    Register<3>("TFeeEstimatorFrame");
    Register<14>("TExtraChargesFrame");
    Register<16>("TPermWaitingFrame");
    Register<19>("TSessVacsFrame");
    Register<4>("TCustomerFrame");
    Register<5>("TPaymentsFrame");
    Register<6>("TInvoiceBatchesFrame");
    Register<9>("TEmailsPageFrame");
    Register<7>("TCCMSErrorsFrame");
    Register<15>("TISCasesFrame");
    Register<8>("TVacancyReportsFrame");
    Register<18>("TPersonnelFrame");
    // The IS Innovative Cases page carries the IS Cases number.
    Register<115, 15>("TInnoCasesFrame");
    Register<17>("TApprovalsFrame");
    Register<10>("TSessionsFrame");
    Register<11>("TFeeScalesFrame");
    Register<12>("TReportsMenuFrame");
    registry_.RegisterForm(TFormClass::Of<TTestRemitsForm>("TRemittancesForm"));
  }

  static std::set<std::string> DisabledLinks(TMainMenuForm* menu) {
    std::set<std::string> names;
    for (const TLinkLabel* label : menu->findChildren<TLinkLabel*>()) {
      if (!label->isEnabled()) {
        names.insert(label->objectName().toStdString());
      }
    }
    return names;
  }

  static int ShownTag(TMainMenuForm* menu) {
    TTabSheet* sheet = menu->PageControl1->ActivePage();
    return sheet && sheet->Frame() ? sheet->Frame()->Tag : 0;
  }
};

struct TLockoutRow {
  std::string User;
  std::string Context;
  std::string Action;
};

struct TLockoutCase {
  const char* Name;
  std::string User;
  std::vector<TLockoutRow> Rows;
  std::set<std::string> Disabled;
};

TEST_F(MenuLockoutsTest, LockoutRowsAndTheKeyUserFlagDecideTheEnabledLinks) {
  RegisterAll();
  const std::vector<TLockoutCase> cases = {
      {"nothing locked, key user", "anna", {}, {}},
      {"not a key user", "ben", {}, {"lblSvcDetls", "lblPers"}},
      {"IS Cases takes IS Innovative Cases with it",
       "anna",
       {{"anna", "MainMenu", "btnISCases"}},
       {"lblISCases", "lblISInnoCases"}},
      {"names match without regard to case",
       "anna",
       {{"anna", "MainMenu", "BTNREMITTANCES"}, {"anna", "MainMenu", "btnattendancelist"}},
       {"lblRemits", "lblAttList"}},
      {"unknown names, other contexts and other users change nothing",
       "anna",
       {{"anna", "MainMenu", "btnEmails"},
        {"anna", "MenuBar", "btnCustomers"},
        {"ben", "MainMenu", "btnPayments"}},
       {}},
      {"a user name with a quote",
       "o'neil",
       {{"o''neil", "MainMenu", "btnSessions"}, {"o''neil", "MainMenu", "btnFeeScales"}},
       {"lblSess", "lblFeeSch", "lblSvcDetls", "lblPers"}},
      {"everything locked",
       "anna",
       {{"anna", "MainMenu", "btnAttendanceList"},
        {"anna", "MainMenu", "btnBookings"},
        {"anna", "MainMenu", "btnFeeEstimator"},
        {"anna", "MainMenu", "btnCustomers"},
        {"anna", "MainMenu", "btnPayments"},
        {"anna", "MainMenu", "btnInvoices"},
        {"anna", "MainMenu", "btnCCMSTasks"},
        {"anna", "MainMenu", "btnVacancies"},
        {"anna", "MainMenu", "btnSessions"},
        {"anna", "MainMenu", "btnFeeScales"},
        {"anna", "MainMenu", "btnReports"},
        {"anna", "MainMenu", "btnRemittances"},
        {"anna", "MainMenu", "btnExtraCharges"},
        {"anna", "MainMenu", "btnISCases"}},
       {"lblAttList", "lblBlkBkgs", "lblFeeEst", "lblCusts", "lblPaymts", "lblInvs", "lblCCMSTasks",
        "lblVacRpts", "lblSess", "lblFeeSch", "lblRpts", "lblRemits", "lblExtChgs", "lblISCases",
        "lblISInnoCases"}},
  };
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  for (const TLockoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Server().Services().Open("TESTA")->Execute("DELETE FROM UserLockouts");
    for (const TLockoutRow& row : c.Rows) {
      AddLockout(row.User, row.Context, row.Action);
    }
    LogOn(c.User);
    menu->ApplyMenuLockouts();
    EXPECT_EQ(DisabledLinks(menu), c.Disabled);
    // After a log-on the Attendance List is shown unless it is locked.
    EXPECT_EQ(ShownTag(menu), c.Disabled.count("lblAttList") ? 0 : 1);
  }
}

TEST_F(MenuLockoutsTest, TheRecheckClosesPagesTheNewLockoutsOrUserMayNotSee) {
  RegisterAll();
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  menu->ApplyMenuLockouts();
  EXPECT_EQ(TakeLog(), (Log{"Page 1:Create", "Page 1:CanOpen", "Page 1:SetScale(10)",
                            "Page 1:Activate", "Page 1:Showing"}));

  QTest::mouseClick(menu->lblISInnoCases.Label, Qt::LeftButton);
  ASSERT_EQ(Title(menu), "Page 115");
  TakeLog();
  AddLockout("anna", "MainMenu", "btnISCases");
  menu->ApplyMenuLockouts();
  EXPECT_EQ(TakeLog(),
            (Log{"Page 115:Deactivate", "Page 115:Free", "Page 1:Create", "Page 1:CanOpen",
                 "Page 1:SetScale(10)", "Page 1:Activate", "Page 1:Showing"}));

  // Login As someone who is not a key user closes the key-user page.
  QTest::mouseClick(menu->lblPers.Label, Qt::LeftButton);
  ASSERT_EQ(Title(menu), "Page 18");
  TakeLog();
  LogOn("ben");
  menu->ApplyMenuLockouts();
  const Log log = TakeLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(Log(log.begin(), log.begin() + 2), (Log{"Page 18:Deactivate", "Page 18:Free"}));
  EXPECT_EQ(ShownTag(menu), 1);
  EXPECT_FALSE(menu->lblPers.Enabled());
}

TEST_F(MenuLockoutsTest, APageRefusingTheRecheckIsDeactivatedOnceAndClosed) {
  Register<16>("TPermWaitingFrame");
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  QTest::mouseClick(menu->lblPermWaiting.Label, Qt::LeftButton);
  TakeLog();

  // A log-on that keeps the service activates the page again.
  menu->ApplyMenuLockouts();
  EXPECT_EQ(TakeLog(), (Log{"Page 16:CanOpen(0)", "Page 16:Activate"}));

  // A service change deactivates first; the re-check must not do it again.
  menu->DeactivateAllPages();
  PageRules(16).CanOpenRecheck = false;
  menu->ApplyMenuLockouts();
  EXPECT_EQ(TakeLog(), (Log{"Page 16:Deactivate", "Page 16:CanOpen(0)", "Page 16:Free"}));
  EXPECT_EQ(menu->PageControl1->PageCount(), 0);
  EXPECT_EQ(Title(menu), "Main Menu");

  QTest::mouseClick(menu->lblPermWaiting.Label, Qt::LeftButton);
  TakeLog();
  menu->ApplyMenuLockouts();
  EXPECT_EQ(TakeLog(), (Log{"Page 16:CanOpen(0)", "Page 16:Deactivate", "Page 16:Free"}));
}

TEST_F(MenuLockoutsTest, AFailingLockoutQueryLocksEverythingLockableAndRaises) {
  RegisterAll();
  LogOn("anna");
  TMainMenuForm* menu = CreateMenu();
  QTest::mouseClick(menu->lblPermWaiting.Label, Qt::LeftButton);
  TakeLog();
  // Behind the server's back, so that only the lock-out query fails.
  SqliteDb(Server().Services().PathOf("TESTA"), false).ExecScript("DROP TABLE UserLockouts");

  EXPECT_ANY_THROW(menu->ApplyMenuLockouts());
  const std::set<std::string> disabled = DisabledLinks(menu);
  EXPECT_EQ(disabled.size(), 15u);
  for (const char* open :
       {"lblPermWaiting", "lblSessVacs", "lblEmails", "lblPers", "lblSvcDetls"}) {
    EXPECT_EQ(disabled.count(open), 0u) << open;
  }
  // The page no lock-out names stays; no Attendance List is opened.
  EXPECT_EQ(TakeLog(), (Log{"Page 16:CanOpen(0)", "Page 16:Activate"}));
  EXPECT_EQ(ShownTag(menu), 16);
}

}  // namespace
}  // namespace qb::test
