#pragma once
// Reads SOAP 1.1 rpc/encoded envelopes: replies and faults (client side) and
// requests (server side). Values are read as the operation declares them;
// references (href/id) are resolved wherever they appear.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/soap_header.h"
#include "platform/soap/soap_schema.h"
#include "platform/soap/soap_value.h"

namespace qb::soap {

struct Reply {
  Value result;             // untyped (type nullptr) for a procedure
  std::vector<Value> vars;  // the var parameters, in contract order
};

// Raises ESOAPFault for a fault, ESOAPError naming the operation for a reply
// that is not XML, not an envelope, lacks a part or holds a wrong value.
Reply ReadReply(std::string_view xml, const OperationInfo& op);

// A request as it arrived: which operation of which namespace, the header,
// and the parameters, read once the operation is known.
class Request {
 public:
  Request(Request&&) noexcept;
  Request& operator=(Request&&) noexcept;
  ~Request();

  const std::string& Namespace() const { return ns_; }
  const std::string& Operation() const { return operation_; }
  const Header& GetHeader() const { return header_; }

  // One value per parameter of op, in contract order; ESOAPError when a
  // parameter is missing or holds a wrong value.
  std::vector<Value> Arguments(const OperationInfo& op) const;

 private:
  friend Request ReadRequest(std::string_view xml);
  struct Document;
  Request();

  std::unique_ptr<Document> doc_;
  std::string ns_;
  std::string operation_;
  Header header_;
};

// ESOAPError when the text is not a SOAP request envelope.
Request ReadRequest(std::string_view xml);

}  // namespace qb::soap
