// The Sessions page from activation to its first refresh against the stand-in
// data server, as a ratio of the sum of the round trips it makes (the same
// calls one after another) measured in the same run; at the demo's volume and
// at ten times its families and bookings. Aim: at most 1.2.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/ui/post_message.h"
#include "server/service_records.h"
#include "sessions/locations.h"
#include "sessions/sess_type_list.h"
#include "sessions/ui/sessions_frame.h"

namespace {

// Times the Sessions page from Activate until it has settled and, as a yardstick, a plain sequence
// of server calls, both at two sizes. Demo makes an installation at first use and keeps it, so the
// page and its yardstick run against the same data. The report in main divides the page's median
// by that of the calls, for each size where both are there.
constexpr double kAimRatio = 1.2;
using Installation = qb::bench::DemoInstallation;

// Made at first use, gone before the application object.
std::unique_ptr<Installation> g_demo;
std::unique_ptr<Installation> g_large;

// A scale of 1 gives 120 families and any other value the 1,200 of the large installation; the
// scale itself is not multiplied in. Both benchmarks call this before their loop, so the building
// is not timed.
Installation& Demo(int scale) {
  std::unique_ptr<Installation>& inst = scale == 1 ? g_demo : g_large;
  if (!inst) {
    inst = std::make_unique<Installation>(scale == 1 ? 120 : 1200);
  }
  return *inst;
}

// Both conditions are needed: when loading is over, a posted refresh may still be waiting in the
// event queue.
bool Settled(const qb::TSessionsFrame& page) {
  return !page.IsLoading() && !page.RefreshPosted;
}

void Activation(benchmark::State& state, int scale) {
  Installation& inst = Demo(scale);
  QWidget host;
  for (auto _ : state) {
    // Keeps the construction of the page out of the time.
    state.PauseTiming();
    auto page = std::make_unique<qb::TSessionsFrame>(&host, *inst.gateway);
    state.ResumeTiming();
    page->Activate(qb::WindowHandle(&host));
    // Posted messages and timers are delivered only while an event loop runs, so the page needs
    // one to get from activation to its refresh. The timer of interval 0 fires whenever the loop
    // has handled its waiting events, which ends the wait soon after the page settles.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (Settled(*page)) {
        loop.quit();
      }
    });
    poll.start(0);
    loop.exec();
  }
  state.counters["bookings"] = inst.bookings;
}

// What activation asks of the server, one call after another.
void RoundTrips(benchmark::State& state, int scale) {
  qb::TVyDataModuleIndy& g = *Demo(scale).gateway;
  const int32_t first = qb::TYearCalendarFrame::FirstMondayOf(qb::YearOfDate(qb::Today()));
  // 51 weeks and four days on, the Friday of the 52nd week: a first Monday of 45292 gives 45653.
  const int32_t last = first + 7 * 51 + 4;
  for (auto _ : state) {
    const int32_t state_ = g.GetAusState();
    g.GetBackdatePass();
    int32_t earliest = 0;
    qb::TMaxPeriodDates dates;
    auto ranges = g.GetRecordset(qb::LoadStr(64964));
    for (; !ranges->Eof(); ranges->MoveNext()) {
      const std::string type = ranges->Fields()[0].AsString();
      const int32_t start = ranges->Fields()[1].AsInteger();
      const int32_t end = ranges->Fields()[2].AsInteger();
      // 0 means no range so far, so the first start is taken as it is; a plain minimum would stay
      // at 0.
      earliest = earliest == 0 ? start : std::min(earliest, start);
      if (type == "T") {
        dates.MaxTermDate = end;
      } else if (type == "B") {
        dates.MaxBreakDate = end;
      } else if (type == "P") {
        dates.MaxPeriodDate = end;
      }
    }
    // These calls need the state and the dates read above, so they cannot move up. Without a state
    // neither is made, and without a range the holidays are left out.
    if (state_ != 0) {
      if (earliest != 0) {
        g.AddPresetPubHols(state_, earliest);
      }
      g.AddPresetPeriods(state_, dates);
    }
    if (g.IsMultisite()) {
      qb::LoadLocations(g);
    }
    qb::TSessTypeList types;
    types.Load(g, true);
    // With no session types the id is 0 and the queries below are still made. Their results are
    // dropped, as only the time counts.
    const int32_t id = types.Count() > 0 ? types[0]->SessTypeID : 0;
    g.GetRecordset(qb::Format(qb::LoadStr(64965), last, first));
    g.GetPubHolDates(first, last);
    g.GetSessionDates(id, first, last);
    // The id comes first here and last in the next query; the arguments have to follow the order
    // of the placeholders in each text.
    g.GetRecordset(qb::Format(qb::LoadStr(64978), id, first, last));
    g.GetRecordset(qb::Format(qb::LoadStr(64979), first, last, id));
    g.FundingPlacesReached(id, first, last);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A platform already set in the environment is kept, so the page can be watched on a real
  // screen.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  for (int scale : {1, 10}) {
    const std::string suffix = scale == 1 ? "demo" : "10x";
    // The scale is bound as a function parameter and not as a benchmark argument, so the name
    // stays "Activation/demo", the key the report looks up.
    benchmark::RegisterBenchmark(("Activation/" + suffix).c_str(), Activation, scale)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(("RoundTrips/" + suffix).c_str(), RoundTrips, scale)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    for (const char* suffix : {"demo", "10x"}) {
      const auto page = m.real.find(std::string("Activation/") + suffix);
      const auto trips = m.real.find(std::string("RoundTrips/") + suffix);
      // Leaves out a size where either benchmark did not run or failed, and avoids a division by
      // zero. Medians of 66 ms and 60 ms would print 1.10x.
      if (page == m.real.end() || trips == m.real.end() || trips->second <= 0) {
        continue;
      }
      std::printf(
          "Activation to first refresh (%s): %.1f ms, %.2fx its round trips (aim <= %.1fx)\n",
          suffix, page->second, page->second / trips->second, kAimRatio);
    }
  });
  // Globals would otherwise outlive the application object, which goes when main returns.
  g_large.reset();
  g_demo.reset();
  return result;
}
