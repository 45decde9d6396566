#include "support/live_server_fixture.h"

#include "core/scrambler.h"
#include "core/settings_file.h"

namespace qb::test {

void LiveServerTest::SetUp() {
  ASSERT_TRUE(dataDir_.isValid() && configDir_.isValid());
  oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", configDir_.path().toUtf8());
  DataServerOptions options;
  options.dataDir = DataDir();
  options.port = 0;
  options.passwordIterations = 1000;
  server_ = std::make_unique<DataServer>(options);
  server_->Services().CreateService(kLiveService, "Alpha Care");
  server_->Users().SetPassword(kLiveUser, kLivePassword);
  server_->Users().SetServices(kLiveUser, {kLiveService});
  server_->Start();
  WriteSettingString("Server", "Port", std::to_string(server_->Port()), "1024");
  gateway_ = std::make_unique<TVyDataModuleIndy>();
}

void LiveServerTest::TearDown() {
  gateway_.reset();
  server_.reset();
  if (oldConfigHome_.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldConfigHome_);
  }
}

int32_t LiveServerTest::GetSessionID(const std::string& user, const std::string& password) {
  return gateway_->GetSessionID(user, ScrambleText(password, DefaultScramblerKey()), "1.0.0.0",
                                "PC1");
}

void LiveServerTest::LogOn() {
  const int32_t session = GetSessionID();
  ASSERT_GT(session, 0);
  gateway_->SetSessionID(session);
  gateway_->SelectService(kLiveService);
}

int32_t LiveServerTest::ExecuteSQL(const std::string& sql) {
  return gateway_->ExecuteSQL(sql);
}

}  // namespace qb::test
