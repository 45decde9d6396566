/*
 * Starts a data server in temporary folders, then a gateway that finds it through the settings.
 * The constructor's order matters: the settings folder is redirected first, the server is prepared
 * and started, and its port is written before the gateway is made. LogOn then takes a session
 * number from GetSessionID and hands it to that gateway.
 */
#include "support/live_server.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/scrambler.h"
#include "core/settings_file.h"

namespace qb::test {

void AddLiveServiceAndUser(DataServer& server) {
  server.Services().CreateService(kLiveService, "Alpha Care");
  server.Users().SetPassword(kLiveUser, kLivePassword);
  server.Users().SetServices(kLiveUser, {kLiveService});
}

LiveServer::LiveServer(const std::function<void(DataServer&)>& prepare,
                       std::function<void(const soap::Request&)> beforeCall,
                       std::function<void(const soap::Request&)> afterCall)
    : configHome_("XDG_CONFIG_HOME", configDir_.path().toUtf8()) {
  if (!dataDir_.isValid() || !configDir_.isValid()) {
    throw std::runtime_error("live server: no temporary folder");
  }
  DataServerOptions options;
  options.dataDir = DataDir();
  // Port 0 lets the system pick a free port, known only after Start().
  options.port = 0;
  options.passwordIterations = 1000;
  // Tests send queued invoices when they choose to (InvoiceSending().RunPass()).
  options.invoiceSendInterval = {};
  options.beforeCall = std::move(beforeCall);
  options.afterCall = std::move(afterCall);
  server_ = std::make_unique<DataServer>(options);
  prepare(*server_);
  server_->Start();
  WriteSettingString("Server", "Port", std::to_string(server_->Port()), "1024");
  gateway_ = std::make_unique<TVyDataModuleIndy>();
}

LiveServer::~LiveServer() {
  gateway_.reset();
  server_.reset();
}

int32_t LiveServer::GetSessionID(const std::string& user, const std::string& password) {
  return gateway_->GetSessionID(user, ScrambleText(password, DefaultScramblerKey()), "1.0.0.0",
                                "PC1");
}

void LiveServer::LogOn() {
  const int32_t session = GetSessionID();
  // A failed ASSERT only returns from LogOn, so the gateway gets no session but the calling test
  // runs on.
  ASSERT_GT(session, 0);
  gateway_->SetSessionID(session);
  gateway_->SelectService(kLiveService);
}

}  // namespace qb::test
