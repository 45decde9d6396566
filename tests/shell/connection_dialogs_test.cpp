/*
 * Drives the connection and proxy dialogs as a user would and checks what reaches the settings
 * file and the gateway. Most tests queue a WhenModal callback that fills in and closes the dialog,
 * then call the edit function that opens it. They then look at the return value, the raw settings
 * text or the gateway's reloaded state. The fixture points the settings at a temporary directory,
 * so each test starts from defaults.
 */
#include "shell/connection_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "core/settings_file.h"
#include "server/vy_data_module_indy.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/widget_test_helpers.h"
#include "support/scoped_env.h"

namespace qb {
namespace {

// A gateway over its own, empty settings file.
class ConnectionDialogsTest : public ::testing::Test {
 protected:
  // The members are already initialized when this body runs, so the gateway loads from the
  // temporary directory and not from the user's own settings.
  ConnectionDialogsTest() {
    gateway_ = std::make_unique<TVyDataModuleIndy>();
    gateway_->LoadConnectionSettings();
  }

  static std::string SettingsText() {
    std::ifstream in(SettingsFileName());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void SetText(QWidget* dlg, int id, const QString& text) {
    GetDlgItem<QLineEdit>(dlg, id)->setText(text);
  }
  static void Click(QWidget* dlg, int id) { GetDlgItem<QPushButton>(dlg, id)->click(); }

  // Declaration order matters: configHome_ needs the path of dir_, and destruction runs in
  // reverse, so the gateway goes first and the directory is removed last.
  QTemporaryDir dir_;
  test::ScopedEnv configHome_{"XDG_CONFIG_HOME", dir_.path().toUtf8()};
  std::unique_ptr<TVyDataModuleIndy> gateway_;
};

TEST_F(ConnectionDialogsTest, HttpsShowsPort443AndHttpRestoresTheStoredPort) {
  TConnectionParams params{"server.lan", 2000, false};
  TConnectionPropsDlg dlg(nullptr, params);
  auto* prefix = GetDlgItem<QComboBox>(&dlg, 107);
  auto* port = GetDlgItem<QLineEdit>(&dlg, 104);
  EXPECT_EQ(port->text(), "2000");
  prefix->setCurrentText("https://");
  EXPECT_EQ(port->text(), "443");
  EXPECT_FALSE(port->isEnabled());
  prefix->setCurrentText("http://");
  EXPECT_EQ(port->text(), "2000");
  EXPECT_TRUE(port->isEnabled());
}

TEST_F(ConnectionDialogsTest, SavesOnlyWhatDiffersFromTheDefaults) {
  // Queued before the edit call, because that call does not return until the dialog is closed.
  // Button 105 accepts the dialog.
  WhenModal<TConnectionPropsDlg>([](TConnectionPropsDlg* dlg) {
    SetText(dlg, 102, "data.example.net");
    GetDlgItem<QComboBox>(dlg, 107)->setCurrentText("https://");
    Click(dlg, 105);
  });
  ASSERT_TRUE(EditConnectionProperties(nullptr, nullptr, *gateway_));
  EXPECT_EQ(ReadSettingString("Server", "Port", ""), "443");
  EXPECT_EQ(ReadSettingString("Server", "SSL", ""), "1");
  EXPECT_TRUE(gateway_->Connection().SSL) << "the gateway reloads at once";
  // Port 443 is implied by https, so the address carries no port.
  EXPECT_EQ(gateway_->EndpointAddress("IBackup"), "https://data.example.net/soap/IBackup");

  // Going back to the default host, scheme and port must remove the keys written above, not store
  // the default values.
  WhenModal<TConnectionPropsDlg>([](TConnectionPropsDlg* dlg) {
    SetText(dlg, 102, "127.0.0.1");
    GetDlgItem<QComboBox>(dlg, 107)->setCurrentText("http://");
    SetText(dlg, 104, "1024");
    Click(dlg, 105);
  });
  ASSERT_TRUE(EditConnectionProperties(nullptr, nullptr, *gateway_));
  const std::string text = SettingsText();
  for (const char* key : {"HostName=", "Port=", "SSL="}) {
    EXPECT_EQ(text.find(key), std::string::npos) << key << " in " << text;
  }
}

TEST_F(ConnectionDialogsTest, PortKeepsItsLow16BitsAndCancelChangesNothing) {
  WhenModal<TConnectionPropsDlg>([](TConnectionPropsDlg* dlg) {
    // 70000 - 65536 = 4464, the port expected below.
    SetText(dlg, 104, "70000");
    Click(dlg, 105);
  });
  ASSERT_TRUE(EditConnectionProperties(nullptr, nullptr, *gateway_));
  EXPECT_EQ(gateway_->Connection().Port, 4464);

  WhenModal<TConnectionPropsDlg>([](TConnectionPropsDlg* dlg) {
    // Button 2 cancels, so this host must not reach the settings file.
    SetText(dlg, 102, "elsewhere");
    Click(dlg, 2);
  });
  EXPECT_FALSE(EditConnectionProperties(nullptr, nullptr, *gateway_));
  EXPECT_EQ(ReadSettingString("Server", "HostName", "127.0.0.1"), "127.0.0.1");
}

TEST_F(ConnectionDialogsTest, HttpsOutsideTheHostedDomainIsRefusedAndNothingSaved) {
  // Written after the fixture loaded the gateway and without a reload here, so the check has to
  // pick up the domain by itself. It compares host endings: own-server.lan is refused,
  // svc.hosted.example is accepted.
  WriteSettingString("Server", "HostedSSLDomain", ".hosted.example", "");
  WhenModal<TConnectionPropsDlg>([](TConnectionPropsDlg* dlg) {
    SetText(dlg, 102, "own-server.lan");
    GetDlgItem<QComboBox>(dlg, 107)->setCurrentText("https://");
    Click(dlg, 105);
  });
  std::string shown;
  // The refusal opens a second modal window while the edit call is still running, so its handler
  // must be queued beforehand too.
  WhenModal<QMessageBox>([&shown](QMessageBox* box) {
    shown = (box->windowTitle() + "|" + box->text()).toStdString();
    box->accept();
  });
  EXPECT_FALSE(EditConnectionProperties(nullptr, nullptr, *gateway_));
  // Searching with rfind from position 0 tests for a prefix, which leaves the rest of the message
  // free to change.
  EXPECT_EQ(shown.rfind("SSL Not Available for Host|https:// is only supported", 0), 0u) << shown;
  EXPECT_EQ(SettingsText().find("own-server"), std::string::npos);

  WhenModal<TConnectionPropsDlg>([](TConnectionPropsDlg* dlg) {
    SetText(dlg, 102, "svc.hosted.example");
    GetDlgItem<QComboBox>(dlg, 107)->setCurrentText("https://");
    Click(dlg, 105);
  });
  EXPECT_TRUE(EditConnectionProperties(nullptr, nullptr, *gateway_));
}

TEST_F(ConnectionDialogsTest, ProxySettingsKeepThePasswordProtected) {
  WhenModal<TProxyPropsDlg>([](TProxyPropsDlg* dlg) {
    SetText(dlg, 102, "proxy.lan");
    SetText(dlg, 104, "3128");
    SetText(dlg, 108, "puser");
    SetText(dlg, 110, "proxy secret");
    EXPECT_EQ(GetDlgItem<QLineEdit>(dlg, 110)->echoMode(), QLineEdit::Password);
    Click(dlg, 105);
  });
  std::string caption;
  WhenModal<QMessageBox>([&caption](QMessageBox* box) {
    caption = box->windowTitle().toStdString();
    box->accept();
  });
  ASSERT_TRUE(EditProxySettings(nullptr, *gateway_));
  EXPECT_EQ(caption, "Program Restart Needed");
  const std::string text = SettingsText();
  EXPECT_EQ(text.find("proxy secret"), std::string::npos) << text;
  EXPECT_NE(text.find("ProxyPasswordProtected="), std::string::npos);

  // A fresh gateway reading the same file stands in for the restarted program. It must recover the
  // plain password from the protected form.
  TVyDataModuleIndy restarted;
  restarted.LoadConnectionSettings();
  EXPECT_EQ(restarted.Connection().ProxyAddr, "proxy.lan");
  EXPECT_EQ(restarted.Connection().ProxyPort, 3128);
  EXPECT_EQ(restarted.Connection().ProxyPassword, "proxy secret");

  WhenModal<TProxyPropsDlg>([](TProxyPropsDlg* dlg) {
    SetText(dlg, 102, "");
    SetText(dlg, 104, "8080");
    SetText(dlg, 108, "");
    SetText(dlg, 110, "");
    Click(dlg, 105);
  });
  WhenModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
  ASSERT_TRUE(EditProxySettings(nullptr, *gateway_));
  // The bare word also matches ProxyPasswordProtected, so clearing the fields must drop the stored
  // password along with the address, port and user.
  EXPECT_EQ(SettingsText().find("Proxy"), std::string::npos) << SettingsText();
}

}  // namespace
}  // namespace qb
