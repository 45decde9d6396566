#pragma once
// What a handler knows about the call it serves: the header, the logged-on
// user and, on demand, the service database the header names.

#include <memory>
#include <string>

#include "dataserver/service_database.h"
#include "platform/soap/soap_header.h"

namespace qb {

class DataServer;

class CallContext {
 public:
  CallContext(DataServer& server, const soap::Header& header) : server_(server), header_(header) {}

  DataServer& Server() { return server_; }
  const soap::Header& Header() const { return header_; }
  // The user of the header's session; ESessionEnded when it is not valid.
  const std::string& User();
  // The header's service, which the user must be allowed to open.
  std::string DataId();
  ServiceDatabase& Service();

 private:
  DataServer& server_;
  const soap::Header& header_;
  std::string user_;
  std::unique_ptr<ServiceDatabase> service_;
};

}  // namespace qb
