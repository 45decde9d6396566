// The Attendance List page against the stand-in data server:
//   - reloading a session of 200 bookings until the page shows it, as a
//     ratio of the sum of the round trips that load makes (the same calls
//     one after another) measured in the same run; aim: at most 1.25;
//   - the cost per booking of reloading a session of 2,000 bookings as a
//     ratio of the same at 200; aim: at most 1.2;
//   - painting a full viewport of the list; aim: under 5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "platform/ui/post_message.h"
#include "sessions/ui/att_list_frame.h"
#include "tests/support/posted_message_probe.h"

namespace {

constexpr double kLoadAimRatio = 1.25;
constexpr double kPerBookingAimRatio = 1.2;
constexpr double kPaintAimMs = 5.0;
constexpr int32_t kFirstChild = 900000;

using Installation = qb::bench::DemoInstallation;

struct Fixture {
  Fixture() : inst(120) {
    auto service = inst.server->Services().Open(Installation::kService);
    const auto rows = service->Select("SELECT Min(SessTypeID) FROM SessionTypes").rows;
    sessTypeID = static_cast<int32_t>(std::get<int64_t>(rows[0][0]));
    // Two sessions a year ahead, with 200 and 2,000 children of their own.
    const int32_t base = static_cast<int32_t>(qb::Today()) + 400;
    for (int size : {200, 2000}) {
      const int32_t date = base + (size == 200 ? 0 : 1);
      dates[size == 200 ? 0 : 1] = date;
      service->Execute(qb::Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, %d)",
                                  date, sessTypeID));
      for (int first = 0; first < size; first += 200) {
        std::string children =
            "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES ";
        std::string bookings =
            "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
            "BkgType, ISCaseDBID, AdditAbsCode) VALUES ";
        for (int i = first; i < first + 200; ++i) {
          const int32_t child = kFirstChild + (size == 200 ? 0 : 10000) + i;
          const char* sep = i + 1 == first + 200 ? "" : ", ";
          children += qb::Format("(%d, 1, 'Kid%d', 'Bench%05d', True)%s", child, i, i, sep);
          bookings += qb::Format("(%d, %d, %d, %d, 54000, 64800, 1, 0, 0)%s", date, sessTypeID,
                                 child, i % 7 == 0 ? 2 : 1, sep);
        }
        service->Execute(children);
        service->Execute(bookings);
      }
    }
    page = std::make_unique<qb::TAttListFrame>(&host, *inst.gateway);
    page->SetScale(10);
    host.resize(1000, 700);
    page->resize(1000, 700);
    host.show();
    QCoreApplication::processEvents();
    page->Activate(qb::WindowHandle(&host));
    Settle(nullptr);
  }

  // Runs the event loop until the load ended and its result, and the
  // refresh after it, were handled. Results reach the page as posted
  // messages, so the check runs right after each posted message is handled:
  // the time stops when the page shows the session, not at the next tick of
  // a timer, and the loop sleeps meanwhile.
  void Settle(const qb::TAttendanceRecordList* before) {
    const auto settled = [&] { return !page->Loading && page->Records.get() != before; };
    qb::test::RunUntilSettled(settled);
    QCoreApplication::sendPostedEvents(page.get());
  }

  void Show(int index) {
    page->SetRequestedSession(inst.gateway->FindSession(dates[index], sessTypeID));
    page->StartLoad(*page->RequestedSession);
    Settle(page->Records.get());
  }

  void Reload() {
    page->StartLoad(*page->ShownSession);
    Settle(page->Records.get());
  }

  Installation inst;
  int32_t sessTypeID = 0;
  int32_t dates[2] = {};
  QWidget host;
  std::unique_ptr<qb::TAttListFrame> page;
};

std::unique_ptr<Fixture> g_fixture;

Fixture& Get() {
  if (!g_fixture) {
    g_fixture = std::make_unique<Fixture>();
  }
  return *g_fixture;
}

int IndexOf(int bookings) {
  return bookings == 200 ? 0 : 1;
}

void Reload(benchmark::State& state) {
  Fixture& f = Get();
  f.Show(IndexOf(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    f.Reload();
  }
  state.counters["bookings"] = f.page->Records->Count();
}

// What a reload asks of the server, one call after another: the bookings,
// the extra-charge sums and the waiting count (the children are known),
// then the session types of the date for the combo.
void RoundTrips(benchmark::State& state) {
  Fixture& f = Get();
  qb::TVyDataModule& g = *f.inst.gateway;
  const int32_t date = f.dates[IndexOf(static_cast<int>(state.range(0)))];
  for (auto _ : state) {
    for (int sql : {64916, 64917, 64918}) {
      g.GetRecordset(qb::Format(qb::LoadStr(sql), date, f.sessTypeID))->Close();
    }
    benchmark::DoNotOptimize(g.GetSessTypesForDate(date));
  }
}

void PaintViewport(benchmark::State& state) {
  Fixture& f = Get();
  f.Show(0);
  QWidget* viewport = f.page->lbxAttList->viewport();
  QImage image(viewport->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    viewport->render(&image);
  }
  state.counters["rows"] = viewport->height() / 16;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  for (auto* bench : {benchmark::RegisterBenchmark("Reload", Reload),
                      benchmark::RegisterBenchmark("RoundTrips", RoundTrips)}) {
    bench->Arg(200)
        ->Arg(2000)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  benchmark::RegisterBenchmark("PaintViewport", PaintViewport)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    const auto find = [&m](const std::string& name) {
      const auto it = m.real.find(name);
      return it == m.real.end() ? 0.0 : it->second;
    };
    const double load200 = find("Reload/200"), trips200 = find("RoundTrips/200");
    const double load2000 = find("Reload/2000");
    if (load200 > 0 && trips200 > 0) {
      std::printf("Reloading 200 bookings: %.1f ms, %.2fx its round trips (aim <= %.2fx)\n",
                  load200, load200 / trips200, kLoadAimRatio);
    }
    if (load200 > 0 && load2000 > 0) {
      std::printf("Reload per booking at 2,000: %.3f ms, %.2fx that at 200 (aim <= %.1fx)\n",
                  load2000 / 2000, (load2000 / 2000) / (load200 / 200), kPerBookingAimRatio);
    }
    const double paint = find("PaintViewport");
    if (paint > 0) {
      std::printf("Painting a full viewport: %.2f ms (aim < %.0f ms)\n", paint, kPaintAimMs);
    }
  });
  g_fixture.reset();
  return result;
}
