// GetRecordset of a 10,000-row recordset from a responder on loopback: the
// whole call, its transfer (the SOAP call alone) and its decode (Base64,
// inflate, load) with its Base64 and inflate part, and the decode as a
// ratio of a bare parse of the XML.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <string>

#include "bench/support/median_reporter.h"
#include "core/settings_file.h"
#include "dataserver/payload.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"
#include "server/contracts/vy_data_server.h"
#include "server/payloads.h"
#include "server/vy_data_module_indy.h"
#include "support/scripted_server.h"

namespace {

// A single Setup, built on first use, feeds every benchmark here: the generated recordset is saved
// as XML, compressed into a payload and wrapped in a ready-made reply, which the responder sends
// to the gateway. The call and the transfer go through that gateway, while the decode, inflate and
// bare parse work on the stored payload or XML in memory. All of them therefore handle the same
// data, and main can set their medians against each other once they have run.
std::string MakeXml() {
  qb::RecordsetBuilder b;
  b.AddField({"ParentID", qb::DataType::Integer, 0});
  b.AddField({"ChildID", qb::DataType::Integer, 0});
  b.AddField({"WeekEnd", qb::DataType::Integer, 0});
  b.AddField({"CareType", qb::DataType::SmallInt, 0});
  b.AddField({"TotalFee", qb::DataType::Currency, 0});
  b.AddField({"CCB", qb::DataType::Currency, 0});
  b.AddField({"ChgStdHrs", qb::DataType::Double, 0});
  b.AddField({"CreatedDT", qb::DataType::Date, 0});
  b.AddField({"FirstName", qb::DataType::VarWChar, 50});
  b.AddField({"LastName", qb::DataType::VarWChar, 50});
  static const char* kNames[] = {"Mia", "Noah", "Zoë", "O'Brien", "Papadopoulos", "Lee"};
  for (int r = 0; r < 10000; ++r) {
    // The values stand in the order of the AddField calls. Row 53, for example, has ParentID 17,
    // WeekEnd 45000 + 1 * 7 = 45007, CareType 2, a raw CCB of 2650 and the names Lee and Noah;
    // every fifth row, from row 0, has a null CCB.
    b.AddRow({qb::Variant(int32_t{r / 3}), qb::Variant(int32_t{r}),
              qb::Variant(int32_t{45000 + r % 52 * 7}), qb::Variant(int32_t{r % 4 + 1}),
              qb::Variant(qb::Currency::FromRaw(int64_t{r} * 12345)),
              r % 5 == 0 ? qb::Variant::Null() : qb::Variant(qb::Currency::FromRaw(r * 50)),
              qb::Variant(r * 0.25), qb::Variant::Date(45000 + r / 7.0), qb::Variant(kNames[r % 6]),
              qb::Variant(kNames[(r + 2) % 6])});
  }
  return qb::SaveRecordsetXml(*b.Finish());
}

// The responder, the gateway logged on to it, and the payload.
struct Setup {
  Setup() {
    // Set before any setting is written, so that settings kept under the XDG configuration
    // directory go to the temporary one.
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    xml = MakeXml();
    payload = qb::CompressedPayload(xml);
    // Built once and captured by value, so no request pays for writing the reply.
    const std::string reply = qb::contracts::IVyDataServer::Get().GetRecordset.WriteReply(payload);
    server = std::make_unique<qb::test::ScriptedServer>([reply](const qb::test::RecordedRequest&) {
      return qb::test::ScriptedReply{200, reply};
    });
    // The port is known only once the responder exists, and it is stored before the gateway is
    // created.
    qb::WriteSettingString("Server", "Port", std::to_string(server->Port()), "1024");
    gateway = std::make_unique<qb::TVyDataModuleIndy>();
    // Session and service are set directly: the responder gives the same recordset reply to any
    // request, so it could not answer a logon.
    gateway->SetSessionID(501);
    gateway->SelectService("DEMOA");
  }
  // The gateway goes before the responder it talks to.
  ~Setup() {
    gateway->SetSessionID(0);
    gateway.reset();
    server.reset();
  }

  // Declared first and so destroyed last: the directory outlives the responder and the gateway.
  QTemporaryDir configDir;
  std::string xml;
  std::string payload;
  std::unique_ptr<qb::test::ScriptedServer> server;
  std::unique_ptr<qb::TVyDataModuleIndy> gateway;
};

// The benchmarks call this ahead of their timed loops, which keeps the building of the setup out
// of the results.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

constexpr const char* kSql = "SELECT * FROM WeeklyCharges";

void BM_GetRecordset(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    auto rs = s.gateway->GetRecordset(kSql);
    benchmark::DoNotOptimize(rs->RecordCount());
  }
}
BENCHMARK(BM_GetRecordset)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Transfer(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    // This goes to the interface directly, so it takes the gateway's lock itself, once per call.
    std::lock_guard<std::mutex> lock(s.gateway->DataServerLock);
    benchmark::DoNotOptimize(
        s.gateway->GetIVyDataServer().Call(qb::contracts::IVyDataServer::Get().GetRecordset, kSql));
  }
}
BENCHMARK(BM_Transfer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Decode(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    auto rs = qb::LoadRecordsetPayload(s.payload);
    benchmark::DoNotOptimize(rs->RecordCount());
  }
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Inflate(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    benchmark::DoNotOptimize(qb::DecodeCompressedPayload(s.payload).size());
  }
}
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareXmlParse(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    // A new document each time, so building and freeing the tree are both timed. load_buffer
    // parses a copy and leaves the shared XML intact for the next pass.
    pugi::xml_document parsed;
    benchmark::DoNotOptimize(parsed.load_buffer(s.xml.data(), s.xml.size()));
  }
}
BENCHMARK(BM_BareXmlParse)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    const Setup& s = TheSetup();
    std::printf("recordset: 10000 rows, %zu bytes of XML, %zu bytes of payload\n", s.xml.size(),
                s.payload.size());
    // The decode steps run on the caller's thread only: their CPU time.
    const auto& t = medians.real;
    const auto& cpu = medians.cpu;
    // A benchmark filter can leave some names out, and at() would throw for those. The last test
    // keeps the divisor above zero.
    if (t.count("BM_GetRecordset") && t.count("BM_Transfer") && cpu.count("BM_Decode") &&
        cpu.count("BM_Inflate") && cpu.count("BM_BareXmlParse") && cpu.at("BM_BareXmlParse") > 0) {
      std::printf("GetRecordset %.1f ms: transfer %.1f ms, decode %.1f ms (CPU)\n",
                  t.at("BM_GetRecordset"), t.at("BM_Transfer"), cpu.at("BM_Decode"));
      // The inflate time is a part of the decode, not an addition: a decode of 30 ms over a parse
      // of 10 ms prints 3.00x, whatever the inflate takes.
      std::printf("decode: %.2fx the bare XML parse (Base64 and inflate %.1f ms of it)\n",
                  cpu.at("BM_Decode") / cpu.at("BM_BareXmlParse"), cpu.at("BM_Inflate"));
    }
  });
}
