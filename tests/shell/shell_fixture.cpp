#include "shell_fixture.h"

#include <QTcpServer>

#include "core/settings_file.h"
#include "dataserver/service_database.h"

namespace qb::test {

namespace {

void RestoreEnv(const char* name, const QByteArray& old) {
  if (old.isEmpty())
    qunsetenv(name);
  else
    qputenv(name, old);
}

}  // namespace

ShellFixture::ShellFixture() {
  oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
  oldTmpDir_ = qgetenv("TMPDIR");
  qputenv("XDG_CONFIG_HOME", configDir_.path().toUtf8());
  qputenv("TMPDIR", tempDir_.path().toUtf8());

  DataServerOptions options;
  options.dataDir = dataDir_.path().toStdString();
  options.port = 0;
  options.passwordIterations = 1000;
  server_ = std::make_unique<DataServer>(options);
  server_->Services().CreateService("TESTA", "Alpha Care");
  server_->Services().CreateService("TESTB", "Beta Care");
  server_->Services().CreateService("TESTC", "Gamma Care");
  Execute("TESTA", "UPDATE [User Details] SET State = 2");
  Execute("TESTB", "UPDATE [User Details] SET State = 1");
  server_->Users().SetPassword(kUser, kPassword);
  server_->Users().SetServices(kUser, {"TESTB", "TESTA"});
  server_->Start();
  WriteSettingString("Server", "Port", std::to_string(server_->Port()), "1024");
  gateway_ = std::make_unique<TVyDataModuleIndy>();
}

ShellFixture::~ShellFixture() {
  form_.reset();
  gateway_.reset();
  server_->Stop();
  server_.reset();
  RestoreEnv("XDG_CONFIG_HOME", oldConfigHome_);
  RestoreEnv("TMPDIR", oldTmpDir_);
}

void ShellFixture::UseDeadPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  WriteSettingString("Server", "Port", std::to_string(port), "1024");
  gateway_->LoadConnectionSettings();
}

TMainForm& ShellFixture::ShowForm() {
  form_ = std::make_unique<TMainForm>(*gateway_, [this](TMainForm&) {
    auto menu = std::make_unique<TestMainMenu>();
    menu_ = menu.get();
    return menu;
  });
  form_->show();
  return *form_;
}

void ShellFixture::Execute(const std::string& dataId, const std::string& sql) {
  server_->Services().Open(dataId)->Execute(sql);
}

void ShellFixture::LockOut(const std::string& context, const std::string& action,
                           const std::string& dataId) {
  Execute(dataId, "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('" +
                      std::string(kUser) + "', '" + context + "', '" + action + "')");
}

}  // namespace qb::test
