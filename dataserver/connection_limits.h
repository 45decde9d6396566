#pragma once
// How the data server's HTTP front treats connections: its threads, how long
// a connection may wait for one, stay idle or take to send a request, how
// many requests it may make and how large a request body may be.

#include <chrono>
#include <cstddef>

namespace qb {

struct ConnectionLimits {
  // Connections served at once, one thread each (--threads): an office of
  // 50 desktops with several connections each.
  size_t threads = 512;
  // An accepted connection that waits this long for a thread while all of
  // them are busy is answered 503 (busy) instead of hanging.
  std::chrono::milliseconds queueWaitLimit{1000};
  // A kept-alive connection idle for this long is closed; it gives its
  // thread up sooner when other connections wait for one.
  std::chrono::milliseconds keepAliveIdle{15000};
  size_t requestsPerConnection = 1000;
  // From its first byte, a request (line, headers and body) must arrive
  // whole within this time: a client that trickles it is cut off.
  std::chrono::milliseconds requestTimeout{30000};
  // Each write of an answer must make progress within this time.
  std::chrono::milliseconds writeTimeout{30000};
  // Any body, whatever its encoding, is refused (413) once it grows past
  // this, while it is read.
  size_t maxBodyBytes = 64 * 1024 * 1024;
};

}  // namespace qb
