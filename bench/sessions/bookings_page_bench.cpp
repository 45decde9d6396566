// The Block Bookings page against the stand-in data server:
//   - choosing a child (two long day care children in turn) to the page's
//     first refresh, as a ratio of the sum of the round trips its loads make
//     (the same calls one after another) measured in the same run; aim: at
//     most 1.2;
//   - AddChildBookings of a child's year of long day care sessions, at ten
//     times the demo's families and bookings as a ratio of the same at the
//     demo's volume; aim: at most 1.3.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "core/integer_list.h"
#include "platform/ui/post_message.h"
#include "server/service_records.h"
#include "sessions/child_records.h"
#include "sessions/ui/bookings_frame.h"
#include "tests/support/posted_message_probe.h"

namespace {

constexpr double kChooseAimRatio = 1.2;
constexpr double kAddAimRatio = 1.3;
constexpr int32_t kLongDayCare = 4;

using Installation = qb::bench::DemoInstallation;

// Made at first use, gone before the application object.
std::unique_ptr<Installation> g_demo;
std::unique_ptr<Installation> g_large;

std::vector<int32_t> Column(Installation& inst, const std::string& sql) {
  std::vector<int32_t> values;
  for (const auto& row : inst.server->Services().Open(Installation::kService)->Select(sql).rows) {
    values.push_back(static_cast<int32_t>(std::get<int64_t>(row[0])));
  }
  return values;
}

// The demo, or ten times its families with this year's bookings repeated
// over the nine years before (53 weeks apart): sessions take no more children than they
// hold, so more families alone would not make more bookings.
Installation& Demo(int scale) {
  std::unique_ptr<Installation>& inst = scale == 1 ? g_demo : g_large;
  if (!inst) {
    inst = std::make_unique<Installation>(scale == 1 ? 120 : 1200);
    auto service = inst->server->Services().Open(Installation::kService);
    for (int year = 1; year < scale; ++year) {
      service->Execute(
          "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
          "BkgType, ISCaseDBID, AdditAbsCode) SELECT SessionDate - " +
          std::to_string(371 * year) +
          ", SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, 0, 0 FROM Bookings WHERE "
          "SessionDate >= " +
          std::to_string(qb::EncodeDayNo(qb::YearOfDate(qb::Today()), 1, 1)));
    }
    inst->bookings = Column(*inst, "SELECT Count(*) FROM Bookings")[0];
  }
  return *inst;
}

// Two active children of the long day care site.
std::vector<int32_t> DayCareChildren(Installation& inst) {
  return Column(inst,
                "SELECT Child.ChildID FROM Child INNER JOIN ChildLocations ON "
                "ChildLocations.ChildID = Child.ChildID WHERE ChildLocations.LocationID = 2 AND "
                "Child.Active <> 0 ORDER BY Child.ChildID LIMIT 2");
}

// The page activated on the first of the children, long day care chosen.
struct OpenPage {
  OpenPage(qb::TVyDataModule& gateway, int32_t child) {
    gateway.CurrChild.store(child);
    page = std::make_unique<qb::TBookingsFrame>(&host, gateway);
    page->Activate(qb::WindowHandle(&host));
    page->PageShowing(true);
    Settle();
    const int index = page->cboSessTypeID->findData(kLongDayCare);
    page->cboSessTypeID->setCurrentIndex(index);
    page->cboSessTypeIDSelect(index);
    Settle();
  }

  void ChooseChild(int32_t child) {
    const int index = page->cboChild->findData(child);
    page->cboChild->setCurrentIndex(index);
    page->cboChildSelect(index);
    Settle();
  }

  // Runs the event loop until every load has ended and the refresh is done.
  // The refresh is a posted message, so the check runs right after each
  // posted message is handled: the time stops when the page has refreshed,
  // not at the next tick of a timer, and the loop sleeps meanwhile.
  void Settle() {
    qb::TBookingsFrame& p = *page;
    const auto settled = [&p] { return !p.IsBusy() && !p.RefreshPosted && !p.FillSessTypesPosted; };
    qb::test::RunUntilSettled(settled);
  }

  QWidget host;
  std::unique_ptr<qb::TBookingsFrame> page;
};

void ChooseChild(benchmark::State& state, int scale) {
  Installation& inst = Demo(scale);
  const std::vector<int32_t> children = DayCareChildren(inst);
  OpenPage open(*inst.gateway, children[0]);
  size_t next = 1;
  for (auto _ : state) {
    open.ChooseChild(children[next]);
    next = 1 - next;
  }
}

// What choosing a child asks of the server, one call after another: its
// parameters, then its bookings of the type over the shown year.
void ChildRoundTrips(benchmark::State& state, int scale) {
  Installation& inst = Demo(scale);
  qb::TVyDataModule& g = *inst.gateway;
  const std::vector<int32_t> children = DayCareChildren(inst);
  const int32_t first = qb::TYearCalendarFrame::FirstMondayOf(qb::YearOfDate(qb::Today()));
  const int32_t last = first + 7 * 51 + 4;
  size_t next = 1;
  for (auto _ : state) {
    qb::TChildRecord rec;
    rec.ChildID = children[next];
    qb::LoadMaxAttendance(g, rec);
    qb::LoadChildLocations(g, rec);
    qb::LoadBookedSessTypes(g, rec);
    qb::TIntegerList waiting, permanent, casual;
    g.GetChildBookingDates(rec.ChildID, kLongDayCare, first, last, {waiting, permanent, casual});
    next = 1 - next;
  }
}

// A child never booked into long day care is booked into every one of its
// sessions this year, then (untimed) unbooked again.
void AddYear(benchmark::State& state, int scale) {
  Installation& inst = Demo(scale);
  qb::TVyDataModule& g = *inst.gateway;
  qb::TIntegerList days;
  days.SetSorted(true);
  days.SetUnique(true);
  for (int32_t day : Column(inst, "SELECT SessionDate FROM Sessions WHERE SessTypeID = " +
                                      std::to_string(kLongDayCare) + " ORDER BY SessionDate")) {
    days.Add(day);
  }
  g.SetBackdatePass(days[0]);
  const int32_t child = Column(inst,
                               "SELECT Min(ChildID) FROM Child WHERE ChildID Not In (SELECT "
                               "ChildID FROM Bookings WHERE SessTypeID = " +
                                   std::to_string(kLongDayCare) + ")")[0];
  qb::TIntegerList none;
  none.SetSorted(true);
  none.SetUnique(true);
  const qb::TChildBookingLists lists{&days, &none, &none, &none};
  for (auto _ : state) {
    g.AddChildBookings(child, kLongDayCare, 7 * 3600, 18 * 3600, 1, lists);
    state.PauseTiming();
    g.DeleteChildBookings(child, kLongDayCare, days, none);
    state.ResumeTiming();
  }
  state.counters["dates"] = days.Count();
  state.counters["bookings"] = inst.bookings;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  for (int scale : {1, 10}) {
    const std::string suffix = scale == 1 ? "demo" : "10x";
    using Bench = void (*)(benchmark::State&, int);
    const std::pair<std::string, Bench> benches[] = {{"ChooseChild/", ChooseChild},
                                                     {"ChildRoundTrips/", ChildRoundTrips},
                                                     {"AddYear/", AddYear}};
    for (const auto& [name, function] : benches) {
      benchmark::RegisterBenchmark((name + suffix).c_str(), function, scale)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    for (const char* suffix : {"demo", "10x"}) {
      const auto page = m.real.find(std::string("ChooseChild/") + suffix);
      const auto trips = m.real.find(std::string("ChildRoundTrips/") + suffix);
      if (page != m.real.end() && trips != m.real.end() && trips->second > 0) {
        std::printf(
            "Choosing a child to first refresh (%s): %.1f ms, %.2fx its round trips (aim <= "
            "%.1fx)\n",
            suffix, page->second, page->second / trips->second, kChooseAimRatio);
      }
    }
    const auto demo = m.real.find("AddYear/demo");
    const auto large = m.real.find("AddYear/10x");
    if (demo != m.real.end() && large != m.real.end() && demo->second > 0) {
      std::printf("AddChildBookings of a year: %.1f ms at 10x, %.2fx the demo's (aim <= %.1fx)\n",
                  large->second, large->second / demo->second, kAddAimRatio);
    }
  });
  g_large.reset();
  g_demo.reset();
  return result;
}
