#pragma once
// Errors of SOAP calls: a fault the peer sent, and a message that cannot be
// read as the operation's reply or request.

#include <string>

#include "platform/rtl/exception.h"

namespace qb::soap {

// A SOAP fault: the message is the fault string, shown to the user as is.
class ESOAPFault : public Exception {
 public:
  ESOAPFault(std::string faultString, std::string faultCode, std::string detail = {})
      : Exception(std::move(faultString)),
        faultCode_(std::move(faultCode)),
        detail_(std::move(detail)) {}
  const std::string& FaultCode() const noexcept { return faultCode_; }
  const std::string& Detail() const noexcept { return detail_; }

 private:
  std::string faultCode_;
  std::string detail_;
};

// A message that is not XML, not a SOAP envelope, or does not carry what the
// operation declares.
class ESOAPError : public Exception {
  using Exception::Exception;
};

}  // namespace qb::soap
