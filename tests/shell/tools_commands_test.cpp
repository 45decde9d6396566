#include "shell/tools_commands.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>

#include "core/day_numbers.h"
#include "core/settings_file.h"
#include "modal_script.h"
#include "platform/rtl/message_box_flags.h"
#include "shell/backdate_pass_dlg.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/logon_dlg.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"
#include "shell/settings_form.h"
#include "shell_fixture.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

class ToolsCommandsTest : public test::LiveServerTest {};

TEST_F(ToolsCommandsTest, SettingsShowsTheFormThenTheServiceNameAsCaption) {
  LogOn();
  // A start number the form accepts on closing.
  ExecuteSQL("UPDATE [User Details] SET BPAYStartNbr = '000100';");
  TMainForm form(Gateway(), [](TMainForm&) { return std::make_unique<test::TestMainMenu>(); });
  form.setWindowTitle("before");
  RegisterToolsCommands();
  const TMainFormCommand* settings = FindMainFormCommand("Settings1");
  ASSERT_NE(settings, nullptr);
  bool shown = false;
  WhenModal<TSettingsForm>([&shown](TSettingsForm* dlg) {
    shown = true;
    dlg->close();
  });
  (*settings)(form);
  EXPECT_TRUE(shown);
  EXPECT_EQ(form.windowTitle().toStdString(), Gateway().GetServiceName());
  EXPECT_FALSE(form.windowTitle().isEmpty());
}

// Answers the logon dialog with the fixture's user, or cancels it.
test::ModalScript::Step Logon(bool ok = true) {
  return [ok](QWidget* modal) {
    auto* dlg = qobject_cast<TLogonDlg*>(modal);
    ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
    dlg->UserNameEdit()->setText(test::kUser);
    dlg->PasswordEdit()->setText(test::kPassword);
    GetDlgItem<QPushButton>(dlg, ok ? 1 : 2)->click();
  };
}

// Clicks later, from the event loop, so that a message box the click opens
// is answered by the script rather than blocking it.
void ClickLater(QPushButton* button) {
  QTimer::singleShot(0, button, &QPushButton::click);
}

// The main form logged on to Alpha Care (TESTA), its commands used through
// the menu items as a user would.
class ToolsMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterToolsCommands();
    WriteSettingString("DataID", test::kUser, "TESTA", "");
    script.Then(Logon());
    form = &fx.ShowForm();
    ASSERT_TRUE(RunLoopUntil([&] { return form->ServiceOK && fx.Gateway().DataID() == "TESTA"; }));
    ASSERT_TRUE(RunLoopUntil([&] { return form->Backup1->isEnabled(); }));
  }

  // Waits for the script's steps and for the last modal to close.
  bool ScriptDone(int timeoutMs = 5000) {
    return RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); },
                        timeoutMs);
  }

  // Answers the next box with OK; the backup timer must have stopped by then.
  void AnswerWhenTimerStopped() {
    script.Then([this](QWidget* modal) {
      EXPECT_FALSE(form->tmrAsyncBackup->isActive());
      test::PressOk(modal);
    });
  }

  test::ShellFixture fx;
  test::ModalScript script;
  TMainForm* form = nullptr;
};

TEST_F(ToolsMenuTest, BackdatePassRefusesAnEmptyDateThenSendsTheTypedOne) {
  fx.Gateway().SetBackdatePass(0);
  script.Then([&](QWidget* modal) {
    auto* dlg = qobject_cast<TBackdatePassDlg*>(modal);
    ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
    EXPECT_EQ(dlg->parentWidget(), form);
    EXPECT_EQ(GetDlgItem<QLineEdit>(dlg, TBackdatePassDlg::kDateEditId)->text(), "__/__/____");
    ClickLater(GetDlgItem<QPushButton>(dlg, IDOK));
  });
  script.Then(test::PressOk);
  script.Then([](QWidget* modal) {
    auto* dlg = qobject_cast<TBackdatePassDlg*>(modal);
    ASSERT_NE(dlg, nullptr) << "the dialog stays open after an empty date";
    QTest::keyClicks(GetDlgItem<QLineEdit>(dlg, TBackdatePassDlg::kDateEditId),
                     QStringLiteral("3/2/2027"));
    GetDlgItem<QPushButton>(dlg, IDOK)->click();
  });
  form->SetBackdatePass1->trigger();
  ASSERT_TRUE(ScriptDone());
  ASSERT_EQ(script.Seen().size(), 4u);
  EXPECT_EQ(script.Seen()[2].title, "Invalid Date");
  EXPECT_EQ(script.Seen()[2].text, "Date is incomplete or invalid.");
  EXPECT_EQ(fx.Gateway().GetBackdatePass(), EncodeDayNo(2027, 2, 3));

  // Cancel sends nothing.
  script.Then([](QWidget* modal) {
    auto* dlg = qobject_cast<TBackdatePassDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    QTest::keyClicks(GetDlgItem<QLineEdit>(dlg, TBackdatePassDlg::kDateEditId),
                     QStringLiteral("1/1/2030"));
    GetDlgItem<QPushButton>(dlg, IDCANCEL)->click();
  });
  form->SetBackdatePass1->trigger();
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(fx.Gateway().GetBackdatePass(), EncodeDayNo(2027, 2, 3));
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ToolsMenuTest, CustomInvoiceFileIsStoredForTheSelectedServiceOnly) {
  WriteSettingString("CustomInvoiceDLL", "TESTB", "/opt/beta/invoices.so", "");
  WriteSettingString("Settings", "CustomInvoiceDLL", "/opt/general/invoices.so", "");
  const QString chosen = fx.TempFolder() + "/alpha invoices.so";
  QFile library(chosen);
  ASSERT_TRUE(library.open(QIODevice::WriteOnly));
  library.close();

  auto choose = [&](bool accept) {
    return [&, accept](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
      EXPECT_EQ(dlg->windowTitle(), "Select Custom Invoice File");
      EXPECT_EQ(dlg->directory().absolutePath(), QCoreApplication::applicationDirPath());
      ASSERT_EQ(dlg->nameFilters().size(), 1);
      EXPECT_TRUE(dlg->nameFilters()[0].startsWith("Dynamic Link Libraries (*.dll)"));
      EXPECT_TRUE(dlg->nameFilters()[0].endsWith("(*.dll *.so)")) << "shared objects are offered";
      if (!accept) {
        dlg->reject();
        return;
      }
      dlg->selectFile(chosen);
      static_cast<QDialog*>(dlg)->accept();
    };
  };
  script.Then(choose(true));
  form->CustomInvoiceDesign1->trigger();
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(ReadSettingString("CustomInvoiceDLL", "TESTA", ""), chosen.toStdString());
  EXPECT_EQ(ReadSettingString("CustomInvoiceDLL", "TESTB", ""), "/opt/beta/invoices.so");
  EXPECT_EQ(ReadSettingString("CustomInvoiceDLL", "TESTC", ""), "");
  EXPECT_EQ(ReadSettingString("Settings", "CustomInvoiceDLL", ""), "/opt/general/invoices.so");

  // Cancelling keeps the stored choice.
  script.Then(choose(false));
  form->CustomInvoiceDesign1->trigger();
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(ReadSettingString("CustomInvoiceDLL", "TESTA", ""), chosen.toStdString());
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ToolsMenuTest, BackupIsPolledUntilItFinishes) {
  AnswerWhenTimerStopped();
  form->Backup1->trigger();
  EXPECT_TRUE(form->tmrAsyncBackup->isActive());
  EXPECT_EQ(form->tmrAsyncBackup->interval(), 1000);
  ASSERT_TRUE(ScriptDone(8000));
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[1].title, "Backup Finished");
  EXPECT_EQ(script.Seen()[1].text, "Finished OK");
  const BackupStatus status = fx.Server().Backups().Status("TESTA");
  EXPECT_TRUE(status.finishedOk);
  EXPECT_TRUE(std::filesystem::exists(status.file)) << status.file;
  EXPECT_FALSE(form->tmrAsyncBackup->isActive());
}

TEST_F(ToolsMenuTest, FailedOrRefusedBackupIsShownOnceAndNotPolledFurther) {
  const std::string longError = "Disk full: " + std::string(300, 'x');
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string text;
  };
  const Case cases[] = {
      {"fails while running", [&] { fx.Server().Backups().FailBackupsWith(longError); },
       longError.substr(0, 255)},
      {"does not start", [&] { fx.Server().Backups().RefuseNextStart(); },
       "The server did not start the backup.\nA backup of this service may be running "
       "already."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const size_t seenBefore = script.Seen().size();
    AnswerWhenTimerStopped();
    form->Backup1->trigger();
    ASSERT_TRUE(ScriptDone(8000));
    // Time for two more polls, had the timer kept running.
    RunLoopFor(2500);
    ASSERT_EQ(script.Seen().size(), seenBefore + 1);
    EXPECT_EQ(script.Seen().back().title, "Backup Error");
    EXPECT_EQ(script.Seen().back().text, c.text);
    EXPECT_FALSE(form->tmrAsyncBackup->isActive());
    fx.Server().Backups().FailBackupsWith("");
  }
  EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(ToolsMenuTest, ErrorWhilePollingStopsTheTimerBeforeItIsShown) {
  AnswerWhenTimerStopped();
  form->Backup1->trigger();
  ASSERT_TRUE(form->tmrAsyncBackup->isActive());
  fx.UseDeadPort();
  ASSERT_TRUE(ScriptDone(8000));
  RunLoopFor(2500);
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[1].title, "No Connection");
  EXPECT_FALSE(script.Seen()[1].text.empty());
  EXPECT_FALSE(form->tmrAsyncBackup->isActive());
}

TEST(ToolsMenuNoServiceTest, CustomInvoiceFileNeedsASelectedService) {
  test::ShellFixture fx;
  RegisterToolsCommands();
  test::ModalScript script;
  script.Then(Logon(false));
  TMainForm& form = fx.ShowForm();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  ASSERT_TRUE(fx.Gateway().DataID().empty());
  script.Then(test::PressOk);
  form.CustomInvoiceDesign1->trigger();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && !QApplication::activeModalWidget(); }));
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[1].title, "No Service Selected") << "and no file dialog";
  EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
}  // namespace qb
