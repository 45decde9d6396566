#pragma once
// What a SOAP call needs from the network: post one request to an
// interface's endpoint and hand back the reply body.

#include <string>

#include "platform/soap/soap_schema.h"

namespace qb::soap {

struct HttpCall {
  const InterfaceInfo* target = nullptr;  // the endpoint's last path segment is target->name
  std::string operation;
  std::string soapAction;  // "<namespace>#<operation>", sent in double quotes as SOAPAction
  std::string body;        // the request envelope, UTF-8, sent as "text/xml"
};

class Transport {
 public:
  virtual ~Transport() = default;
  // The reply body, also when the server answers a fault with an HTTP error
  // status; raises its own exception for a failure that carries no envelope.
  virtual std::string Send(const HttpCall& call) = 0;
};

}  // namespace qb::soap
