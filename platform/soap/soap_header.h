#pragma once
// The SOAP header sent with a call: RequestorHeader or ServiceHeader in
// "urn:VySoapClasses", or none.

#include <cstdint>
#include <string>

#include "platform/soap/soap_schema.h"

namespace qb::soap {

struct Header {
  HeaderKind kind = HeaderKind::None;
  std::string DataID;
  int32_t SessionID = 0;
  std::string Signature;

  bool operator==(const Header&) const = default;
};

// What the caller holds: the selected service and the logged-on session.
struct HeaderValues {
  std::string DataID;
  int32_t SessionID = 0;
};

// The header an operation carries, filled from the caller's values by the
// operation's and its interface's rules.
Header HeaderFor(const OperationInfo& op, const HeaderValues& values);

// Element name of a header kind ("RequestorHeader", "ServiceHeader"; empty
// for none).
const char* HeaderElementName(HeaderKind kind);

}  // namespace qb::soap
