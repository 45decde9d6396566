// Preparing and exporting reports of 10, 100 and 1,000 pages from one data
// set: the cost per page should stay flat as reports grow.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include <QDir>
#include <QGuiApplication>

#include "bench/support/median_reporter.h"
#include "platform/report/memory_data_source.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_export.h"

namespace {

using namespace qb;

constexpr double kHeader = 40;
constexpr double kFooter = 20;
constexpr double kDetail = 20;

// A list with a page header, a group per 25 rows with a footer sum, and a
// page footer "Page n of m"; rows enough for the pages asked for.
struct BenchReport {
  std::unique_ptr<TQRMemoryDataSource> data;
  std::unique_ptr<TQuickRep> rep;

  explicit BenchReport(int pages) {
    rep = std::make_unique<TQuickRep>();
    const double body = rep->PaperHeightUnits() - Mm(20) - kHeader - kFooter;
    // Each group of 25 rows takes one footer row as well.
    const int rowsPerPage = static_cast<int>(body / kDetail) * 25 / 26;
    data = std::make_unique<TQRMemoryDataSource>(
        "adodsRows", std::vector<std::string>{"GroupNo", "Name", "Amount"});
    const int rows = rowsPerPage * pages;
    for (int i = 0; i < rows; ++i)
      data->AppendRow({Variant(i / 25), Variant("Family name " + std::to_string(i)),
                       Variant(Currency::FromRaw(12345 + i))});
    rep->DataSet = data.get();
    auto* header = rep->AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", kHeader);
    header->Add<TQRLabel>("lblTitle", 0, 0, 300, 20)->Caption = "BENCHMARK LIST";
    auto* group = rep->AddGroup("QRGroup1", 0, "GroupNo");
    auto* footer = group->AddFooterBand("GroupFooterBand1", kDetail);
    auto* sum = footer->Add<TQRExpr>("exprSum", 400, 0, 200, 17);
    sum->Expression = "SUM(Amount)";
    sum->Mask = "$#,##0.00;($#,##0.00)";
    sum->ResetAfterPrint = true;
    auto* detail = rep->AddBand(TQRBandType::rbDetail, "DetailBand1", kDetail);
    auto* name = detail->Add<TQRDBText>("dbtxtName", 0, 0, 300, 17);
    name->DataSet = data.get();
    name->DataField = "Name";
    auto* amount = detail->Add<TQRDBText>("dbtxtAmount", 400, 0, 200, 17);
    amount->DataSet = data.get();
    amount->DataField = "Amount";
    amount->Mask = "$#,##0.00";
    amount->Alignment = TQRAlignment::taRightJustify;
    auto* line = detail->Add<TQRShape>("shpRule", 0, 19, 700, 1);
    line->Shape = TQRShapeType::qrsHorLine;
    auto* pageFooter = rep->AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", kFooter);
    pageFooter->Add<TQRExpr>("exprPage", 500, 0, 200, 17)->Expression =
        "'Page ' + PAGENUMBER + ' of ' + PAGECOUNT";
  }
};

void SetPerPage(benchmark::State& state, int pages) {
  state.counters["pages"] = pages;
  state.counters["per_page"] = benchmark::Counter(
      pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Prepare(benchmark::State& state) {
  BenchReport report(static_cast<int>(state.range(0)));
  int pages = 0;
  for (auto _ : state) {
    report.rep->Prepare();
    pages = report.rep->QRPrinter()->PageCount();
  }
  SetPerPage(state, pages);
}

// The prepared pages written to a PDF file, preparing them once.
void BM_ExportPdf(benchmark::State& state) {
  BenchReport report(static_cast<int>(state.range(0)));
  const std::string file = QDir::temp().filePath(QStringLiteral("report_bench.pdf")).toStdString();
  report.rep->Prepare();
  const int pages = report.rep->QRPrinter()->PageCount();
  for (auto _ : state) {
    ExportToPdf(report.rep->QRPrinter()->Pages(), file);
  }
  std::remove(file.c_str());
  SetPerPage(state, pages);
}

void BM_PrepareAndExportPdf(benchmark::State& state) {
  BenchReport report(static_cast<int>(state.range(0)));
  const std::string file = QDir::temp().filePath(QStringLiteral("report_bench.pdf")).toStdString();
  int pages = 0;
  for (auto _ : state) {
    report.rep->Prepare();
    ExportToPdf(report.rep->QRPrinter()->Pages(), file);
    pages = report.rep->QRPrinter()->PageCount();
  }
  std::remove(file.c_str());
  SetPerPage(state, pages);
}

// Warm-up first: the allocator settles its thresholds over the first few
// large runs, which would otherwise be timed for the 1,000-page report only
// (it runs once, the small ones many times). Then medians of repetitions,
// each repetition at least two seconds so that the 1,000-page report runs
// more than once in each.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(100)->Arg(1000)->MinWarmUpTime(3)->MinTime(2)->Repetitions(5);
  b->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Prepare)->Apply(Sizes);
BENCHMARK(BM_ExportPdf)->Apply(Sizes);
BENCHMARK(BM_PrepareAndExportPdf)->Apply(Sizes);

}  // namespace

// The cost per page of the largest report as a ratio of the smallest's.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    for (const char* name : {"BM_Prepare", "BM_ExportPdf", "BM_PrepareAndExportPdf"}) {
      const auto small = medians.real.find(std::string(name) + "/10");
      const auto large = medians.real.find(std::string(name) + "/1000");
      if (small != medians.real.end() && large != medians.real.end() && small->second > 0) {
        // Medians are per run: 100 times the pages.
        std::printf("ratio %-24s %.2fx per page at 1000 vs 10 pages (aim: within 1.2x)\n", name,
                    large->second / (100 * small->second));
      }
    }
  });
}
