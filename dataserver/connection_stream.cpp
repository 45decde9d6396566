/*
 * Moves bytes between the HTTP library and a non-blocking socket, directly or through an OpenSSL
 * session. An operation is tried first; when it would block, WaitFor polls in the direction it
 * needs and the loop tries again until a deadline passes or the server stops. The first failure
 * sets failed_, which ends later socket reads and writes and decides how the destructor closes.
 * BeginRequest belongs before each request, since it sets the deadline and the byte count that
 * Receive checks.
 */
#include "dataserver/connection_stream.h"

#include <netdb.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qb {

namespace {

// Waits are cut into slices so that a stopping server is noticed soon.
constexpr std::chrono::milliseconds kWaitSlice{100};
// What a cut-short client may still send after its answer, and for how long.
constexpr size_t kDrainBytes = 4 * 1024 * 1024;
constexpr std::chrono::seconds kDrainTime{1};

// The numeric flags keep getnameinfo from looking up names, so no DNS server can hold up the call.
// On failure the address is empty and the port 0.
void AddressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int found = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                         : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  char host[NI_MAXHOST] = {};
  char service[NI_MAXSERV] = {};
  if (found != 0 || getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host,
                                service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    ip.clear();
    port = 0;
    return;
  }
  ip = host;
  port = std::atoi(service);
}

}  // namespace

ConnectionStream::ConnectionStream(int fd, SSL* tls, std::function<bool()> stopping,
                                   std::chrono::milliseconds writeTimeout, size_t maxRequestBytes)
    : fd_(fd),
      tls_(tls),
      stopping_(std::move(stopping)),
      writeTimeout_(writeTimeout),
      maxRequestBytes_(maxRequestBytes) {}

ConnectionStream::~ConnectionStream() {
  if (tls_ != nullptr) {
    // OpenSSL does not allow SSL_shutdown after a fatal error on the session.
    if (!failed_) {
      SSL_shutdown(tls_);
    }
    SSL_free(tls_);
    // The OpenSSL error queue belongs to the thread, so leftovers would reach the next connection
    // it serves.
    ERR_clear_error();
  }
  if (drain_ && !failed_) {
    Drain();
  }
  close(fd_);
}

// Closing a socket with unread input can send a reset, which may cost the client the answer. So
// only the sending side is shut first, and input is dropped until the client closes, 4 MiB have
// gone by, a second has passed or the server stops. The request is over, so buffer_ serves as
// scratch space.
void ConnectionStream::Drain() {
  ::shutdown(fd_, SHUT_WR);
  const auto deadline = Clock::now() + kDrainTime;
  size_t dropped = 0;
  while (dropped < kDrainBytes && WaitFor(Io::WantRead, deadline)) {
    const ssize_t n = recv(fd_, buffer_.data(), buffer_.size(), 0);
    if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
      return;
    }
    dropped += static_cast<size_t>(std::max<ssize_t>(n, 0));
  }
}

bool ConnectionStream::WaitFor(Io want, Clock::time_point deadline) const {
  pollfd p{fd_, static_cast<short>(want == Io::WantWrite ? POLLOUT : POLLIN), 0};
  for (;;) {
    if (stopping_()) {
      return false;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      return false;
    }
    const auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::min(deadline - now, Clock::duration(kWaitSlice)));
    // A remainder under a millisecond truncates to 0, with which poll would return at once and the
    // loop would spin; hence at least 1.
    const int ready = poll(&p, 1, static_cast<int>(std::max<int64_t>(slice.count(), 1)));
    // A hangup or socket error also counts as ready; the read or write that follows finds out
    // which it is.
    if (ready > 0) {
      return true;
    }
    if (ready < 0 && errno != EINTR) {
      return false;
    }
  }
}

bool ConnectionStream::Handshake(Clock::time_point deadline) {
  if (tls_ == nullptr) {
    return true;
  }
  for (;;) {
    // SSL_get_error also looks at the thread's error queue, so an old entry would make a mere "try
    // again" look like a failure.
    ERR_clear_error();
    const int done = SSL_accept(tls_);
    if (done == 1) {
      return true;
    }
    const int error = SSL_get_error(tls_, done);
    const Io want = error == SSL_ERROR_WANT_READ    ? Io::WantRead
                    : error == SSL_ERROR_WANT_WRITE ? Io::WantWrite
                                                    : Io::Failed;
    if (want == Io::Failed || !WaitFor(want, deadline)) {
      failed_ = true;
      return false;
    }
  }
}

bool ConnectionStream::WaitReadable(Clock::time_point until) {
  // Bytes in buffer_ or already decrypted inside OpenSSL no longer show on the socket, so poll
  // alone would miss them.
  if (bufferBegin_ < bufferEnd_ || (tls_ != nullptr && SSL_pending(tls_) > 0)) {
    return true;
  }
  pollfd p{fd_, POLLIN, 0};
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  // A time already past becomes 0, a poll that only looks and returns.
  return poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) > 0;
}

void ConnectionStream::BeginRequest(Clock::time_point deadline) {
  readDeadline_ = deadline;
  // The start of this request may have arrived together with the end of the last one. If 300 such
  // bytes are still in buffer_, they count towards the cap from the outset.
  requestBytes_ = bufferEnd_ - bufferBegin_;
}

bool ConnectionStream::is_readable() const {
  return bufferBegin_ < bufferEnd_ || (tls_ != nullptr && SSL_pending(tls_) > 0) ||
         (!failed_ && WaitFor(Io::WantRead, readDeadline_));
}

bool ConnectionStream::is_writable() const {
  return !failed_ && WaitFor(Io::WantWrite, Clock::now() + writeTimeout_);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (size == 0) {
    return 0;
  }
  // The buffer is refilled only once it is used up, so small reads share one receive of up to 16
  // KiB. A read may return fewer bytes than asked for.
  if (bufferBegin_ == bufferEnd_) {
    const ssize_t received = Receive(buffer_.data(), buffer_.size());
    if (received <= 0) {
      return received;
    }
    bufferBegin_ = 0;
    bufferEnd_ = static_cast<size_t>(received);
  }
  const size_t n = std::min(size, bufferEnd_ - bufferBegin_);
  std::memcpy(ptr, buffer_.data() + bufferBegin_, n);
  bufferBegin_ += n;
  return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::Receive(char* data, size_t size) {
  if (failed_ || requestBytes_ >= maxRequestBytes_) {
    failed_ = true;
    return -1;
  }
  // Never asks for more than the cap leaves: with a cap of 1000 and 900 bytes counted, this
  // receive gets at most 100, and once they have come the next one fails.
  size = std::min(size, maxRequestBytes_ - requestBytes_);
  for (;;) {
    ssize_t received = -1;
    Io want = Io::Failed;
    if (tls_ != nullptr) {
      ERR_clear_error();
      const int n = SSL_read(tls_, data, static_cast<int>(size));
      const int error = n > 0 ? SSL_ERROR_NONE : SSL_get_error(tls_, n);
      // The peer's orderly TLS close is returned as 0, just as recv reports the end of a plain
      // connection, and does not set failed_.
      if (n > 0 || error == SSL_ERROR_ZERO_RETURN) {
        received = std::max(n, 0);
      } else if (error == SSL_ERROR_WANT_READ) {
        want = Io::WantRead;
      } else if (error == SSL_ERROR_WANT_WRITE) {
        // TLS may have to send protocol data before it can read on, so the wait follows what
        // OpenSSL asks for and not the direction of the call.
        want = Io::WantWrite;
      }
    } else {
      received = recv(fd_, data, size, 0);
      if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        want = Io::WantRead;
      } else if (received < 0 && errno == EINTR) {
        continue;
      }
    }
    if (received >= 0) {
      requestBytes_ += static_cast<size_t>(received);
      return received;
    }
    // The deadline stands for the whole request, so bytes that trickle in do not extend it.
    if (want == Io::Failed || !WaitFor(want, readDeadline_)) {
      failed_ = true;
      return -1;
    }
  }
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (failed_) {
    return -1;
  }
  // Each call gets a fresh deadline and may send only part of the data; the return value tells how
  // much.
  const auto deadline = Clock::now() + writeTimeout_;
  for (;;) {
    Io want = Io::Failed;
    if (tls_ != nullptr) {
      ERR_clear_error();
      // The length is an int here, so larger blocks are cut. A retry in this loop passes the same
      // pointer and length again, as OpenSSL requires by default.
      const int n = SSL_write(tls_, ptr, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
      if (n > 0) {
        return n;
      }
      const int error = SSL_get_error(tls_, n);
      want = error == SSL_ERROR_WANT_WRITE  ? Io::WantWrite
             : error == SSL_ERROR_WANT_READ ? Io::WantRead
                                            : Io::Failed;
    } else {
      // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
      // which by default ends the process.
      const ssize_t n = send(fd_, ptr, size, MSG_NOSIGNAL);
      if (n >= 0) {
        return n;
      }
      if (errno == EINTR) {
        continue;
      }
      want = errno == EAGAIN || errno == EWOULDBLOCK ? Io::WantWrite : Io::Failed;
    }
    if (want == Io::Failed || !WaitFor(want, deadline)) {
      failed_ = true;
      return -1;
    }
  }
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  AddressOf(fd_, true, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  AddressOf(fd_, false, ip, port);
}

}  // namespace qb
