#include "shell/main_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "core/settings_file.h"
#include "dataserver/service_database.h"
#include "dataserver/sqlite_db.h"
#include "modal_script.h"
#include "platform/ui/window_messages.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/logon_dlg.h"
#include "shell/main_form_commands.h"
#include "shell_fixture.h"
#include "support/event_loop.h"

namespace qb::test {
namespace {

// Fills the logon dialog and presses OK (or Cancel with ok false).
ModalScript::Step Logon(std::string user, std::string password, bool ok = true,
                        std::string* shownUser = nullptr) {
  return [=](QWidget* modal) {
    auto* dlg = qobject_cast<TLogonDlg*>(modal);
    ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
    if (shownUser)
      *shownUser = dlg->UserNameEdit()->text().toStdString();
    EXPECT_TRUE(dlg->PasswordEdit()->text().isEmpty());
    EXPECT_EQ(dlg->PasswordEdit()->echoMode(), QLineEdit::Password);
    dlg->UserNameEdit()->setText(QString::fromStdString(user));
    dlg->PasswordEdit()->setText(QString::fromStdString(password));
    GetDlgItem<QPushButton>(dlg, ok ? 1 : 2)->click();
  };
}

// Picks the service of that name in the select dialog.
ModalScript::Step PickService(std::string name, std::vector<std::string>* listed = nullptr) {
  return [=](QWidget* modal) {
    auto* dlg = qobject_cast<TSelectItemDlg*>(modal);
    ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
    EXPECT_EQ(dlg->windowTitle(), "Select Service");
    QListWidget* list = dlg->List();
    for (int i = 0; i < list->count(); ++i) {
      if (listed)
        listed->push_back(list->item(i)->text().toStdString());
      if (list->item(i)->text().toStdString() == name)
        list->setCurrentRow(i);
    }
    dlg->OkButton()->click();
  };
}

bool Enabled(TMainForm& form, const char* item) {
  auto* action = form.findChild<QAction*>(item);
  EXPECT_NE(action, nullptr) << item;
  return action && action->isEnabled();
}

// Lets the idle handler run once more after something changed.
void Settle() {
  QTimer::singleShot(0, [] {});
  RunLoopFor(50);
}

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service commands of later steps; the form enables only commands
    // that have a handler.
    for (const char* name :
         {"Settings1", "SetBackdatePass1", "ExportFamily1", "ExportMailMergefile1",
          "ExportEmailAddresses1", "CustomerInvoiceMessages1", "MergeAccounts1", "Backup1"})
      RegisterMainFormCommand(name, [](TMainForm&) {});
  }

  bool LoggedOnTo(const std::string& dataId) {
    return RunLoopUntil([&] { return fx.Form().ServiceOK && fx.Gateway().DataID() == dataId; });
  }

  ShellFixture fx;
};

TEST_F(MainFormTest, StartCleansUpAndLogsOnToTheStoredService) {
  WriteSettingString("Server", "LastUser", kUser, "");
  WriteSettingString("DataID", kUser, "TESTA", "");
  const QDir temp(fx.TempFolder());
  for (const char* name : {"QRP1.tmp", "QRPabc.tmp", "other.tmp", "QRP2.txt"}) {
    QFile f(temp.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  ModalScript script;
  std::string shownUser;
  script.Then(Logon(kUser, kPassword, true, &shownUser));
  TMainForm& form = fx.ShowForm();
  EXPECT_TRUE(form.windowTitle().startsWith("Quillaby")) << form.windowTitle().toStdString();
  ASSERT_TRUE(LoggedOnTo("TESTA"));

  EXPECT_EQ(shownUser, kUser) << "the last user is offered";
  EXPECT_EQ(script.Seen().size(), 1u) << "no select dialog for a stored service";
  // The maximised main menu adds its own title after the service's name.
  EXPECT_TRUE(form.windowTitle().startsWith("Alpha Care -")) << form.windowTitle().toStdString();
  EXPECT_TRUE(form.LoggedOn);
  EXPECT_NE(fx.Gateway().SessionID(), 0);
  EXPECT_EQ(fx.Gateway().UserName(), kUser);
  EXPECT_FALSE(fx.Gateway().ComputerID().empty());
  QStringList left = QDir(fx.TempFolder()).entryList(QDir::Files);
  left.sort();
  EXPECT_EQ(left, (QStringList{"QRP2.txt", "other.tmp"}));
  ASSERT_NE(form.FindMenuForm(), nullptr);
  EXPECT_TRUE(fx.Menu().Form()->isEnabled());
  EXPECT_EQ(fx.Menu().lockoutsApplied, 1);
  Settle();
  EXPECT_TRUE(Enabled(form, "SelectService1"));
  EXPECT_TRUE(Enabled(form, "Settings1"));
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(MainFormTest, WithoutAUsableStoredServiceTheUserChooses) {
  // Gamma Care exists, but the user may not use it.
  WriteSettingString("DataID", kUser, "TESTC", "");
  ModalScript script;
  std::vector<std::string> listed;
  script.Then(Logon(kUser, kPassword));
  script.Then(PickService("Beta Care", &listed));
  fx.ShowForm();
  ASSERT_TRUE(LoggedOnTo("TESTB"));
  EXPECT_EQ(listed, (std::vector<std::string>{"Alpha Care", "Beta Care"}));
  EXPECT_EQ(ReadSettingString("DataID", kUser, ""), "TESTB");
  EXPECT_EQ(ReadSettingString("Server", "LastUser", ""), kUser);
  EXPECT_TRUE(fx.Form().windowTitle().startsWith("Beta Care -"));

  // Choosing the same service again changes nothing.
  script.Then(PickService("Beta Care"));
  fx.Form().SelectService1->trigger();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  Settle();
  EXPECT_EQ(fx.Gateway().DataID(), "TESTB");

  // Another one is selected and remembered for the user.
  script.Then(PickService("Alpha Care"));
  fx.Form().SelectService1->trigger();
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  EXPECT_EQ(ReadSettingString("DataID", kUser, ""), "TESTA");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(MainFormTest, CancelledChoiceLeavesNoServiceSelected) {
  ModalScript script;
  script.Then(Logon(kUser, kPassword));
  script.Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  fx.ShowForm();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  Settle();
  EXPECT_EQ(fx.Menu().Form()->windowTitle(), "NO SERVICE SELECTED");
  EXPECT_FALSE(fx.Menu().Form()->isEnabled());
  EXPECT_EQ(fx.Menu().lockoutsApplied, 0);
  EXPECT_TRUE(Enabled(fx.Form(), "SelectService1")) << "logged on, so another choice is offered";
  EXPECT_FALSE(Enabled(fx.Form(), "Settings1"));
}

TEST_F(MainFormTest, MenuBarLockOutsDecideTheCommands) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> rows;  // context, action
    bool fileCommands;
    bool toolsCommands;
  };
  const Case cases[] = {
      {{}, true, true},
      {{{"MenuBar", "FileMenu"}}, false, true},
      {{{"MenuBar", "ToolsMenu"}}, true, false},
      {{{"MenuBar", "FileMenu"}, {"MenuBar", "ToolsMenu"}}, false, false},
      {{{"MenuBar", "toolsmenu"}}, true, true},   // names compare exactly
      {{{"MainMenu", "ToolsMenu"}}, true, true},  // another context
  };
  WriteSettingString("DataID", kUser, "TESTA", "");
  ModalScript script;
  script.Then(Logon(kUser, kPassword));
  TMainForm& form = fx.ShowForm();
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows: " << c.rows.size()
                                    << " first: " << (c.rows.empty() ? "" : c.rows[0].second));
    fx.Execute("TESTA", "DELETE FROM UserLockouts");
    for (const auto& [context, action] : c.rows)
      fx.LockOut(context, action);
    form.ServiceSelected();
    Settle();
    EXPECT_EQ(Enabled(form, "ConnectionProperties1"), c.fileCommands);
    EXPECT_EQ(Enabled(form, "ProxySettings1"), c.fileCommands);
    EXPECT_TRUE(Enabled(form, "SelectService1"));
    for (const char* item :
         {"Settings1", "SetBackdatePass1", "ExportMailMergefile1", "CustomerInvoiceMessages1",
          "ExportEmailAddresses1", "Backup1", "MergeAccounts1"})
      EXPECT_EQ(Enabled(form, item), c.toolsCommands) << item;

    // Export Family also needs the customer page shown.
    EXPECT_FALSE(Enabled(form, "ExportFamily1"));
    PostMessage(form.Handle(), WM_CUSTOMERPAGESHOWN, 1);
    Settle();
    EXPECT_EQ(Enabled(form, "ExportFamily1"), c.toolsCommands);
    PostMessage(form.Handle(), WM_CUSTOMERPAGESHOWN, 0);
    Settle();
    EXPECT_FALSE(Enabled(form, "ExportFamily1"));
  }
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(MainFormTest, FailingLockOutQueryKeepsTheCommandsLockedAndShowsTheError) {
  WriteSettingString("DataID", kUser, "TESTA", "");
  ModalScript script;
  script.Then(Logon(kUser, kPassword));
  TMainForm& form = fx.ShowForm();
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  Settle();
  ASSERT_TRUE(Enabled(form, "Settings1"));

  // Another service whose lock-outs cannot be read.
  fx.Server().Services().Open("TESTB")->Db().ExecScript("DROP TABLE UserLockouts");
  script.Then(PickService("Beta Care"));
  script.Then(PressOk);
  form.SelectService1->trigger();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  Settle();
  ASSERT_EQ(script.Seen().size(), 3u);
  EXPECT_EQ(script.Seen()[2].className, "QMessageBox");
  EXPECT_EQ(script.Seen()[2].title, "Quillaby");
  EXPECT_FALSE(script.Seen()[2].text.empty());
  EXPECT_EQ(fx.Gateway().DataID(), "TESTB");
  EXPECT_TRUE(form.FileMenuLocked);
  EXPECT_TRUE(form.ToolsMenuLocked);
  EXPECT_FALSE(Enabled(form, "Settings1"));
  EXPECT_FALSE(Enabled(form, "ConnectionProperties1"));
}

TEST_F(MainFormTest, WrongPasswordAsksAgainWithTheServersMessage) {
  WriteSettingString("DataID", kUser, "TESTA", "");
  ModalScript script;
  script.Then(Logon(kUser, "wrong"));
  script.Then(PressOk);
  std::string shownUser;
  script.Then(Logon(kUser, "", false, &shownUser));  // cancel the second try
  fx.ShowForm();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  Settle();
  ASSERT_EQ(script.Seen().size(), 3u);
  EXPECT_EQ(script.Seen()[1].title, "Logon Error");
  EXPECT_EQ(script.Seen()[1].text, "Invalid user name or password");
  EXPECT_EQ(shownUser, kUser) << "the same user is offered again";
  EXPECT_FALSE(fx.Form().LoggedOn);
  EXPECT_EQ(fx.Gateway().SessionID(), 0);
  EXPECT_FALSE(Enabled(fx.Form(), "SelectService1"));
  EXPECT_TRUE(Enabled(fx.Form(), "LoginAs1"));
}

TEST_F(MainFormTest, UnreachableServerShowsNoConnectionUntilItAnswers) {
  WriteSettingString("DataID", kUser, "TESTA", "");
  const std::string livePort = ReadSettingString("Server", "Port", "");
  fx.UseDeadPort();
  ModalScript script;
  script.Then(PressOk);
  fx.ShowForm();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  Settle();
  ASSERT_EQ(script.Seen().size(), 1u) << "no logon dialog";
  EXPECT_EQ(script.Seen()[0].className, "QMessageBox");
  EXPECT_EQ(script.Seen()[0].title, "No Connection");
  const std::string address = "127.0.0.1:" + ReadSettingString("Server", "Port", "");
  EXPECT_EQ(script.Seen()[0].text.rfind("The data server at " + address +
                                            " cannot be reached. Check that it is running and "
                                            "the connection settings (File, Connection "
                                            "Properties).",
                                        0),
            0u)
      << script.Seen()[0].text;
  EXPECT_NE(script.Seen()[0].text.find("Couldn't connect to server"), std::string::npos)
      << "the technical reason follows";
  EXPECT_EQ(fx.Menu().Form()->windowTitle(), "No Connection");
  EXPECT_TRUE(Enabled(fx.Form(), "LoginAs1")) << "the user can try again";
  EXPECT_FALSE(fx.Form().LoggedOn);

  // Saved connection properties restart the sequence; the caption follows.
  WriteSettingString("Server", "Port", livePort, "1024");
  fx.Gateway().LoadConnectionSettings();
  script.Then(Logon(kUser, kPassword));
  fx.Form().ServerChecked = false;
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  EXPECT_EQ(fx.Menu().Form()->windowTitle(), "Main Menu");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(MainFormTest, LoginAsWhileNotConnectedLogsOnOnceTheServerAnswers) {
  WriteSettingString("DataID", kUser, "TESTA", "");
  const std::string livePort = ReadSettingString("Server", "Port", "");
  fx.UseDeadPort();
  ModalScript script;
  script.Then(PressOk);
  fx.ShowForm();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  ASSERT_EQ(fx.Menu().Form()->windowTitle(), "No Connection");

  WriteSettingString("Server", "Port", livePort, "1024");
  fx.Gateway().LoadConnectionSettings();
  script.Then(Logon(kUser, kPassword));
  fx.Form().LoginAs1->trigger();
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  EXPECT_EQ(fx.Menu().Form()->windowTitle(), "Main Menu");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(MainFormTest, TheServiceListIsFetchedOnceAndItsFailureLeavesLoginAs) {
  // A stored service the user may not use: the list that checked it is the
  // one offered.
  WriteSettingString("DataID", kUser, "TESTC", "");
  ModalScript script;
  script.Then(Logon(kUser, kPassword));
  script.Then(PickService("Alpha Care"));
  fx.ShowForm();
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  EXPECT_EQ(fx.Gateway().servicesFetched, 1);

  // The list cannot be read at the next logon: the error is shown, nothing
  // else changes and "Login As.." can try again.
  fx.Gateway().failServices = true;
  fx.Server().Sessions().Close(fx.Gateway().SessionID());
  script.Then(Logon(kUser, kPassword));
  script.Then(PressOk);
  fx.Form().LoginAs1->trigger();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  Settle();
  ASSERT_EQ(script.Seen().size(), 4u);
  EXPECT_EQ(script.Seen()[3].text, "The service list cannot be read.");
  EXPECT_EQ(fx.Gateway().servicesFetched, 2);
  EXPECT_TRUE(Enabled(fx.Form(), "LoginAs1"));
  EXPECT_NE(fx.Menu().Form()->windowTitle(), "No Connection");
  EXPECT_EQ(fx.Gateway().DataID(), "TESTA");

  fx.Gateway().failServices = false;
  fx.Server().Sessions().Close(fx.Gateway().SessionID());
  script.Then(Logon(kUser, kPassword));
  fx.Form().LoginAs1->trigger();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && fx.Gateway().servicesFetched == 3; }));
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(MainFormTest, AFailingServiceListAtStartLeavesNoServiceAndLoginAs) {
  WriteSettingString("DataID", kUser, "TESTA", "");
  fx.Gateway().failServices = true;
  ModalScript script;
  script.Then(Logon(kUser, kPassword));
  script.Then(PressOk);
  fx.ShowForm();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  Settle();
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[1].text, "The service list cannot be read.");
  EXPECT_EQ(fx.Gateway().servicesFetched, 1);
  EXPECT_TRUE(fx.Form().LoggedOn);
  EXPECT_EQ(fx.Menu().Form()->windowTitle(), "NO SERVICE SELECTED");
  EXPECT_TRUE(Enabled(fx.Form(), "LoginAs1"));
  EXPECT_TRUE(Enabled(fx.Form(), "SelectService1"));
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(MainFormTest, ServerLostDuringLogonShowsTheSameCaptionAsAtStart) {
  ModalScript script;
  script.Then([&](QWidget* modal) {
    fx.UseDeadPort();
    Logon(kUser, kPassword)(modal);
  });
  script.Then(PressOk);
  script.Then(Logon(kUser, "", false));
  fx.ShowForm();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  Settle();
  ASSERT_EQ(script.Seen().size(), 3u);
  EXPECT_EQ(script.Seen()[1].title, "No Connection");
  EXPECT_NE(script.Seen()[1].text.find("cannot be reached"), std::string::npos);
  EXPECT_FALSE(fx.Form().LoggedOn);
}

TEST_F(MainFormTest, ReconnectAfterAnEndedSessionLogsOnAgainOnce) {
  WriteSettingString("DataID", kUser, "TESTA", "");
  ModalScript script;
  script.Then(Logon(kUser, kPassword));
  fx.ShowForm();
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  const int32_t first = fx.Gateway().SessionID();

  // The server dropped the session; a page's worker saw "Login As" and asks
  // the main form, twice while the dialog is open.
  fx.Server().Sessions().Close(first);
  int dialogs = 0;
  script.Then([&](QWidget* modal) {
    ++dialogs;
    PostMessage(fx.Form().Handle(), WM_RECONNECT);
    QTimer::singleShot(100, modal, [modal] { Logon(kUser, kPassword)(modal); });
  });
  PostMessage(fx.Form().Handle(), WM_RECONNECT);
  ASSERT_TRUE(RunLoopUntil([&] {
    return script.Done() && fx.Gateway().SessionID() != first && fx.Gateway().SessionID() != 0;
  }));
  Settle();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(fx.Server().Sessions().Count(), 1u);
  EXPECT_EQ(fx.Gateway().DataID(), "TESTA");
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(MainFormTest, ClosingAsksThePagesAndRefusesWhileOneRefuses) {
  WriteSettingString("DataID", kUser, "TESTA", "");
  ModalScript script;
  script.Then(Logon(kUser, kPassword));
  TMainForm& form = fx.ShowForm();
  ASSERT_TRUE(LoggedOnTo("TESTA"));
  TestMainMenu& menu = fx.Menu();

  menu.refuseLeave = true;
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(menu.leaveAsked, 1) << "a refusal ends the query";

  // Another MDI window open: the service may not change, and closing closes
  // only that window once the pages agreed.
  menu.refuseLeave = false;
  QMdiSubWindow* other = form.MdiArea->addSubWindow(new QWidget);
  other->setWindowTitle("Other");
  other->show();
  form.MdiArea->setActiveSubWindow(other);
  script.Then(PressOk);
  form.SelectService1->trigger();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(script.Seen().back().title, "Close All Forms");
  EXPECT_EQ(script.Seen().back().text,
            "Before changing which service's database to use, all\nforms (other than the Main "
            "Menu form) must be closed.");
  EXPECT_EQ(menu.leaveAsked, 1) << "nothing asked before the warning";

  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(menu.leaveAsked, 2);
  ASSERT_TRUE(RunLoopUntil([&] { return form.MdiArea->subWindowList().size() == 1; }));

  // Only the main menu: the pages are asked twice and not deactivated.
  form.MdiArea->setActiveSubWindow(form.MdiArea->subWindowList().front());
  EXPECT_TRUE(form.close());
  EXPECT_EQ(menu.leaveAsked, 4);
  EXPECT_EQ(menu.deactivations, 0);
  EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
