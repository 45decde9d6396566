#pragma once
// One accepted client connection as the HTTP library reads and writes it,
// plain or TLS, over a non-blocking socket: reads are buffered (the library
// reads request lines a byte at a time), the request being read has a
// deadline and a cap on its bytes, each write a timeout, and every wait
// gives up as soon as the server stops.

#include <openssl/ssl.h>

#include <httplib.h>
#include <array>
#include <chrono>
#include <functional>

namespace qb {

class ConnectionStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes the socket and the TLS session (nullptr for plain HTTP) and closes
  // both when destroyed.
  ConnectionStream(int fd, SSL* tls, std::function<bool()> stopping,
                   std::chrono::milliseconds writeTimeout, size_t maxRequestBytes);
  ~ConnectionStream() override;
  ConnectionStream(const ConnectionStream&) = delete;
  ConnectionStream& operator=(const ConnectionStream&) = delete;

  // Completes the TLS handshake (nothing to do for plain HTTP).
  bool Handshake(Clock::time_point deadline);
  // True when bytes of a request wait to be read, within one poll up to
  // the given time.
  bool WaitReadable(Clock::time_point until);
  // The next request must arrive whole by the deadline.
  void BeginRequest(Clock::time_point deadline);
  // A read or write failed or ran out of time: the connection is done.
  bool Failed() const { return failed_; }
  // Closing will first read and drop what the client still sends, briefly,
  // so that it gets to read the answer to a request that was cut short.
  void DrainBeforeClose() { drain_ = true; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_; }

 private:
  enum class Io { Done, WantRead, WantWrite, Failed };
  ssize_t Receive(char* data, size_t size);
  // Waits for the socket to become readable or writable until the deadline.
  bool WaitFor(Io want, Clock::time_point deadline) const;
  void Drain();

  int fd_;
  SSL* tls_;
  std::function<bool()> stopping_;
  std::chrono::milliseconds writeTimeout_;
  size_t maxRequestBytes_;
  Clock::time_point readDeadline_ = Clock::time_point::max();
  size_t requestBytes_ = 0;
  std::array<char, 16 * 1024> buffer_;
  size_t bufferBegin_ = 0;
  size_t bufferEnd_ = 0;
  bool failed_ = false;
  bool drain_ = false;
};

}  // namespace qb
