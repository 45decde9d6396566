// TInflater against zlib's inflate on the same compressed data, in the same
// run: a persisted recordset and mixed text, 10 MB each when inflated.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "core/inflater.h"
#include "tests/support/zlib_reference.h"

namespace {

// Both inputs are cut to exactly this many bytes, 10,485,760, and the zlib benchmark sizes its
// output buffer by it.
constexpr int kInflatedSize = 10 * 1024 * 1024;

QByteArray PersistedRecordset() {
  QByteArray out =
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\r\n"
      "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\r\n"
      "\txmlns:rs='urn:schemas-microsoft-com:rowset'\r\n\txmlns:z='#RowsetSchema'>\r\n"
      "<s:Schema id='RowsetSchema'>\r\n\t<s:ElementType name='row' content='eltOnly'>\r\n"
      "\t\t<s:AttributeType name='ChildID' rs:number='1'><s:datatype dt:type='int' "
      "dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/></s:AttributeType>\r\n"
      "\t</s:ElementType>\r\n</s:Schema>\r\n<rs:data>\r\n";
  static const char* const surnames[] = {"Anderson", "Brown",  "Chen",   "Nguyen",
                                         "Smith",    "Taylor", "Wilson", "O&apos;Brien"};
  static const char* const firstNames[] = {"Mia", "Noah", "Olivia", "Jack", "Ava", "Liam"};
  // The fixed seed makes each call return the same bytes. Case relies on this, because it calls
  // the function once for the plain copy and again for the data to compress.
  std::mt19937 rng(1);
  for (int id = 1; out.size() < kInflatedSize; ++id) {
    // The running ids make every row different while the attribute names repeat, giving long
    // matches broken by short changing values. Ids 2 and 3 both give ParentID 2, so neighbouring
    // rows mostly share a parent. The fee's decimals run from 10 to 99 and so always have two
    // digits.
    out += "\t<z:row ChildID='" + QByteArray::number(id) + "' ParentID='" +
           QByteArray::number(id / 2 + 1) + "' Surname='" + surnames[rng() % 8] + "' FirstName='" +
           firstNames[rng() % 6] + "' DOB='" +
           QByteArray::number(41000 + static_cast<int>(rng() % 2500)) + "' Fee='" +
           QByteArray::number(static_cast<int>(rng() % 120)) + "." +
           QByteArray::number(static_cast<int>(rng() % 90) + 10) + "' Active='" +
           (rng() % 5 ? "True" : "False") + "' EntryLT='" +
           QByteArray::number(static_cast<qint64>(400000000 + rng() % 100000000)) + "'/>\r\n";
  }
  // The loop ends past the limit, usually within a row, so the text is cut off there; it only has
  // to compress like a recordset, not parse as one.
  out.resize(kInflatedSize);
  return out;
}

QByteArray MixedText() {
  static const char* const words[] = {
      "the",     "child",   "was",   "booked", "into",    "session", "on",       "Monday",
      "invoice", "payment", "of",    "$",      "family",  "care",    "vacation", "attendance",
      "roll",    "report",  "CCMS",  "week",   "ending",  "Sunday",  "approved", "enrolment",
      "receipt", "balance", "owing", "school", "holiday", "program", "and",      "a"};
  std::mt19937 rng(2);
  QByteArray out;
  // The last piece is added while the text is still below the limit and is far shorter than 64
  // bytes, so the buffer never has to grow.
  out.reserve(kInflatedSize + 64);
  while (out.size() < kInflatedSize) {
    // Out of 100 picks, 85 give a word, 10 a number and 5 a line end; a pick of 90, for example,
    // adds a number below 100,000. The less regular text gives shorter matches than the recordset
    // does.
    const unsigned pick = rng() % 100;
    if (pick < 85) {
      out += words[rng() % 32];
      out += ' ';
    } else if (pick < 95) {
      out += QByteArray::number(static_cast<int>(rng() % 100000)) + ' ';
    } else {
      out += ".\r\n";
    }
  }
  out.resize(kInflatedSize);
  return out;
}

struct TCase {
  QByteArray inflated;
  QByteArray compressed;
};

const TCase& Case(int which) {
  // Both cases are built on the first call, whichever index it asks for, and kept for the rest of
  // the run. The benchmarks call this before their loops, so neither generating nor compressing is
  // timed.
  static const TCase recordset{PersistedRecordset(), qb::test::ZlibDeflate(PersistedRecordset())};
  static const TCase text{MixedText(), qb::test::ZlibDeflate(MixedText())};
  return which == 0 ? recordset : text;
}

void BM_TInflater(benchmark::State& state) {
  const TCase& c = Case(static_cast<int>(state.range(0)));
  QByteArray output;
  // Reserved up front so that growing the output does not count against TInflater, as zlib writes
  // to a buffer that already has its full size.
  output.reserve(kInflatedSize);
  for (auto _ : state) {
    // The buffers are opened anew each round so that reading and writing start at position 0
    // again. Setting the data shares the compressed bytes instead of copying them.
    QBuffer source;
    source.setData(c.compressed);
    source.open(QIODevice::ReadOnly);
    QBuffer dest(&output);
    dest.open(QIODevice::WriteOnly);
    qb::TInflater inflater(&source, &dest);
    inflater.Inflate(c.compressed.size());
    benchmark::DoNotOptimize(output.data());
  }
  // Compared after the loop, so the check of 10 MB is not part of the time.
  if (output != c.inflated) {
    state.SkipWithError("TInflater output differs");
  }
  // Counts inflated bytes, not compressed ones; the library derives from it the bytes_per_second
  // counter that TRatioReporter reads.
  state.SetBytesProcessed(state.iterations() * c.inflated.size());
}

void BM_ZlibInflate(benchmark::State& state) {
  const TCase& c = Case(static_cast<int>(state.range(0)));
  QByteArray output(kInflatedSize, '\0');
  for (auto _ : state) {
    // Zeroing the structure leaves the allocator fields null, which makes zlib use its own default
    // allocation.
    z_stream z{};
    // Negative window bits select raw deflate data, without zlib header or checksum, and a window
    // of 32 KB.
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(c.compressed.data()));
    z.avail_in = static_cast<uInt>(c.compressed.size());
    z.next_out = reinterpret_cast<Bytef*>(output.data());
    z.avail_out = static_cast<uInt>(output.size());
    // The output buffer holds the whole result, so a single call with Z_FINISH must reach the end
    // of the stream; any other return value is a failure.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) {
      state.SkipWithError("zlib inflate failed");
    }
    inflateEnd(&z);
    benchmark::DoNotOptimize(output.data());
  }
  if (output != c.inflated) {
    state.SkipWithError("zlib output differs");
  }
  state.SetBytesProcessed(state.iterations() * c.inflated.size());
}

// The arguments are the indexes that Case takes, and they end up in the names, as in
// "BM_TInflater/0".
BENCHMARK(BM_TInflater)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keeps each run's throughput so the ratio can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The base class still prints the usual console table; the override only adds the collecting.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      // A run that ended in an error leaves no rate, so main prints no ratio for its input.
      if (!run.error_occurred && it != run.counters.end()) {
        rates[run.benchmark_name()] = it->second.value / 1e6;
      }
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // In the order of Case's indexes: 0 is the recordset, 1 the text.
  const char* const names[] = {"persisted recordset", "mixed text"};
  for (int i = 0; i < 2; ++i) {
    std::string arg = "/";
    arg += std::to_string(i);
    double a = 0;
    double b = 0;
    for (const auto& [name, rate] : reporter.rates) {
      // Matches the start of the name only, so anything the library appends after the index is
      // accepted. This works for single-digit indexes: with a case 10, "/1" would match "/10" too.
      if (name.rfind("BM_TInflater" + arg, 0) == 0) {
        a = rate;
      } else if (name.rfind("BM_ZlibInflate" + arg, 0) == 0) {
        b = rate;
      }
    }
    // A rate stays 0 when its benchmark was filtered out or failed, and then no ratio is printed.
    // Above 1 means TInflater is the faster: 300 against 400 MB/s would print 0.75.
    if (a > 0 && b > 0) {
      std::printf("%s: TInflater %.1f MB/s, zlib inflate %.1f MB/s, ratio %.2f\n", names[i], a, b,
                  a / b);
    }
  }
  benchmark::Shutdown();
  return 0;
}
