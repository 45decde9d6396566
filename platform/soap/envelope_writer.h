#pragma once
// Writes SOAP 1.1 rpc/encoded envelopes in UTF-8: requests (client side),
// replies and faults (server side). Structs go as multi-reference values
// after the operation element; arrays as SOAP-encoded arrays.

#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/soap_header.h"
#include "platform/soap/soap_schema.h"
#include "platform/soap/soap_value.h"

namespace qb::soap {

// One argument per parameter of the operation, in contract order.
std::string WriteRequest(const OperationInfo& op, const Header& header,
                         const std::vector<Value>& args);

// The result (nullptr for a procedure) and the values of the operation's var
// parameters, in contract order.
std::string WriteReply(const OperationInfo& op, const Value* result,
                       const std::vector<Value>& vars);

std::string WriteFault(std::string_view faultString,
                       std::string_view faultCode = "SOAP-ENV:Server");

}  // namespace qb::soap
