#include "shell_fixture.h"

#include <QTcpServer>

#include "core/settings_file.h"
#include "dataserver/service_database.h"
#include "platform/rtl/exception.h"

namespace qb::test {

ShellFixture::ShellFixture()
    : tmpDir_("TMPDIR", tempDir_.path().toUtf8()),
      live_([](DataServer& server) {
        server.Services().CreateService("TESTA", "Alpha Care");
        server.Services().CreateService("TESTB", "Beta Care");
        server.Services().CreateService("TESTC", "Gamma Care");
        server.Services().Open("TESTA")->Execute("UPDATE [User Details] SET State = 2");
        server.Services().Open("TESTB")->Execute("UPDATE [User Details] SET State = 1");
        server.Users().SetPassword(kUser, kPassword);
        server.Users().SetServices(kUser, {"TESTB", "TESTA"});
      }),
      gateway_(std::make_unique<TestGateway>()) {}

void TestGateway::GetServices(TShortStringList& strings) {
  ++servicesFetched;
  if (failServices)
    throw Exception("The service list cannot be read.");
  TVyDataModuleIndy::GetServices(strings);
}

void ShellFixture::UseDeadPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  WriteSettingString("Server", "Port", std::to_string(port), "1024");
  Gateway().LoadConnectionSettings();
}

TMainForm& ShellFixture::ShowForm() {
  form_ = std::make_unique<TMainForm>(Gateway(), [this](TMainForm&) {
    auto menu = std::make_unique<TestMainMenu>();
    menu_ = menu.get();
    return menu;
  });
  form_->show();
  return *form_;
}

void ShellFixture::Execute(const std::string& dataId, const std::string& sql) {
  Server().Services().Open(dataId)->Execute(sql);
}

void ShellFixture::LockOut(const std::string& context, const std::string& action,
                           const std::string& dataId) {
  Execute(dataId, "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('" +
                      std::string(kUser) + "', '" + context + "', '" + action + "')");
}

}  // namespace qb::test
