/*
 * Serves HTTP, with or without TLS, on a socket that already listens, running its own loop for
 * each connection. An accepted connection goes through process_and_close_socket: handshake, then
 * wait for a request and answer it, until a limit, a failure, a stop or a yield ends it.
 * Connections taken while the pool turns callers away get one request and shorter waits.
 */
#include "dataserver/soap_http_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dataserver/connection_stream.h"

namespace qb {

namespace {

using Clock = std::chrono::steady_clock;

// How often an idle connection looks whether it should give way.
constexpr std::chrono::milliseconds kIdleSlice{100};
// A connection that is only told the server is busy gets this long to send
// its request.
constexpr std::chrono::milliseconds kTurnAwayPatience{1000};

// Set by CloseAfterThisRequest on the thread that handles the request; cleared before each
// request, so that one request's wish doesn't end a later one's connection.
thread_local bool tlCloseAfterRequest = false;

void PrepareAccepted(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

}  // namespace

SoapHttpServer::SoapHttpServer(int listeningFd, ConnectionLimits limits,
                               std::unique_ptr<TlsServerContext> tls)
    : listeningFd_(listeningFd), limits_(limits), tls_(std::move(tls)) {
  svr_sock_ = listeningFd;
  // The library calls this when it starts to listen and owns the pool it gets; pool_ is only a
  // borrowed pointer for WaitForRequest.
  new_task_queue = [this] {
    auto* pool = new ConnectionPool(limits_.threads, limits_.queueWaitLimit);
    pool_ = pool;
    return pool;
  };
  set_payload_max_length(limits_.maxBodyBytes);
  set_keep_alive_max_count(limits_.requestsPerConnection);
  set_keep_alive_timeout(
      std::chrono::duration_cast<std::chrono::seconds>(limits_.keepAliveIdle).count());
}

SoapHttpServer::~SoapHttpServer() {
  if (listeningFd_ >= 0) {
    close(listeningFd_);
  }
}

void SoapHttpServer::Serve() {
  if (!listen_after_bind()) {
    // The library gave up on the socket after a failed accept and closed it.
    listeningFd_ = -1;
  }
}

void SoapHttpServer::StopListening() {
  // The exchange lets only the first call through. shutdown wakes the blocked accept, while
  // closing is left to the destructor, so the descriptor number can't be reused meanwhile.
  if (svr_sock_.exchange(INVALID_SOCKET) != INVALID_SOCKET) {
    ::shutdown(listeningFd_, SHUT_RDWR);
  }
}

void SoapHttpServer::CloseAfterThisRequest() {
  tlCloseAfterRequest = true;
}

bool SoapHttpServer::WaitForRequest(ConnectionStream& stream, std::chrono::milliseconds idleLimit) {
  const auto end = Clock::now() + idleLimit;
  ConnectionPool* pool = pool_;
  for (;;) {
    if (Stopping()) {
      return false;
    }
    const auto now = Clock::now();
    if (now >= end) {
      return false;
    }
    // Waits in slices: an idle limit of 250 ms gives waits of about 100, 100 and 50 ms, with stop
    // and yield checked in between.
    if (stream.WaitReadable(std::min(end, now + kIdleSlice))) {
      return true;
    }
    // Comes after the wait, so a connection whose request has arrived is not given up for a yield.
    if (pool != nullptr && !ConnectionPool::TurningAway() && pool->ClaimYield()) {
      return false;
    }
  }
}

bool SoapHttpServer::process_and_close_socket(socket_t sock) {
  PrepareAccepted(sock);
  const bool turningAway = ConnectionPool::TurningAway();
  SSL* session = tls_ ? tls_->NewSession(sock) : nullptr;
  if (tls_ && session == nullptr) {
    // No stream exists yet to take over the socket, so it is closed here.
    close(sock);
    return false;
  }
  ConnectionStream stream(
      sock, session, [this] { return Stopping(); }, limits_.writeTimeout,
      limits_.maxBodyBytes + 1024 * 1024);
  const std::chrono::milliseconds patience =
      turningAway ? std::min(kTurnAwayPatience, limits_.requestTimeout) : limits_.requestTimeout;
  if (!stream.Handshake(Clock::now() + patience)) {
    return false;
  }
  const std::chrono::milliseconds idleLimit =
      turningAway ? std::min(kTurnAwayPatience, limits_.keepAliveIdle) : limits_.keepAliveIdle;
  for (size_t served = 0; served < limits_.requestsPerConnection; ++served) {
    if (!WaitForRequest(stream, idleLimit)) {
      break;
    }
    stream.BeginRequest(Clock::now() + patience);
    tlCloseAfterRequest = false;
    // Settled before answering, because process_request is told whether the connection ends. With
    // a limit of 3 requests, served == 2 is the last.
    const bool last = turningAway || served + 1 == limits_.requestsPerConnection;
    bool clientCloses = false;
    const bool answered = process_request(stream, last, clientCloses, nullptr);
    if (tlCloseAfterRequest) {
      stream.DrainBeforeClose();
    }
    if (!answered || clientCloses || last || tlCloseAfterRequest || stream.Failed()) {
      break;
    }
  }
  return true;
}

}  // namespace qb
