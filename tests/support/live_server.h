#pragma once
// A real data server on a loopback port with a temporary data folder, and a
// gateway pointed at it with its own settings folder.

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "dataserver/data_server.h"
#include "server/vy_data_module_indy.h"
#include "support/scoped_env.h"

namespace qb::test {

inline constexpr const char* kLiveUser = "anna";
inline constexpr const char* kLivePassword = "s3cret pass";
inline constexpr const char* kLiveService = "TESTA";

// One service, kLiveService, and kLiveUser allowed into it.
void AddLiveServiceAndUser(DataServer& server);

class LiveServer {
 public:
  // prepare sets up services, users and data before the server listens.
  // beforeCall and afterCall, when set, run before and after each operation
  // (DataServerOptions).
  explicit LiveServer(const std::function<void(DataServer&)>& prepare = AddLiveServiceAndUser,
                      std::function<void(const soap::Request&)> beforeCall = {},
                      std::function<void(const soap::Request&)> afterCall = {});
  ~LiveServer();

  // The logon as the client sends it (password scrambled); 0 when the user
  // is already logged on.
  int32_t GetSessionID(const std::string& user = kLiveUser,
                       const std::string& password = kLivePassword);
  // Logs on and selects the service, as the logon dialog does.
  void LogOn();

  TVyDataModuleIndy& Gateway() { return *gateway_; }
  DataServer& Server() { return *server_; }
  std::string DataDir() const { return dataDir_.path().toStdString(); }

 private:
  QTemporaryDir dataDir_;
  QTemporaryDir configDir_;
  ScopedEnv configHome_;
  std::unique_ptr<DataServer> server_;
  std::unique_ptr<TVyDataModuleIndy> gateway_;
};

}  // namespace qb::test
