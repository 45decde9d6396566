#pragma once
// A real data server on a loopback port with a temporary data folder (one
// service "TESTA" and the user "anna"), and a gateway pointed at it with its
// own settings folder.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "dataserver/data_server.h"
#include "server/vy_data_module_indy.h"

namespace qb::test {

inline constexpr const char* kLiveUser = "anna";
inline constexpr const char* kLivePassword = "s3cret pass";
inline constexpr const char* kLiveService = "TESTA";

class LiveServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The logon as the client sends it (password scrambled); 0 when the user
  // is already logged on.
  int32_t GetSessionID(const std::string& user = kLiveUser,
                       const std::string& password = kLivePassword);
  // Logs on and selects the service, as the logon dialog does.
  void LogOn();
  // One statement through the gateway; rows affected.
  int32_t ExecuteSQL(const std::string& sql);

  TVyDataModuleIndy& Gateway() { return *gateway_; }
  DataServer& Server() { return *server_; }
  std::string DataDir() const { return dataDir_.path().toStdString(); }

 private:
  QTemporaryDir dataDir_;
  QTemporaryDir configDir_;
  QByteArray oldConfigHome_;
  std::unique_ptr<DataServer> server_;
  std::unique_ptr<TVyDataModuleIndy> gateway_;
};

}  // namespace qb::test
