// Loading a 10,000-row, 20-column XML recordset against a bare pugixml parse
// of the same document, and the same recordset in the binary format; prints
// the ratios to the bare parse.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <string>

#include "bench/support/median_reporter.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"
#include "tests/platform/ado/table_gram_builder.h"

namespace {

// Measures how much a recordset load costs beyond parsing its text. One generated recordset is the
// source of both documents, which are built on first use and kept in function statics, so the
// three benchmarks work on the same rows. Each benchmark takes its document before its timed loop
// and parses or loads it afresh in each iteration. The lambda in main divides the load medians by
// the bare parse's median, so that benchmark has to run for a ratio to appear.
std::unique_ptr<qb::Recordset> MakeRecordset() {
  qb::RecordsetBuilder b;
  const qb::DataType types[20] = {
      qb::DataType::Integer,  qb::DataType::Integer,  qb::DataType::Integer,
      qb::DataType::Integer,  qb::DataType::Integer,  qb::DataType::Integer,
      qb::DataType::SmallInt, qb::DataType::SmallInt, qb::DataType::Currency,
      qb::DataType::Currency, qb::DataType::Currency, qb::DataType::Double,
      qb::DataType::Double,   qb::DataType::Date,     qb::DataType::Date,
      qb::DataType::Boolean,  qb::DataType::VarWChar, qb::DataType::VarWChar,
      qb::DataType::VarWChar, qb::DataType::VarWChar,
  };
  for (int c = 0; c < 20; ++c) {
    // Text columns are declared with size 50, which the longest value used below, the 24-character
    // address, stays well within. The other types pass 0.
    b.AddField({"Column" + std::to_string(c), types[c], qb::IsTextType(types[c]) ? 50 : 0});
  }
  static const char* kNames[] = {"Smith",        "Nguyen", "O'Brien & Sons",
                                 "Papadopoulos", "Lee",    "Fitzgerald-Hartley"};
  // Values are appended by position, so their order has to follow the types array: 6 integers, 2
  // small integers, 3 currencies, 2 doubles, 2 dates, a boolean and 4 texts make 20.
  for (int r = 0; r < 10000; ++r) {
    std::vector<qb::Variant> row;
    for (int c = 0; c < 6; ++c) {
      row.emplace_back(int32_t{r * 7 + c * 1000});
    }
    row.emplace_back(int32_t{r % 6});
    // The values for both SmallInt columns stay in the 16-bit range: at most 5 above and 299 here.
    row.emplace_back(int32_t{r % 300});
    row.emplace_back(qb::Currency::FromRaw(int64_t{r} * 12345));
    row.emplace_back(qb::Currency::FromRaw(int64_t{r % 97} * 10000));
    // Null in every fifth row from row 0, 2,000 in all; the other rows hold negative amounts, such
    // as raw -50 in row 1.
    row.push_back(r % 5 == 0 ? qb::Variant::Null() : qb::Variant(qb::Currency::FromRaw(-r * 50)));
    row.emplace_back(r * 0.25);
    // Mostly fractions with no exact binary form, unlike the quarters in the column before.
    row.emplace_back(r / 3.0);
    row.push_back(qb::Variant::Date(45000 + r % 400));
    // Carries a time of day too: row 1 is day 45000 plus a seventh of a day, while the previous
    // column holds whole days.
    row.push_back(qb::Variant::Date(45000 + r / 7.0));
    row.emplace_back(r % 2 == 0);
    row.emplace_back(kNames[r % 6]);
    // Shifted by one name and wrapping round: row 5 pairs "Fitzgerald-Hartley" with "Smith". The
    // name with an ampersand makes the XML need escaping.
    row.emplace_back(kNames[(r + 1) % 6]);
    row.push_back(r % 3 == 0 ? qb::Variant::Null() : qb::Variant("12 Long Street, Suburbia"));
    row.emplace_back("Note " + std::to_string(r));
    b.AddRow(row);
  }
  return b.Finish();
}

const qb::Recordset& Source() {
  static const std::unique_ptr<qb::Recordset> rs = MakeRecordset();
  return *rs;
}

const std::string& Document() {
  static const std::string doc = qb::SaveRecordsetXml(Source());
  return doc;
}

const std::string& BinaryDocument() {
  static const std::string doc = qb::tablegram::Encode(Source().Data());
  return doc;
}

void BM_BarePugixmlParse(benchmark::State& state) {
  // Fetched before the loop, so generating and saving the recordset is not timed.
  const std::string& doc = Document();
  for (auto _ : state) {
    // Declared inside the loop, so freeing the parsed tree counts in the time, as freeing the
    // recordset does in the load benchmarks.
    pugi::xml_document parsed;
    benchmark::DoNotOptimize(parsed.load_buffer(doc.data(), doc.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_BarePugixmlParse)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_LoadRecordsetXml(benchmark::State& state) {
  const std::string& doc = Document();
  for (auto _ : state) {
    auto rs = qb::LoadRecordset(doc);
    benchmark::DoNotOptimize(rs->RecordCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_LoadRecordsetXml)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_LoadRecordsetBinary(benchmark::State& state) {
  const std::string& doc = BinaryDocument();
  for (auto _ : state) {
    // The same entry point as for XML; only the content of the buffer differs.
    auto rs = qb::LoadRecordset(doc);
    benchmark::DoNotOptimize(rs->RecordCount());
  }
  // Counts bytes of the binary document, so this throughput isn't directly comparable with the XML
  // one; the ratios in main use times instead.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_LoadRecordsetBinary)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    const auto& times = medians.real;
    const auto bare = times.find("BM_BarePugixmlParse");
    auto print = [&](const char* name, const char* label) {
      const auto it = times.find(name);
      // Prints nothing when a filter has left out either benchmark. With medians of 15 ms bare and
      // 27 ms for a load, the line shows 1.80x.
      if (bare != times.end() && it != times.end() && bare->second > 0) {
        std::printf("%s: %.2fx the bare XML parse\n", label, it->second / bare->second);
      }
    };
    // Builds both documents here if no benchmark that ran has needed them.
    std::printf("XML document: %zu bytes, binary: %zu bytes, 10000 rows x 20 columns\n",
                Document().size(), BinaryDocument().size());
    print("BM_LoadRecordsetXml", "XML recordset load (aim: at most 2x)");
    print("BM_LoadRecordsetBinary", "binary recordset load");
  });
}
