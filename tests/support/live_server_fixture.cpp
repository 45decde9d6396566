/*
 * Starts a fresh live server behind the gate for each test, and releases the gate before
 * destroying the server.
 */
#include "support/live_server_fixture.h"

namespace qb::test {

void LiveServerTest::SetUp() {
  live_ = std::make_unique<LiveServer>(AddLiveServiceAndUser, gate_.Hook());
}

void LiveServerTest::TearDown() {
  gate_.Release();
  live_.reset();
}

int32_t LiveServerTest::ExecuteSQL(const std::string& sql) {
  return Gateway().ExecuteSQL(sql);
}

}  // namespace qb::test
