#pragma once
// The data server's HTTP front: the HTTP library parses requests and writes
// answers, while the connections are ours. It serves a listening socket it
// is given, each connection on a pool thread, plain or TLS, kept alive for
// a number of requests while it is not idle too long, each request to
// arrive whole within its time and size, and connections that cannot get a
// thread soon answered "busy" (see ConnectionPool).

#include <httplib.h>
#include <atomic>
#include <chrono>
#include <memory>

#include "dataserver/connection_limits.h"
#include "dataserver/connection_pool.h"
#include "dataserver/tls_server_context.h"

namespace qb {

class ConnectionStream;

class SoapHttpServer : public httplib::Server {
 public:
  // Serves the bound, listening socket (closed when this is destroyed), with
  // TLS when a context is given.
  SoapHttpServer(int listeningFd, ConnectionLimits limits, std::unique_ptr<TlsServerContext> tls);
  ~SoapHttpServer() override;

  // Accepts and serves until StopListening; run it on a thread of its own.
  void Serve();
  // Stops accepting; open connections end at their next wait.
  void StopListening();

  // From a request handler: the connection closes after this answer, and
  // first reads and drops what the client still sends (a request refused
  // before it was read whole).
  static void CloseAfterThisRequest();

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool Stopping() const { return svr_sock_ == INVALID_SOCKET; }
  bool WaitForRequest(ConnectionStream& stream, std::chrono::milliseconds idleLimit);

  int listeningFd_;
  const ConnectionLimits limits_;
  const std::unique_ptr<TlsServerContext> tls_;
  std::atomic<ConnectionPool*> pool_{nullptr};
};

}  // namespace qb
