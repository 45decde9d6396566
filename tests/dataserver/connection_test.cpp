// The data server's connections under real use: kept-alive calls, idle
// connections and a server too busy to take one, and bodies over the limit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "dataserver/data_server.h"
#include "server/contracts/vy_data_server.h"
#include "server/http_rio.h"
#include "support/rio_transport.h"

namespace qb {
namespace {

using Clock = std::chrono::steady_clock;
using contracts::IVyDataServer;
using test::RioTransport;

// A plain socket to the server, for clients that do not behave.
class RawClient {
 public:
  explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    (void)!connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  int Fd() const { return fd_; }
  bool Send(const std::string& bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Waits up to the time for something to read (or the end).
  bool Readable(std::chrono::milliseconds wait) const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(wait.count())) > 0;
  }
  // What arrives until the server closes or the time is up.
  std::string ReadUntilClosed(std::chrono::milliseconds wait) {
    std::string text;
    const auto end = Clock::now() + wait;
    char buffer[4096];
    while (Clock::now() < end &&
           Readable(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()))) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        break;
      }
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  int fd_;
};

struct TestServer {
  explicit TestServer(DataServerOptions options = {}) {
    options.dataDir = dir.path().toStdString();
    options.port = 0;
    options.passwordIterations = 1000;
    server = std::make_unique<DataServer>(options);
  }
  QTemporaryDir dir;
  std::unique_ptr<DataServer> server;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A small call on one kept-alive connection costs no more than one on a
// fresh connection: the server's answer is not held back waiting for an
// acknowledgement. Calls alternate so that a busy machine slows both.
TEST(DataServerConnections, KeptAliveCallsAreNotSlowerThanFreshOnes) {
  TestServer s;
  s.server->Start();
  const auto& check = IVyDataServer::Get().CheckServer;
  RioTransport kept(s.server->Port());
  ASSERT_TRUE(check.Call(kept, {}));
  std::vector<double> keptTimes;
  std::vector<double> freshTimes;
  for (int i = 0; i < 200; ++i) {
    auto start = Clock::now();
    ASSERT_TRUE(check.Call(kept, {}));
    keptTimes.push_back(Milliseconds(Clock::now() - start));
    start = Clock::now();
    RioTransport fresh(s.server->Port());
    ASSERT_TRUE(check.Call(fresh, {}));
    freshTimes.push_back(Milliseconds(Clock::now() - start));
  }
  const double keptMedian = Median(keptTimes);
  const double freshMedian = Median(freshTimes);
  std::printf("small call: kept alive %.2f ms, fresh connection %.2f ms (medians of 200)\n",
              keptMedian, freshMedian);
  // An answer held back for an acknowledgement costs tens of milliseconds,
  // many times a fresh connection; a loaded machine's scheduling moves
  // either median by far less than twice.
  EXPECT_LE(keptMedian, 2 * freshMedian);
}

// Idle kept-alive connections give their threads up to a new one; when
// every thread reads a slow request, a new call is answered busy after the
// wait limit instead of hanging; afterwards calls are served again.
TEST(DataServerConnections, IdleConnectionsGiveWayAndAFullServerAnswersBusy) {
  DataServerOptions options;
  options.connections.threads = 2;
  options.connections.queueWaitLimit = std::chrono::milliseconds(300);
  TestServer s(options);
  s.server->Start();
  const int port = s.server->Port();
  const auto& check = IVyDataServer::Get().CheckServer;
  {
    RioTransport first(port);
    RioTransport second(port);
    RioTransport third(port);
    ASSERT_TRUE(check.Call(first, {}));
    ASSERT_TRUE(check.Call(second, {}));
    EXPECT_TRUE(check.Call(third, {})) << "served, not busy, with two idle connections";
    EXPECT_TRUE(check.Call(first, {}));
    EXPECT_TRUE(check.Call(second, {}));
  }
  {
    RawClient slowA(port);
    RawClient slowB(port);
    ASSERT_TRUE(slowA.Send("POST /soap/IVyDataServer HTTP/1.1\r\n"));
    ASSERT_TRUE(slowB.Send("POST /soap/IVyDataServer HTTP/1.1\r\n"));
    RioTransport late(port);
    try {
      check.Call(late, {});
      ADD_FAILURE() << "served while every thread was taken";
    } catch (const EHTTPError& e) {
      EXPECT_EQ(e.Status(), 503);
    }
  }
  RioTransport after(port);
  EXPECT_TRUE(check.Call(after, {}));
}

// A chunked body is held to the limit while it is read: of 200 MB offered,
// the server takes no more than the limit and what the connection buffers,
// then answers 413 and goes on serving.
TEST(DataServerConnections, AnOversizedChunkedBodyIsRefusedWhileItIsRead) {
  TestServer s;
  s.server->Start();
  const size_t limit = s.server->Options().connections.maxBodyBytes;
  RawClient client(s.server->Port());
  ASSERT_TRUE(
      client.Send("POST /soap/IVyDataServer HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\n"
                  "Transfer-Encoding: chunked\r\n\r\n"));
  fcntl(client.Fd(), F_SETFL, fcntl(client.Fd(), F_GETFL) | O_NONBLOCK);
  const std::string chunk = "100000\r\n" + std::string(0x100000, '<') + "\r\n";
  constexpr size_t kOffered = 200u * 1024 * 1024;
  size_t sent = 0;
  size_t offset = 0;
  while (sent < kOffered) {
    pollfd p{client.Fd(), POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 10000) <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      break;
    }
    const ssize_t n = send(client.Fd(), chunk.data() + offset, chunk.size() - offset, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EAGAIN) {
        continue;
      }
      break;
    }
    sent += static_cast<size_t>(n);
    offset = (offset + static_cast<size_t>(n)) % chunk.size();
  }
  const std::string answer = client.ReadUntilClosed(std::chrono::seconds(10));
  EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
  EXPECT_LT(sent, limit + 32u * 1024 * 1024) << "the body was read past the limit";
  RioTransport after(s.server->Port());
  EXPECT_TRUE(IVyDataServer::Get().CheckServer.Call(after, {}));
}

}  // namespace
}  // namespace qb
