#include "platform/soap/soap_header.h"

namespace qb::soap {

Header HeaderFor(const OperationInfo& op, const HeaderValues& values) {
  Header h;
  if (op.header == HeaderUse::None || op.owner->header == HeaderKind::None) {
    return h;
  }
  h.kind = op.owner->header;
  if (op.header != HeaderUse::SessionOnly) {
    h.DataID = values.DataID;
  }
  h.SessionID = values.SessionID;
  return h;
}

const char* HeaderElementName(HeaderKind kind) {
  switch (kind) {
    case HeaderKind::Requestor:
      return "RequestorHeader";
    case HeaderKind::Service:
    case HeaderKind::ServiceSigned:
      return "ServiceHeader";
    case HeaderKind::None:
      break;
  }
  return "";
}

}  // namespace qb::soap
