// The attendance roll's preparation (its rows from a live server on
// loopback) and layout for 34 and for 340 booked children, as the cost per
// laid-out row of the larger over the smaller (aim: at most 1.2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/median_reporter.h"
#include "dataserver/data_server.h"
#include "dataserver/service_database.h"
#include "platform/report/qr_printer.h"
#include "reports/forms/att_roll_form.h"
#include "support/live_server.h"

namespace {

// Runs the attendance roll from form construction to finished pages, against a live server that
// main starts and logs on to once. FillService seeds one day with a small and a large session, and
// PrepareAndLayOut builds a new roll for one of them in each iteration through the shared g_live.
// This date has to equal the 45418 written into the seeding SQL, or the roll would ask for a day
// without sessions. The final ratio divides by laid-out rows, not by children.
constexpr int32_t kDate = 45418;
constexpr int32_t kSmallType = 1;  // 34 booked
constexpr int32_t kLargeType = 2;  // 340 booked

// 400 children, a medical note for every fifth, a group for every third;
// two sessions of the day with 34 and 340 of them booked.
void FillService(qb::DataServer& server) {
  // The service has to exist before it can be opened by name on the next line.
  qb::test::AddLiveServiceAndUser(server);
  std::unique_ptr<qb::ServiceDatabase> db = server.Services().Open(qb::test::kLiveService);
  // 7919 has no common factor with 400, so the family names are all different but out of step with
  // the child numbers: child 1 gets Family319 and child 2 Family238. Parents and notes are
  // selected from Child, so it is filled first. A booking's status is 1 plus a comparison that
  // yields 0 or 1, giving every seventh child status 2. Children 1 to 34 are booked in both
  // sessions.
  db->Db().ExecScript(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) INSERT INTO "
      "Child (ChildID, ParentID, FirstName, LastName, Active, DuplicateName, Grade) SELECT i, i, "
      "'Kid' || i, 'Family' || (i * 7919 % 400), 1, i % 50 = 0, 'Year ' || (i % 6) FROM n;"
      "INSERT INTO Parents (ParentID, FamilyName, FirstName) SELECT ChildID, LastName, 'Pat' "
      "FROM Child;"
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, Topic) SELECT ChildID, "
      "ChildID, 45000, 1, 'Note' FROM Child WHERE ChildID % 5 = 0;"
      "INSERT INTO ChildStringOptionValues (ValueID, OptionID, OptionValue) VALUES (1, 3, "
      "'Koalas');"
      "INSERT INTO ChildStringOptions (ChildID, OptionID, ValueID) SELECT ChildID, 3, 1 FROM "
      "Child WHERE ChildID % 3 = 0;"
      "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
      "PrintStartTime, PrintEndTime) VALUES (1, 'Small', 1, 3, 0, 1, 1), (2, 'Large', 1, 3, 0, "
      "1, 1);"
      "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (45418, 1), (45418, 2);"
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime) SELECT "
      "45418, 1, ChildID, 1 + (ChildID % 7 = 0), 28800, 61200 FROM Child WHERE ChildID <= 34;"
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime) SELECT "
      "45418, 2, ChildID, 1 + (ChildID % 7 = 0), 28800, 61200 FROM Child WHERE ChildID <= 340;");
}

qb::test::LiveServer* g_live = nullptr;

void PrepareAndLayOut(benchmark::State& state, int32_t type, int booked) {
  int rows = 0;
  for (auto _ : state) {
    // A new form each time, so no rows carry over from the previous iteration and its construction
    // and destruction are timed too.
    qb::TAttRollForm roll(g_live->Gateway());
    roll.SessionDate = kDate;
    roll.SessTypeID = type;
    roll.ServiceName = "Sunnyside";
    roll.NoExtraPages = true;
    roll.ChildIDs = std::make_unique<qb::TIntegerList>();
    // Lists the same child numbers the SQL booked into this session, so booked must match the type
    // passed with it: 34 for the small one, 340 for the large one.
    for (int id = 1; id <= booked; ++id) {
      roll.ChildIDs->Add(id);
    }
    // Fetches the roll's rows from the server; it has to come before the layout on the next line,
    // which prints them.
    roll.Prepare();
    roll.QuickRep1->Prepare();
    rows = roll.TotalRows;
    benchmark::DoNotOptimize(roll.QuickRep1->QRPrinter()->PageCount());
  }
  // Shows the row count actually laid out, against which the fixed divisors 68 and 374 in main can
  // be checked.
  state.counters["rows"] = rows;
}

void BM_Roll34(benchmark::State& state) {
  PrepareAndLayOut(state, kSmallType, 34);
}
void BM_Roll340(benchmark::State& state) {
  PrepareAndLayOut(state, kLargeType, 340);
}
BENCHMARK(BM_Roll34)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Roll340)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The server is given FillService to seed its data, and the logon follows before any benchmark
  // uses the gateway.
  auto live = std::make_unique<qb::test::LiveServer>(FillService);
  live->LogOn();
  g_live = live.get();
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    const auto& t = medians.real;
    if (t.count("BM_Roll34") && t.count("BM_Roll340") && t.at("BM_Roll34") > 0) {
      // 34 booked lay out 2 pages of 34 rows, 340 booked 11 pages.
      const double per68 = t.at("BM_Roll34") / 68;
      // 11 pages of 34 rows are 374, and 2 pages are 68. Medians of 3.4 ms and 18.7 ms would both
      // give 0.05 ms a row, a ratio of 1.00x. These divisors have to change with the bookings or
      // the page layout.
      const double per374 = t.at("BM_Roll340") / 374;
      std::printf(
          "attendance roll: %.4f ms a row of 68, %.4f ms a row of 374: %.2fx (aim: at most "
          "1.2x)\n",
          per68, per374, per374 / per68);
    }
  });
  // Cleared before the server goes, so the pointer never dangles; the server in turn goes before
  // the QApplication.
  g_live = nullptr;
  live.reset();
  return result;
}
