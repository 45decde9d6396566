#pragma once
// A gateway pointed at a scripted SOAP responder on loopback, with its own
// settings folder. The responder reads each request with the server half of
// the SOAP layer, records it and answers with the test's handler.

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/soap/envelope_reader.h"
#include "platform/soap/envelope_writer.h"
#include "server/vy_data_module_indy.h"
#include "support/scoped_env.h"
#include "support/scripted_server.h"

namespace qb::test {

struct SoapCall {
  std::string path;        // "/soap/IVyDataServer"
  std::string soapAction;  // as sent, quotes included
  std::string operation;
  soap::Header header;
  std::string body;
};

class GatewayFixture {
 public:
  // The handler answers a parsed request with a whole reply envelope.
  using Handler = std::function<std::string(const SoapCall& call, const soap::Request& request)>;

  explicit GatewayFixture(Handler handler);

  TVyDataModuleIndy& Gateway() { return *gateway_; }
  int Port() const { return server_->Port(); }
  std::vector<SoapCall> Calls() const;
  void ClearCalls();
  // Logs on as far as the gateway is concerned: a session and a service.
  void LogOn(int32_t sessionID = 501, const std::string& dataID = "DEMOA");
  std::string SettingsFile() const;
  void SetHandler(Handler handler);

 private:
  QTemporaryDir configDir_;
  ScopedEnv configHome_;
  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<SoapCall> calls_;
  std::unique_ptr<ScriptedServer> server_;
  std::unique_ptr<TVyDataModuleIndy> gateway_;
};

// A recordset payload, packed as the server packs it, of one row whose Name
// field holds the text.
std::string NamePayload(const std::string& text);

}  // namespace qb::test
