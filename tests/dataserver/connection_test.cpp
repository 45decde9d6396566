// The data server's connections under real use: kept-alive calls, many
// clients with idle and trickling ones among them, a server too busy to
// take a connection, and bodies over the limit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/scrambler.h"
#include "dataserver/data_server.h"
#include "dataserver/query_result.h"
#include "platform/ado/persisted_recordset.h"
#include "server/contracts/vy_data_server.h"
#include "server/http_rio.h"
#include "support/rio_transport.h"
#include "support/zlib_reference.h"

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
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return connected_; }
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
        closedByServer_ = true;
        break;
      }
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  bool ClosedByServer() const { return closedByServer_; }

 private:
  int fd_;
  bool connected_ = false;
  bool closedByServer_ = false;
};

// Wakes paced loops early when the test ends.
class StopSignal {
 public:
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }
  // False once stopped; otherwise waits the time out first.
  bool WaitFor(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, pause, [this] { return stopped_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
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

// 64 clients with 4 kept-alive connections each read and write for ten
// seconds while 30 connections idle and 10 trickle their requests. No call
// fails (a call that waited a second for a thread would be answered busy),
// every acknowledged write is there, idle connections are closed after the
// idle limit and trickling ones once their request is late.
TEST(DataServerConnections, SixtyFourClientsWithIdleAndTricklingConnections) {
  constexpr int kClients = 64;
  constexpr int kConnections = 4;
  constexpr int kIdle = 30;
  constexpr int kTricklers = 10;
  constexpr auto kRun = std::chrono::seconds(10);
  // Each connection calls about every five seconds, at its own moments: an
  // office at work, not a flood (about 50 calls a second in all).
  constexpr auto kThink = std::chrono::milliseconds(5000);
  DataServerOptions options;
  options.connections.keepAliveIdle = std::chrono::seconds(3);
  options.connections.requestTimeout = std::chrono::seconds(3);
  TestServer s(options);
  DataServer& server = *s.server;
  server.Services().CreateService("LOADS", "Load");
  for (int i = 0; i < kClients; ++i) {
    server.Users().SetPassword("user" + std::to_string(i), "pw" + std::to_string(i));
    server.Users().SetServices("user" + std::to_string(i), {"LOADS"});
  }
  server.Start();
  const int port = server.Port();

  const auto& c = IVyDataServer::Get();
  StopSignal stop;
  std::atomic<int> failures{0};
  std::mutex timesMutex;
  std::vector<double> callTimes;
  std::vector<std::vector<int>> written(kClients, std::vector<int>(kConnections, 0));

  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<RawClient>(port));
    ASSERT_TRUE(idle.back()->Connected());
  }
  std::atomic<int> tricklersCut{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kTricklers; ++t) {
    threads.emplace_back([&] {
      RawClient trickler(port);
      const std::string request = "POST /soap/IVyDataServer HTTP/1.1\r\nHost: x\r\n";
      for (size_t sent = 0; stop.WaitFor(std::chrono::milliseconds(200)); ++sent) {
        if (!trickler.Send(request.substr(sent % request.size(), 1)) ||
            trickler.Readable(std::chrono::milliseconds(0))) {
          ++tricklersCut;
          return;
        }
      }
    });
  }
  const auto start = Clock::now();
  for (int client = 0; client < kClients; ++client) {
    threads.emplace_back([&, client] {
      int32_t session = 0;
      try {
        RioTransport logon(port);
        session =
            c.GetSessionID.Call(logon, {}, "user" + std::to_string(client),
                                ScrambleText("pw" + std::to_string(client), DefaultScramblerKey()),
                                std::string("1"), std::string("PC"));
      } catch (const std::exception& e) {
        ADD_FAILURE() << "logon " << client << ": " << e.what();
        ++failures;
        return;
      }
      const soap::HeaderValues header{"LOADS", session};
      std::vector<std::thread> connections;
      for (int k = 0; k < kConnections; ++k) {
        connections.emplace_back([&, client, k] {
          RioTransport transport(port);
          int& mine = written[client][k];
          std::vector<double> times;
          std::minstd_rand pace(static_cast<unsigned>(client * kConnections + k + 1));
          // The first call comes within one pause, the others within two.
          // Each connection makes its first call (a write on the first)
          // even when a busy machine let its client log on late.
          auto think = [&](int n) {
            return std::chrono::milliseconds(pace() % ((n == 0 ? 1 : 2) * kThink.count()));
          };
          for (int n = 0; stop.WaitFor(think(n)) || n == 0; ++n) {
            const auto callStart = Clock::now();
            try {
              if (k == 0 && n % 4 == 0) {
                const int note = (client * kConnections + k) * 100000 + mine + 1;
                const int affected = c.ExecuteSQL.Call(
                    transport, header,
                    "INSERT INTO ParentNotes (NoteID, ParentID, NoteDate, PriorityNote, Notes) "
                    "VALUES (" +
                        std::to_string(note) + ", " + std::to_string(client) +
                        ", 45000, False, 'load')");
                mine += affected == 1 ? 1 : 0;
                failures += affected == 1 ? 0 : 1;
              } else {
                const std::string payload =
                    c.GetRecordset.Call(transport, header,
                                        "SELECT Count(*) AS N FROM ParentNotes WHERE ParentID = " +
                                            std::to_string(client));
                if (LoadRecordset(test::ZlibUnpackPayload(payload))->Fields()["N"].AsInteger() <
                    mine) {
                  ++failures;
                }
              }
            } catch (const std::exception& e) {
              ADD_FAILURE() << "client " << client << "/" << k << ": " << e.what();
              ++failures;
            }
            times.push_back(Milliseconds(Clock::now() - callStart));
          }
          std::lock_guard<std::mutex> lock(timesMutex);
          callTimes.insert(callTimes.end(), times.begin(), times.end());
        });
      }
      for (std::thread& t : connections) {
        t.join();
      }
    });
  }
  stop.WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kRun));
  stop.Stop();
  for (std::thread& t : threads) {
    t.join();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(tricklersCut.load(), kTricklers) << "late requests are cut off";
  int idleClosed = 0;
  for (const auto& client : idle) {
    client->ReadUntilClosed(std::chrono::seconds(5));
    idleClosed += client->ClosedByServer() ? 1 : 0;
  }
  EXPECT_EQ(idleClosed, kIdle) << "idle connections are closed";
  auto db = server.Services().Open("LOADS");
  int total = 0;
  for (int client = 0; client < kClients; ++client) {
    int acknowledged = 0;
    EXPECT_GT(written[client][0], 0) << "client " << client;
    for (int k = 0; k < kConnections; ++k) {
      acknowledged += written[client][k];
    }
    total += acknowledged;
    QueryResult r = db->Select("SELECT Count(*) AS N FROM ParentNotes WHERE ParentID = " +
                               std::to_string(client));
    EXPECT_EQ(std::get<int64_t>(r.rows[0][0]), acknowledged) << "client " << client;
  }
  ASSERT_FALSE(callTimes.empty());
  std::sort(callTimes.begin(), callTimes.end());
  const double worst = callTimes.back();
  std::printf(
      "load: %zu calls (%d writes) in %.1f s, %.0f calls/s; call time median %.1f ms, 99%% %.1f "
      "ms, worst %.1f ms\n",
      callTimes.size(), total, seconds, callTimes.size() / seconds, callTimes[callTimes.size() / 2],
      callTimes[callTimes.size() * 99 / 100], worst);
  // A call that waited a second for a thread was answered busy and counted
  // above. The whole call also waits for the machine's CPU and disk behind
  // the others' (on a loaded two-core machine, seconds for a write; 11 s
  // once with the whole suite running beside it on a machine at load 46):
  // it is held to a bound that only a hang exceeds.
  EXPECT_LT(worst, 30000.0);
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
