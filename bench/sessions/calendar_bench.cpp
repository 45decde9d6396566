// The sessions page's ClearSelection (every day's rule and colours) with the
// repaint of its four quarter panels, against the aim of 8 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "bench/support/median_reporter.h"
#include "server/vy_data_module_indy.h"
#include "sessions/ui/calendar_panel.h"
#include "sessions/ui/sessions_frame.h"

namespace {

constexpr double kAimMs = 8.0;

void BM_ClearSelectionAndRepaint(benchmark::State& state) {
  // The page makes no server call until it is activated.
  qb::TVyDataModuleIndy gateway;
  qb::TSessionsFrame frame(nullptr, gateway);
  frame.resize(1024, 620);
  frame.show();
  QApplication::processEvents();
  // Every kind of day the colours tell apart.
  const auto& boxes = frame.GetBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) {
    auto& box = static_cast<qb::TSessionBox&>(*boxes[i]);
    box.HasSession = i % 3 == 0;
    box.BookedCount = static_cast<int32_t>(i % 25);
    box.MaxAttend = 20;
    box.InTerm = i % 5 != 0;
    box.InBreak = i % 11 == 0;
    box.IsPubHol = i % 37 == 0;
  }
  for (auto _ : state) {
    frame.ClearSelection();
    for (int p = 0; p < 4; ++p) {
      frame.Panel(p)->repaint();
    }
  }
}
BENCHMARK(BM_ClearSelectionAndRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  return qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    const auto it = m.real.find("BM_ClearSelectionAndRepaint");
    if (it == m.real.end()) {
      return;
    }
    const double ms = it->second;
    std::printf("ClearSelection and repaint of four panels: %.2f ms (aim < %.0f ms)\n", ms, kAimMs);
  });
}
