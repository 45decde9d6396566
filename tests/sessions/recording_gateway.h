#pragma once
// A gateway whose calls pass through a recorder to the live server, so a
// test can count what a window sent.

#include <string>
#include <vector>

#include "dataserver/data_server.h"
#include "server/gateway_fixture.h"
#include "support/live_server.h"

namespace qb::test {

class RecordingGateway {
 public:
  RecordingGateway(DataServer& server, int32_t sessionID)
      : fixture_([&server](const SoapCall& call, const soap::Request&) {
          return server.Handle(call.path.substr(std::string("/soap/").size()), call.body).body;
        }) {
    fixture_.LogOn(sessionID, kLiveService);
  }

  TVyDataModule& Gateway() { return fixture_.Gateway(); }
  int Count(const std::string& operation) const {
    return static_cast<int>(Bodies(operation).size());
  }
  // The request bodies of the operation's calls, in order.
  std::vector<std::string> Bodies(const std::string& operation) const {
    std::vector<std::string> bodies;
    for (const SoapCall& call : fixture_.Calls()) {
      if (call.operation == operation) {
        bodies.push_back(call.body);
      }
    }
    return bodies;
  }
  void Clear() { fixture_.ClearCalls(); }

 private:
  GatewayFixture fixture_;
};

}  // namespace qb::test
