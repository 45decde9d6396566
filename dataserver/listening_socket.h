#pragma once
// The data server's listening socket: bound with SO_REUSEADDR only (never
// SO_REUSEPORT, so a second server on a port in use fails instead of sharing
// its connections) and listening with the system's full backlog.

#include <string>

namespace qb {

struct ListeningSocket {
  int fd = -1;
  int port = 0;  // the port bound, also when 0 asked for any free one
};

// Throws EDataServerError: "Cannot listen on ADDRESS: port N is already in
// use", or the system's reason.
ListeningSocket OpenListeningSocket(const std::string& address, int port);

}  // namespace qb
