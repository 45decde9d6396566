// The fee estimator over a whole-year period at the demo's volume (about
// 1,000 sessions) and ten times that: the estimate with half the sessions
// ticked (aim: under 1 ms at the demo's volume), and the page's load and
// fill of the period's list against a live server on loopback, each as the
// cost per session of the larger over the smaller (aim: at most 1.2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/median_reporter.h"
#include "core/day_numbers.h"
#include "dataserver/data_server.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "platform/ui/post_message.h"
#include "server/domain_lists.h"
#include "sessions/fee_estimate.h"
#include "sessions/fee_estimator_lists.h"
#include "sessions/ui/fee_estimator_frame.h"
#include "support/live_server.h"

namespace {

// Two things are measured at two sizes: an estimate over lists built in memory, and a real page
// that loads a period from a live server. main starts that server with FillService, logs on and
// publishes it through g_live before any benchmark runs, as ShowPeriod takes its gateway from
// there. Ratio then divides each median by its nominal size, so that work growing in step with the
// sessions gives about 1.0x.
constexpr int kSmall = 1000;
constexpr int kLarge = 10000;
// Sessions a weekday: 4 types make about 1,000 a year, 40 about 10,000.
constexpr int kSmallTypes = 4;
constexpr int kLargeTypes = 40;

// Counted from the server's clock, so both periods lie in the future whenever this runs.
int Year() {
  return qb::YearOfDayNo(qb::ServerDayNo()) + 1;
}

// Weekdays of the year, one session of every type each; the types cycle
// through long day, after school and before school care.
std::string SessionTypesSql(int first, int count) {
  std::string sql;
  for (int id = first; id < first + count; ++id) {
    // Type 3, for example, gets care type 4, starts at 25200 + 3 * 1800 = 30600 and ends 9 * 3600
    // later at 63000; type 101 gets care type 2 and lasts 3 * 3600.
    const int care = id % 3 == 0 ? 4 : id % 3;
    const int start = 25200 + (id % 5) * 1800;
    sql +=
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "StartTime, EndTime, SessionColor) VALUES (" +
        std::to_string(id) + ", 'Type " + std::to_string(id) + "', 1, " + std::to_string(care) +
        ", 20, " + std::to_string(start) + ", " +
        std::to_string(start + 3600 * (care == 4 ? 9 : 3)) + ", 16777215);";
    // The scale takes effect on day 1, ahead of every session date made here, so each session has
    // a fee scale in force.
    sql += "INSERT INTO FeeScales (SessTypeID, EffectiveDate, PermChild1) VALUES (" +
           std::to_string(id) + ", 1, " + std::to_string(20 + id) + ");";
  }
  return sql;
}

// Two whole-year periods: next year with the demo's volume, the year after
// with ten times that.
void FillService(qb::DataServer& server) {
  // The service has to exist before its database can be opened.
  qb::test::AddLiveServiceAndUser(server);
  std::unique_ptr<qb::ServiceDatabase> db = server.Services().Open(qb::test::kLiveService);
  // The types come first in the script because the session inserts select from them. Their ids, 1
  // to 4 and 101 to 140, leave a gap at 100 that tells the two volumes apart.
  std::string sql = SessionTypesSql(1, kSmallTypes) + SessionTypesSql(101, kLargeTypes);
  for (int period = 0; period < 2; ++period) {
    const int year = Year() + period;
    const int32_t first = qb::EncodeDayNo(year, 1, 1);
    const int32_t last = qb::EncodeDayNo(year, 12, 31);
    sql +=
        "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES ('P', " +
        std::to_string(year) + ", 1, " + std::to_string(first) + ", " + std::to_string(last) + ");";
    const std::string types = period == 0 ? "SessTypeID < 100" : "SessTypeID > 100";
    // The recursive query yields one row per day, both ends included, and the join pairs each
    // weekday with every type of the period. A year of 261 weekdays makes 1,044 sessions with 4
    // types and 10,440 with 40.
    sql += "WITH RECURSIVE d(n) AS (SELECT " + std::to_string(first) +
           " UNION ALL SELECT n + 1 FROM d WHERE n < " + std::to_string(last) +
           ") INSERT INTO Sessions (SessionDate, SessTypeID) SELECT n, SessTypeID FROM d, "
           "SessionTypes WHERE (n + 5) % 7 < 5 AND " +
           types + ";";
  }
  db->Db().ExecScript(sql);
}

// Not owned: main holds the server and clears this pointer before destroying it.
qb::test::LiveServer* g_live = nullptr;

// A list of the given size over one year, every other session ticked.
struct EstimateFixture {
  explicit EstimateFixture(int sessions) : list(types, fees) {
    // 1,000 sessions give 4 types over 250 weekdays, 10,000 give 40. The size must be a multiple
    // of 250 to be met exactly, and at least 250, since without types the day loop would not end.
    const int typeCount = sessions / 250;
    for (int id = 1; id <= typeCount; ++id) {
      auto type = std::make_unique<qb::TSessTypeInfo>();
      type->SessTypeID = id;
      type->CareType = id % 3 == 0 ? 4 : id % 3;
      type->StartTime = 25200;
      type->EndTime = 25200 + 3600 * (type->CareType == 4 ? 9 : 3);
      types.Add(std::move(type));
    }
    // In force before the first session date, 1 January 2024.
    rates.InsertRate(qb::EncodeDayNo(2023, 7, 1), qb::Currency::FromRaw(33000));
    int n = 0;
    for (int32_t day = qb::EncodeDayNo(2024, 1, 1); n < sessions; ++day) {
      if (qb::WeekdayOfDayNo(day) > 5) {
        continue;
      }
      for (const qb::TSessTypeInfo* type : types) {
        auto session = std::make_unique<qb::TSessionRecord>();
        session->SessType = type;
        session->SessTypeID = type->SessTypeID;
        session->SessionDate = day;
        session->HasFee = true;
        session->FullFee = qb::Currency::FromInt(60);
        // The count also ends the day loop. As it goes up before the test, the second, fourth and
        // later even sessions are ticked, 500 of 1,000.
        session->Booked = ++n % 2 == 0;
        list.Add(std::move(session));
      }
    }
  }
  // The order matters: list is constructed from types and fees, and its sessions point into types,
  // so both must be built before it and destroyed after it.
  qb::TEstSessTypesList types;
  qb::TFeesList fees;
  qb::TSessionsList list;
  qb::TCCBRates rates;
};

void RecalcEstimate(benchmark::State& state, int sessions) {
  EstimateFixture fixture(sessions);
  for (auto _ : state) {
    const qb::TEstimate estimate =
        qb::RecalcEstimate(fixture.list, {50, 0.85f, true, &fixture.rates});
    benchmark::DoNotOptimize(estimate.TotalCost());
  }
  state.counters["sessions"] = fixture.list.Count();
}

void BM_RecalcEstimateDemo(benchmark::State& state) {
  RecalcEstimate(state, kSmall);
}
void BM_RecalcEstimate10x(benchmark::State& state) {
  RecalcEstimate(state, kLarge);
}

// The page's load and fill of one period's list.
void ShowPeriod(benchmark::State& state, int periodIndex) {
  QWidget host;
  auto* page = new qb::TFeeEstimatorFrame(&host, g_live->Gateway());
  page->Activate(qb::WindowHandle(&host));
  // Handles events until neither load is marked as running, then once more for what the end of a
  // load may have posted.
  auto settle = [page] {
    while (page->Loading() || page->SessionsLoading) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QCoreApplication::processEvents();
  };
  // The load that activation starts is finished here, outside the timing.
  settle();
  int rows = 0;
  for (auto _ : state) {
    page->cboPeriod->setCurrentIndex(periodIndex);
    // Setting the index from code does not emit the combo box's activated signal, so the handler
    // is called directly.
    page->cboPeriodSelect(periodIndex);
    // A load started by a posted event has not raised its flag yet; without this pass settle could
    // return before it began.
    QCoreApplication::processEvents();
    settle();
    rows = page->lvwSessions->topLevelItemCount();
  }
  // An empty list would give a fast but meaningless time, so it is reported as an error.
  if (rows == 0) {
    state.SkipWithError("no sessions shown");
  }
  state.counters["sessions"] = rows;
  // Deleting the page also removes it from host, which would otherwise delete it as its child.
  delete page;
}

void BM_ShowPeriodDemo(benchmark::State& state) {
  ShowPeriod(state, 0);
}
void BM_ShowPeriod10x(benchmark::State& state) {
  ShowPeriod(state, 1);
}

BENCHMARK(BM_RecalcEstimateDemo)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RecalcEstimate10x)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowPeriodDemo)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowPeriod10x)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void Ratio(const qb::bench::Medians& medians, const char* what, const std::string& small,
           const std::string& large) {
  const auto& t = medians.real;
  // Skips the line when a filter left out either benchmark, or when the divisor would be zero.
  if (!t.count(small) || !t.count(large) || t.at(small) <= 0) {
    return;
  }
  // Medians of 2 ms and 24 ms give 0.002 and 0.0024 ms a session, so 1.20x. The page's real counts
  // exceed both nominal sizes by nearly the same share, which hardly moves the ratio.
  const double perSmall = t.at(small) / kSmall;
  const double perLarge = t.at(large) / kLarge;
  std::printf("%s: %.5f ms a session of %d, %.5f ms a session of %d: %.2fx (aim: at most 1.2x)\n",
              what, perSmall, kSmall, perLarge, kLarge, perLarge / perSmall);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto live = std::make_unique<qb::test::LiveServer>(FillService);
  live->LogOn();
  g_live = live.get();
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    if (medians.real.count("BM_RecalcEstimateDemo")) {
      std::printf("one estimate at the demo's volume: %.4f ms (aim: under 1 ms)\n",
                  medians.real.at("BM_RecalcEstimateDemo"));
    }
    Ratio(medians, "estimate", "BM_RecalcEstimateDemo", "BM_RecalcEstimate10x");
    Ratio(medians, "period load and fill", "BM_ShowPeriodDemo", "BM_ShowPeriod10x");
  });
  g_live = nullptr;
  // Destroyed here, while the application object still exists.
  live.reset();
  return result;
}
