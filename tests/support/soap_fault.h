#pragma once
// What a call to the server answers with a SOAP fault.

#include <functional>
#include <string>

#include "platform/soap/soap_errors.h"

namespace qb::test {

// The fault's message, or "(no fault)" when the call succeeds.
inline std::string FaultOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const soap::ESOAPFault& e) {
    return e.what();
  }
  return "(no fault)";
}

}  // namespace qb::test
