// The add-bookings dialog's look-up over 10,000 children, one keystroke at a
// time (aim: under 5 ms), and the attendance-record load of a session with
// 40 and with 400 booked children against a live server on loopback, as the
// cost per child of the larger over the smaller (aim: at most 1.2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/median_reporter.h"
#include "dataserver/data_server.h"
#include "dataserver/service_database.h"
#include "sessions/load_att_recs_thread.h"
#include "sessions/ui/add_bookings_dlg.h"
#include "support/live_server.h"

namespace {

// Fills a live server with one site of children and two sessions, then times two client paths
// against it: typing in the dialog's filter box, and loading a session's records on a thread. The
// benchmark functions take only their State, so main publishes the logged-on server through g_live
// before they run, and they reach it through Live(). The medians come back to a lambda in main,
// which turns them into the printed figures.
constexpr int kChildren = 10000;
// FillService writes this day and the two session types below as literals in its script, so both
// places have to change together.
constexpr int32_t kDate = 45418;
constexpr int32_t kSmallType = 1;  // 40 booked
constexpr int32_t kLargeType = 2;  // 400 booked

// 10,000 active children of site 1 with surnames from a short list, and two
// sessions of the day with 40 and 400 of them booked.
void FillService(qb::DataServer& server) {
  qb::test::AddLiveServiceAndUser(server);
  std::unique_ptr<qb::ServiceDatabase> db = server.Services().Open(qb::test::kLiveService);
  // The recursive query counts i from 1 to kChildren and makes one child of each number; i % 8
  // picks the surname, so each surname goes to 1,250 children. The order matters, because later
  // statements select from Child and Bookings. Children 1 to 40 go to the small session and 1001
  // to 1400 to the large, none to both. Every fourth booked child gets an extra charge, 10 and 100
  // of them, so that the cost per child compares like with like.
  db->Db().ExecScript(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kChildren) +
      ") INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active, DuplicateName) SELECT "
      "i, i, 'Kid' || i, CASE i % 8 WHEN 0 THEN 'Smith' WHEN 1 THEN 'Smithers' WHEN 2 THEN "
      "'Jones' WHEN 3 THEN 'Nguyen' WHEN 4 THEN 'Papadopoulos' WHEN 5 THEN 'Brown' WHEN 6 THEN "
      "'O''Brien' ELSE 'Lee' END, 1, 0 FROM n;"
      "INSERT INTO ChildLocations (ChildID, LocationID) SELECT ChildID, 1 FROM Child;"
      "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
      "StartTime, EndTime) VALUES (1, 'Small', 1, 2, 0, 25200, 32400), (2, 'Large', 1, 4, 0, "
      "25200, 64800);"
      "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES (45418, 1, 0, "
      "2), (45418, 2, 0, 2);"
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
      "BkgType, ISCaseDBID) SELECT 45418, 1, ChildID, 1, 25200, 32400, 1, 0 FROM Child WHERE "
      "ChildID <= 40;"
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
      "BkgType, ISCaseDBID) SELECT 45418, 2, ChildID, 1, 25200, 64800, 1, 0 FROM Child WHERE "
      "ChildID > 1000 AND ChildID <= 1400;"
      "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) SELECT "
      "45418, SessTypeID, ChildID, 1, 2.5 FROM Bookings WHERE ChildID % 4 = 0;");
}

// Made and logged on in main, gone before the application object.
qb::test::LiveServer* g_live = nullptr;

qb::test::LiveServer& Live() {
  return *g_live;
}

void BM_ApplyFilterPerKeystroke(benchmark::State& state) {
  // Built and shown before the loop, so the time covers the keystrokes and not the opening of the
  // dialog.
  qb::TAddBookingsDlg dlg(Live().Gateway(), nullptr, kSmallType, kDate);
  dlg.FormShow();
  const std::string typed = "Smithers, Kid1";
  size_t at = 0;
  for (auto _ : state) {
    // Runs through the prefix lengths 1 to 14 and then starts again, as 14 % 14 + 1 is 1. Each
    // text therefore differs from the one before, which matters because QLineEdit emits no
    // textChanged when it is set to the text it already has.
    at = at % typed.size() + 1;
    dlg.edtFilter->setText(QString::fromStdString(typed.substr(0, at)));
    benchmark::DoNotOptimize(dlg.Filtered().Count());
  }
  state.counters["children"] = static_cast<double>(dlg.SortedNames().Count());
}
// The aggregates, and so the median that main looks up under this name, exist only because the
// benchmark is repeated.
BENCHMARK(BM_ApplyFilterPerKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void LoadSession(benchmark::State& state, int32_t type) {
  for (auto _ : state) {
    // A new list for each pass, so that no pass starts with the children an earlier one adopted.
    qb::TChildList children;
    auto session = std::make_unique<qb::TSession>();
    session->SessDate = kDate;
    session->SessTypeID = type;
    qb::TLoadAttRecsThread thread(Live().Gateway(), std::move(session), children);
    thread.start();
    // The results are read only after the thread has ended, so they need no lock, and the thread
    // object is never destroyed while running.
    thread.wait();
    // A load without records counts as a failure too, or an empty session would pass for a very
    // fast one. Error is tested first, so Records is not touched after a failed load.
    if (thread.Error || thread.Records->Count() == 0) {
      state.SkipWithError(thread.ErrorText.c_str());
      return;
    }
    thread.AdoptLoadedChildren(children);
    benchmark::DoNotOptimize(children.Count());
  }
}

void BM_LoadAttRecs40(benchmark::State& state) {
  LoadSession(state, kSmallType);
}
void BM_LoadAttRecs400(benchmark::State& state) {
  LoadSession(state, kLargeType);
}
BENCHMARK(BM_LoadAttRecs40)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadAttRecs400)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Qt chooses its platform when the application object is made, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto live = std::make_unique<qb::test::LiveServer>(FillService);
  live->LogOn();
  g_live = live.get();
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    const auto& t = medians.real;
    // A filter on the command line may leave a benchmark out, and at() would throw for a missing
    // name.
    if (t.count("BM_ApplyFilterPerKeystroke")) {
      std::printf("look-up over %d children: %.3f ms a keystroke (aim: under 5 ms)\n", kChildren,
                  t.at("BM_ApplyFilterPerKeystroke"));
    }
    if (t.count("BM_LoadAttRecs40") && t.count("BM_LoadAttRecs400") &&
        t.at("BM_LoadAttRecs40") > 0) {
      // Medians of 8 ms and 88 ms give 0.2 ms and 0.22 ms a child, printed as 1.10x.
      const double per40 = t.at("BM_LoadAttRecs40") / 40;
      const double per400 = t.at("BM_LoadAttRecs400") / 400;
      std::printf(
          "attendance-record load: %.3f ms a child of 40, %.3f ms a child of 400: %.2fx "
          "(aim: at most 1.2x)\n",
          per40, per400, per400 / per40);
    }
  });
  // Cleared first, so that g_live never points to a destroyed server.
  g_live = nullptr;
  live.reset();
  return result;
}
