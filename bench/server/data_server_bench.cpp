// The data server end to end: GetRecordset of 10,000 rows through the
// gateway on a kept-alive connection, against the server's own SQLite query
// plus the bare transfer of the same reply bytes; and a small call on one
// kept-alive connection against a fresh connection per call.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "bench/support/median_reporter.h"
#include "core/scrambler.h"
#include "core/settings_file.h"
#include "dataserver/data_server.h"
#include "dataserver/reply_memory.h"
#include "dataserver/service_database.h"
#include "server/contracts/vy_data_server.h"
#include "server/http_rio.h"
#include "server/vy_data_module_indy.h"
#include "support/rio_transport.h"
#include "support/scripted_server.h"

namespace {

// One query text for the gateway, the direct query and the canned reply, so the three figures that
// main combines cover the same rows.
constexpr const char* kSql = "SELECT * FROM WeeklyCharges";

// A service with 10,000 weekly charges, the gateway logged on to it, and a
// responder that answers the same reply bytes without any work.
struct Setup {
  // The order matters: the data is filled in before the server starts, the port exists only after
  // Start, the gateway is made once that port is in the settings, and the canned reply is captured
  // through the logged-on gateway.
  Setup() {
    // Set ahead of WriteSettingString below, so that settings kept under the XDG config directory
    // go to the temporary one and not to the user's own.
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    qb::DataServerOptions options;
    options.dataDir = dataDir.path().toStdString();
    // Port 0 lets the system pick a free port; the real number is read back with Port() once the
    // server has started.
    options.port = 0;
    options.passwordIterations = 1000;
    server = std::make_unique<qb::DataServer>(options);
    server->Services().CreateService("BENCH", "Bench Care");
    server->Users().SetPassword("bench", "bench pass");
    server->Users().SetServices("bench", {"BENCH"});
    server->Users().SetPassword("calls", "calls pass");
    server->Users().SetServices("calls", {"BENCH"});
    // The recursion runs i from 0 to 9999, giving 10,000 rows. For i = 10, CareType is 10 % 4 + 1
    // = 3, ParentID is 10 / 3 = 3 by integer division, and WeekEnd is 45000 + 10 * 7 = 45070; the
    // week ends start over at i = 52. CreatedDT divides by 7.0 to get a fraction of a day.
    server->Services().Open("BENCH")->Db().ExecScript(
        "INSERT INTO WeeklyCharges (AttRecNo, ChargeType, CCB, JFA, CCR, NetFee, TotalFee, "
        "ChgStdHrs, AbsPaid, CareType, ChildID, CreatedDT, LocationID, ParentID, WeekEnd) "
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
        "SELECT i, 1, i * 0.5, 0, 0, i * 1.25, i * 2.5, i * 0.25, 0, i % 4 + 1, i, "
        "45000 + i / 7.0, 1, i / 3, 45000 + (i % 52) * 7 FROM n");
    server->Start();
    qb::WriteSettingString("Server", "Port", std::to_string(server->Port()), "1024");
    gateway = std::make_unique<qb::TVyDataModuleIndy>();
    gateway->SetSessionID(gateway->GetSessionID(
        "bench", qb::ScrambleText("bench pass", qb::DefaultScramblerKey()), "1.0.0.0", "PC"));
    gateway->SelectService("BENCH");
    {
      // The contract is called directly here, past the gateway's own methods, so the gateway's
      // lock has to be taken by hand.
      std::lock_guard<std::mutex> lock(gateway->DataServerLock);
      reply =
          gateway->GetIVyDataServer().Call(qb::contracts::IVyDataServer::Get().GetRecordset, kSql);
    }
    qb::test::RioTransport logon(server->Port());
    // A second user's session, paired with the service code. The header outlives the connection it
    // was obtained on and is sent over other connections by the small read and write.
    callsHeader = {"BENCH", qb::contracts::IVyDataServer::Get().GetSessionID.Call(
                                logon, {}, std::string("calls"),
                                qb::ScrambleText("calls pass", qb::DefaultScramblerKey()),
                                std::string("1.0.0.0"), std::string("PC"))};
    const std::string envelope = qb::contracts::IVyDataServer::Get().GetRecordset.WriteReply(reply);
    // The envelope is captured by value because requests arrive long after this constructor's
    // local is gone.
    responder =
        std::make_unique<qb::test::ScriptedServer>([envelope](const qb::test::RecordedRequest&) {
          return qb::test::ScriptedReply{200, envelope};
        });
    bareUrl = "http://127.0.0.1:" + std::to_string(responder->Port()) + "/soap/IVyDataServer";
  }
  ~Setup() {
    // The client goes before the servers it talks to. The temporary directories are members, so
    // they are removed only after this body has stopped the server using them.
    gateway.reset();
    responder.reset();
    server.reset();
  }

  QTemporaryDir configDir;
  QTemporaryDir dataDir;
  std::unique_ptr<qb::DataServer> server;
  std::unique_ptr<qb::TVyDataModuleIndy> gateway;
  // The GetRecordset result without its SOAP envelope; its size is the byte count that main
  // prints.
  std::string reply;
  qb::soap::HeaderValues callsHeader;
  std::unique_ptr<qb::test::ScriptedServer> responder;
  std::string bareUrl;
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so the set-up cost
// stays out of the figures. It is destroyed after main returns.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BM_GatewayGetRecordset(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    auto rs = s.gateway->GetRecordset(kSql);
    benchmark::DoNotOptimize(rs->RecordCount());
  }
}
BENCHMARK(BM_GatewayGetRecordset)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Opens the service anew in each iteration, so the cost of opening counts towards the reference;
// no HTTP or reply encoding does.
void BM_ServerQuery(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.server->Services().Open("BENCH")->Select(kSql).rows.size());
  }
}
BENCHMARK(BM_ServerQuery)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The reply bytes over HTTP on a kept-alive connection, nothing done with
// them at either end.
void BM_BareTransfer(benchmark::State& state) {
  Setup& s = TheSetup();
  qb::THTTPRIOEnhIndy rio;
  rio.SetURL(s.bareUrl);
  for (auto _ : state) {
    // The responder ignores the request, so the arguments are mere placeholders; only the reply's
    // size matters.
    benchmark::DoNotOptimize(rio.Execute("GetRecordset", "a", "<e/>").size());
  }
}
BENCHMARK(BM_BareTransfer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SmallCallKeptAlive(benchmark::State& state) {
  Setup& s = TheSetup();
  // Made outside the loop so that all iterations share one connection, unlike in
  // BM_SmallCallFreshConnection.
  qb::test::RioTransport transport(s.server->Port());
  for (auto _ : state) {
    benchmark::DoNotOptimize(qb::contracts::IVyDataServer::Get().CheckServer.Call(transport, {}));
  }
}
BENCHMARK(BM_SmallCallKeptAlive)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Calls that open the service: a one-row read and a one-row write.
void BM_SmallQueryKeptAlive(benchmark::State& state) {
  Setup& s = TheSetup();
  qb::test::RioTransport transport(s.server->Port());
  for (auto _ : state) {
    benchmark::DoNotOptimize(qb::contracts::IVyDataServer::Get().GetRecordset.Call(
        transport, s.callsHeader, std::string("SELECT ServiceName FROM [User Details]")));
  }
}
BENCHMARK(BM_SmallQueryKeptAlive)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Writes the same constant each time, so repeated iterations leave the row unchanged.
void BM_SmallWriteKeptAlive(benchmark::State& state) {
  Setup& s = TheSetup();
  qb::test::RioTransport transport(s.server->Port());
  for (auto _ : state) {
    benchmark::DoNotOptimize(qb::contracts::IVyDataServer::Get().ExecuteSQL.Call(
        transport, s.callsHeader,
        std::string("UPDATE [User Details] SET ServiceName = 'Bench Care'")));
  }
}
BENCHMARK(BM_SmallWriteKeptAlive)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SmallCallFreshConnection(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    // Made and destroyed inside the timed loop, so connecting and closing are part of each call's
    // cost.
    qb::test::RioTransport transport(s.server->Port());
    benchmark::DoNotOptimize(qb::contracts::IVyDataServer::Get().CheckServer.Call(transport, {}));
  }
}
BENCHMARK(BM_SmallCallFreshConnection)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // As the server's own program does.
  qb::KeepReplyMemoryForReuse();
  return qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    const auto& t = medians.real;
    // A benchmark filter may leave some of these out, and at() throws on a missing name.
    if (t.count("BM_GatewayGetRecordset") && t.count("BM_ServerQuery") &&
        t.count("BM_BareTransfer")) {
      // The least work the call could involve: with a 20 ms query and a 10 ms transfer, 45 ms end
      // to end prints as 1.50x.
      const double reference = t.at("BM_ServerQuery") + t.at("BM_BareTransfer");
      std::printf(
          "GetRecordset of 10000 rows, %zu bytes: %.1f ms end to end; query %.1f ms + bare "
          "transfer %.1f ms = %.1f ms; ratio %.2fx (aim: 2x or less)\n",
          TheSetup().reply.size(), t.at("BM_GatewayGetRecordset"), t.at("BM_ServerQuery"),
          t.at("BM_BareTransfer"), reference, t.at("BM_GatewayGetRecordset") / reference);
    }
    if (t.count("BM_SmallCallKeptAlive") && t.count("BM_SmallCallFreshConnection")) {
      // Medians come in each benchmark's own unit, here microseconds, so 50 gives 1e6 / 50 =
      // 20,000 calls a second. Changing Unit on these registrations would falsify the rates.
      std::printf("small call: %.0f calls/s kept alive, %.0f calls/s on fresh connections\n",
                  1e6 / t.at("BM_SmallCallKeptAlive"), 1e6 / t.at("BM_SmallCallFreshConnection"));
    }
    if (t.count("BM_SmallQueryKeptAlive") && t.count("BM_SmallWriteKeptAlive")) {
      std::printf("on one kept-alive connection: %.0f one-row reads/s, %.0f one-row writes/s\n",
                  1e6 / t.at("BM_SmallQueryKeptAlive"), 1e6 / t.at("BM_SmallWriteKeptAlive"));
    }
  });
}
