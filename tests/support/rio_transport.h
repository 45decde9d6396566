#pragma once
// The client's own transport outside the gateway: one libcurl handle (kept
// alive between calls, as the gateway's components are) posting to
// /soap/<Interface> on a loopback port.

#include <string>

#include "platform/soap/transport.h"
#include "server/http_rio.h"

namespace qb::test {

class RioTransport : public soap::Transport {
 public:
  explicit RioTransport(int port) : base_("http://127.0.0.1:" + std::to_string(port) + "/soap/") {}

  std::string Send(const soap::HttpCall& call) override {
    rio_.SetURL(base_ + call.target->name);
    return rio_.Execute(call.operation, call.soapAction, call.body);
  }

 private:
  std::string base_;
  THTTPRIOEnhIndy rio_;
};

}  // namespace qb::test
