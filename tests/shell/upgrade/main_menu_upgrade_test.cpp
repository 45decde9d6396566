#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "core/settings_file.h"
#include "platform/ui/post_message.h"
#include "platform/ui/window_messages.h"
#include "shell/main_menu_form.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "shell/page_registry.h"
#include "shell/upgrade/download_thread.h"
#include "shell/upgrade/download_timer.h"
#include "shell/upgrade/upgrade_package.h"
#include "shell/upgrade/upgrade_test_support.h"
#include "shell/upgrade/version_threads.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

constexpr char kInstallQuestion[] =
    "Version 9.0.0.0 has been downloaded\nand is ready to install.\n\n"
    "Do you want to install it now?";

void Press(QWidget* modal, QMessageBox::StandardButton button) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  ASSERT_NE(box, nullptr);
  if (QAbstractButton* pressed = box->button(button)) {
    pressed->click();
  } else {
    ADD_FAILURE() << "no such button on \"" << box->text().toStdString() << "\"";
    box->reject();
  }
}

test::ModalScript::Step Answer(QMessageBox::StandardButton button) {
  return [button](QWidget* modal) { Press(modal, button); };
}

class MainMenuUpgradeTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    DownloadTimerIntervals() = {20, 100};
    WriteSettingString("Settings", "UpgradePublisherCertificate", publisher_.Certificate(), "");
    window_ = std::make_unique<test::TMessageWindow>();
    window_->resize(900, 600);
  }
  void TearDown() override {
    window_.reset();
    DownloadTimerIntervals() = {};
    LiveServerTest::TearDown();
  }

  TMainMenuForm* CreateMenu() {
    auto* form = new TMainMenuForm(Gateway(), window_->Area, registry_);
    window_->Area->addSubWindow(form)->showMaximized();
    window_->show();
    return form;
  }

  void Publish(const std::string& bytes, const std::string& version) {
    const std::string source = dir_.filePath("source").toStdString();
    test::WriteBytes(source, bytes);
    Server().Packages().Publish(source, version);
  }

  // A package left complete by an earlier run.
  void Downloaded(const std::string& bytes, const std::string& version = "9.0.0.0") {
    QDir().mkpath(QString::fromStdString(SettingsFolder()));
    test::WriteBytes(UpgradePackageFileName(), bytes);
    WriteSettingString("Downloads", "QuillabyVersion", version, "");
  }

  static std::string Setting(const char* key) { return ReadSettingString("Downloads", key, ""); }
  static bool PackageExists() {
    return QFile::exists(QString::fromStdString(UpgradePackageFileName()));
  }
  bool ProgramClosing() const {
    return std::count(window_->Messages.begin(), window_->Messages.end(), WM_CLOSEPROGRAM) > 0;
  }

  QTemporaryDir dir_;
  TPageRegistry registry_;
  test::Publisher publisher_{"publisher"};
  test::FakeOpener opener_;
  std::unique_ptr<test::TMessageWindow> window_;
};

TEST_F(MainMenuUpgradeTest, DownloadsANewerPackageOffersItAndStartsTheVerifiedInstaller) {
  const std::string installer = test::PatternBytes(3000);
  const std::string package = publisher_.SignedPackage(installer);
  Publish(package, "9.0.0.0");
  test::ModalScript script;
  script.Then(Answer(QMessageBox::Yes));
  CreateMenu();

  ASSERT_TRUE(RunLoopUntil([&] { return ProgramClosing(); }, 20000));
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Upgrade Available");
  EXPECT_EQ(script.Seen()[0].text, kInstallQuestion);
  EXPECT_EQ(Setting("QuillabyVersion"), "9.0.0.0");
  EXPECT_EQ(Setting("QuillabyInProgress"), "");
  EXPECT_EQ(test::ReadBytes(UpgradePackageFileName()), package);

  // The launcher got the verified private copy, in the settings folder.
  const std::vector<std::string> calls = opener_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string folder = calls[0].substr(0, calls[0].find('|'));
  const std::string started = calls[0].substr(calls[0].find('|') + 1);
  EXPECT_EQ(folder, SettingsFolder());
  EXPECT_NE(started, UpgradePackageFileName());
  EXPECT_EQ(test::ReadBytes(started), installer);
  QDir(QFileInfo(QString::fromStdString(started)).absolutePath()).removeRecursively();
}

TEST_F(MainMenuUpgradeTest, NoLeavesThePackageAndStopsTheChecksForTheRun) {
  Downloaded(publisher_.SignedPackage("installer"));
  Publish("older", "1.0.0.0");
  test::ModalScript script;
  script.Then(Answer(QMessageBox::No));
  QPointer<TMainMenuForm> form = CreateMenu();
  // The question was answered and the tick's own checks are over: both the
  // package check and the server's, whose answer may come after the question.
  ASSERT_TRUE(RunLoopUntil([&] {
    return script.Done() && form->AvailableVersion == "1.0.0.0" &&
           form->findChildren<TGetServerVersionThread*>().isEmpty();
  }));
  // Neither a server upgrade nor a newer package is reported any more.
  Server().Packages().SetDownloadedServerVersion("99.0.0.0");
  Publish("newer", "9.5.0.0");
  RunLoopFor(600);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].text, kInstallQuestion);
  EXPECT_TRUE(form->InstallOffered);
  EXPECT_EQ(form->DownloadThread, nullptr);
  EXPECT_TRUE(PackageExists());
  EXPECT_TRUE(opener_.Calls().empty());

  // The next run asks again.
  window_.reset();
  window_ = std::make_unique<test::TMessageWindow>();
  Server().Packages().SetDownloadedServerVersion("");
  Publish("older", "1.0.0.0");
  script.Then(Answer(QMessageBox::No));
  CreateMenu();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
  EXPECT_EQ(script.Seen().back().text, kInstallQuestion);
}

TEST_F(MainMenuUpgradeTest, TellsOnceOfAnUpgradeTheServerDownloaded) {
  Server().Packages().SetDownloadedServerVersion("7.0.0.0");
  test::ModalScript script;
  script.Then(test::PressOk);
  QPointer<TMainMenuForm> form = CreateMenu();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
  RunLoopFor(400);
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Server Upgrade Downloaded");
  EXPECT_EQ(script.Seen()[0].text,
            "The server has downloaded an upgrade to install.\n\n"
            "Please exit Quillaby then use the \"Install Upgrade\"\n"
            "button located on the Dravo Data Server application.");
  EXPECT_TRUE(form->ServerUpgradeSeen);
}

TEST_F(MainMenuUpgradeTest, RefusesDeletesAndTellsWhenThePackageDoesNotVerify) {
  const std::string installer = test::PatternBytes(2000);
  const test::Publisher stranger("stranger");
  std::string changed = publisher_.SignedPackage(installer);
  changed[5] ^= 1;
  for (const std::string& bad : {installer, stranger.SignedPackage(installer), changed}) {
    Downloaded(bad);
    test::ModalScript script;
    script.Then(Answer(QMessageBox::Yes));
    script.Then(test::PressOk);
    QPointer<TMainMenuForm> form = CreateMenu();
    ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
    ASSERT_EQ(script.Seen().size(), 2u);
    EXPECT_EQ(script.Seen()[1].title, "Unable to Launch Upgrade");
    EXPECT_EQ(script.Seen()[1].text.rfind("The downloaded upgrade failed verification", 0), 0u)
        << script.Seen()[1].text;
    EXPECT_FALSE(PackageExists());
    EXPECT_EQ(Setting("QuillabyVersion"), "");
    EXPECT_TRUE(opener_.Calls().empty());
    EXPECT_FALSE(form.isNull());
    EXPECT_FALSE(ProgramClosing());
    delete form->parentWidget();
  }
}

TEST_F(MainMenuUpgradeTest, WithoutThePublisherCertificateKeepsThePackage) {
  WriteSettingString("Settings", "UpgradePublisherCertificate",
                     dir_.filePath("absent.pem").toStdString(), "");
  Downloaded(publisher_.SignedPackage("installer"));
  test::ModalScript script;
  script.Then(Answer(QMessageBox::Yes));
  script.Then(test::PressOk);
  CreateMenu();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
  EXPECT_EQ(script.Seen()[1].text.rfind("The downloaded upgrade cannot be verified", 0), 0u);
  EXPECT_TRUE(PackageExists());
  EXPECT_EQ(Setting("QuillabyVersion"), "9.0.0.0");
  EXPECT_TRUE(opener_.Calls().empty());
}

TEST_F(MainMenuUpgradeTest, RetriesWithRunasWhenRefusedAndReportsAFailure) {
  struct Case {
    std::string exits;
    size_t calls;
    bool closes;
    std::string box;
  };
  for (const Case& c :
       {Case{"4\n0\n", 2, true, ""},
        Case{"4\n4\n", 2, false, "ShellExecute returned Error 5\nPlease report this problem."},
        Case{"3\n", 1, false, "ShellExecute returned Error 31\nPlease report this problem."}}) {
    test::FakeOpener opener;
    opener.SetExits(c.exits);
    Downloaded(publisher_.SignedPackage("installer"));
    window_ = std::make_unique<test::TMessageWindow>();
    test::ModalScript script;
    script.Then(Answer(QMessageBox::Yes));
    if (!c.box.empty()) {
      script.Then(test::PressOk);
    }
    CreateMenu();
    ASSERT_TRUE(RunLoopUntil([&] { return script.Done() && opener.Calls().size() == c.calls; }));
    RunLoopFor(50);
    EXPECT_EQ(ProgramClosing(), c.closes) << c.exits;
    if (!c.box.empty()) {
      ASSERT_EQ(script.Seen().size(), 2u);
      EXPECT_EQ(script.Seen()[1].title, "Unable to Launch Upgrade");
      EXPECT_EQ(script.Seen()[1].text, c.box);
    }
    const std::vector<std::string> calls = opener.Calls();
    EXPECT_EQ(calls.size(), c.calls);
    EXPECT_EQ(calls.front(), calls.back()) << "the retry starts the same file";
    if (c.closes) {
      const QString started =
          QString::fromStdString(calls.back().substr(calls.back().find('|') + 1));
      QDir(QFileInfo(started).absolutePath()).removeRecursively();
    }
  }
}

class MainMenuDownloadTest : public MainMenuUpgradeTest {
 protected:
  void SetUp() override {
    MainMenuUpgradeTest::SetUp();
    // The timer stays out of the way; the tests drive the messages.
    DownloadTimerIntervals() = {3600000, 3600000};
  }

  // Starts the download of a package the server has only in part: it waits
  // for the missing chunk with its ordinary long back-off.
  void StartStuckDownload(TMainMenuForm* form, const std::string& version) {
    form->AvailableVersion = version;
    form->AvailableSize = static_cast<int32_t>(published_.size()) + 1024;
    PostMessage(form->Handle(), WM_STARTDOWNLOAD);
    ASSERT_TRUE(RunLoopUntil([&] {
      return form->DownloadThread &&
             QFileInfo(QString::fromStdString(UpgradePackageFileName())).size() ==
                 static_cast<qint64>(published_.size());
    }));
  }

  std::string published_ = publisher_.SignedPackage(test::PatternBytes(3000));
};

TEST_F(MainMenuDownloadTest, ANewerOfferStopsTheDownloadAndTheNextTickFetchesIt) {
  Publish(published_, "9.0.0.0");
  QPointer<TMainMenuForm> form = CreateMenu();
  StartStuckDownload(form, "9.0.0.0");
  EXPECT_EQ(Setting("QuillabyInProgress"), "9.0.0.0");

  form->AvailableVersion = "9.1.0.0";
  PostMessage(form->Handle(), WM_STARTDOWNLOAD);
  ASSERT_TRUE(RunLoopUntil([&] { return form->DownloadThread == nullptr; }, 1500));
  EXPECT_EQ(Setting("QuillabyInProgress"), "9.0.0.0");
  EXPECT_EQ(Setting("QuillabyVersion"), "");

  const std::string newer = publisher_.SignedPackage(test::PatternBytes(4500, 9));
  Publish(newer, "9.1.0.0");
  DownloadTimerIntervals().LaterMs = 100;
  test::ModalScript script;
  script.Then(Answer(QMessageBox::No));
  form->tmrDownloadTimer();
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }, 15000));
  EXPECT_EQ(script.Seen()[0].text.rfind("Version 9.1.0.0 has been downloaded", 0), 0u);
  EXPECT_EQ(Setting("QuillabyVersion"), "9.1.0.0");
  EXPECT_EQ(Setting("QuillabyInProgress"), "");
  EXPECT_EQ(test::ReadBytes(UpgradePackageFileName()), newer);
}

TEST_F(MainMenuDownloadTest, ClosingDuringADownloadStopsItFirst) {
  Publish(published_, "9.0.0.0");
  for (bool mainWindow : {false, true}) {
    window_ = std::make_unique<test::TMessageWindow>();
    QPointer<TMainMenuForm> form = CreateMenu();
    StartStuckDownload(form, "9.0.0.0");
    if (mainWindow) {
      EXPECT_FALSE(window_->close());
    } else {
      EXPECT_FALSE(form->close());
    }
    EXPECT_TRUE(form->CloseRequested);
    EXPECT_FALSE(ProgramClosing());
    ASSERT_TRUE(RunLoopUntil([&] { return ProgramClosing(); }, 1500)) << mainWindow;
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Setting("QuillabyInProgress"), "9.0.0.0") << "resumed in the next run";
  }
}

TEST_F(MainMenuDownloadTest, ResumesAcrossRunsAndRestartsAFileThatIsNotThePackage) {
  Publish(published_, "9.0.0.0");
  WriteSettingString("Downloads", "QuillabyInProgress", "9.0.0.0", "");
  QDir().mkpath(QString::fromStdString(SettingsFolder()));
  struct Case {
    const char* name;
    std::string leftOver;
  };
  for (const Case& c : {Case{"partial chunk", published_.substr(0, 1500)},
                        Case{"longer than the package", published_ + std::string(1024, 'x')}}) {
    window_ = std::make_unique<test::TMessageWindow>();
    test::WriteBytes(UpgradePackageFileName(), c.leftOver);
    WriteSettingString("Downloads", "QuillabyInProgress", "9.0.0.0", "");
    WriteSettingString("Downloads", "QuillabyVersion", "", "");
    DownloadTimerIntervals() = {20, 100};
    test::ModalScript script;
    script.Then(Answer(QMessageBox::No));
    CreateMenu();
    ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }, 15000)) << c.name;
    EXPECT_EQ(Setting("QuillabyVersion"), "9.0.0.0") << c.name;
    EXPECT_EQ(test::ReadBytes(UpgradePackageFileName()), published_) << c.name;
  }
}

TEST_F(MainMenuDownloadTest, AFailedDownloadIsShownAndKeptForTheNextTick) {
  Publish(published_, "9.0.0.0");
  test::ModalScript script;
  script.Then(test::PressOk);
  QPointer<TMainMenuForm> form = CreateMenu();
  form->AvailableVersion = "8.0.0.0";  // no longer offered
  form->AvailableSize = 3000;
  PostMessage(form->Handle(), WM_STARTDOWNLOAD);
  ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }, 5000));
  EXPECT_EQ(script.Seen()[0].title, "Download failed");
  EXPECT_NE(script.Seen()[0].text.find("8.0.0.0"), std::string::npos);
  EXPECT_EQ(form->DownloadThread, nullptr);
  EXPECT_EQ(Setting("QuillabyInProgress"), "8.0.0.0");
}

}  // namespace
}  // namespace qb
