#pragma once
// A test with a live server (one service "TESTA" and the user "anna") and a
// gateway pointed at it, made afresh for each test. Its gate lets every call
// through unless the test holds some.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/call_gate.h"
#include "support/live_server.h"

namespace qb::test {

class LiveServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  int32_t GetSessionID(const std::string& user = kLiveUser,
                       const std::string& password = kLivePassword) {
    return live_->GetSessionID(user, password);
  }
  void LogOn() { live_->LogOn(); }
  // One statement through the gateway; rows affected.
  int32_t ExecuteSQL(const std::string& sql);

  TVyDataModuleIndy& Gateway() { return live_->Gateway(); }
  DataServer& Server() { return live_->Server(); }
  std::string DataDir() const { return live_->DataDir(); }
  CallGate& Gate() { return gate_; }

 private:
  CallGate gate_;
  std::unique_ptr<LiveServer> live_;
};

}  // namespace qb::test
