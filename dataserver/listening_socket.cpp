/*
 * Turns an address and port into a listening TCP socket by trying each address the resolver
 * offers, in its order, and keeping the first that both binds and listens. Failures along the way
 * are remembered rather than thrown, so the exception carries the last one, and only when no
 * candidate worked. The descriptor returned is the caller's to close.
 */
#include "dataserver/listening_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

struct AddressList {
  addrinfo* first = nullptr;
  ~AddressList() { freeaddrinfo(first); }
};

std::string CannotListen(const std::string& address, int port, int error) {
  if (error == EADDRINUSE) {
    return "Cannot listen on " + address + ": port " + std::to_string(port) + " is already in use";
  }
  return "Cannot listen on " + address + " port " + std::to_string(port) + ": " +
         std::strerror(error);
}

// Asks the kernel for the port, since a request for port 0 is only settled by the bind; answers 0
// if the kernel cannot say.
int BoundPort(int fd) {
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return 0;
  }
  if (bound.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
  }
  return ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
}

}  // namespace

ListeningSocket OpenListeningSocket(const std::string& address, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  AddressList addresses;
  const std::string service = std::to_string(port);
  // An empty address is passed as null, which together with AI_PASSIVE means the wildcard address.
  const int found = getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(),
                                &hints, &addresses.first);
  if (found != 0) {
    throw EDataServerError("Cannot listen on " + address + " port " + service + ": " +
                           gai_strerror(found));
  }
  // Reported only if the list holds no address to try.
  int error = EADDRNOTAVAIL;
  for (const addrinfo* a = addresses.first; a != nullptr; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
      return {fd, BoundPort(fd)};
    }
    // Saved before close, which may change errno.
    error = errno;
    close(fd);
  }
  throw EDataServerError(CannotListen(address, port, error));
}

}  // namespace qb
