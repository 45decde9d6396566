// The Emails page's families list, loaded from a live server on loopback
// and shown ticked as "All Active Parents", for a service of the demo's 120
// families and for one ten times that, as the cost per family of the larger
// over the smaller (aim: at most 1.2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/median_reporter.h"
#include "dataserver/data_server.h"
#include "dataserver/service_database.h"
#include "platform/ui/post_message.h"
#include "reports/email/emails_page_frame.h"
#include "support/event_loop.h"
#include "support/live_server.h"

namespace {

constexpr int kDemoFamilies = 120;

qb::test::LiveServer* g_live = nullptr;
int g_families = 0;

// Families of the demo's kind up to the count: one active child each,
// every twelfth without an address, every tenth with a second child no
// longer active.
void HaveFamilies(int families) {
  if (g_families >= families) {
    return;
  }
  std::unique_ptr<qb::ServiceDatabase> db =
      g_live->Server().Services().Open(qb::test::kLiveService);
  db->Db().ExecScript(
      "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(g_families + 1) +
      " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(families) +
      ") INSERT INTO Parents (ParentID, FamilyName, AccountName, EmailAddresses) SELECT i, "
      "'Family' || (i * 7919 % 997), 'Pat and Sam ' || i, CASE WHEN i % 12 = 0 THEN NULL ELSE "
      "'pat' || i || '@example.net' END FROM n;"
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) SELECT ParentID, "
      "ParentID, 'Kid', FamilyName, 1 FROM Parents WHERE ParentID > " +
      std::to_string(g_families) +
      ";"
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) SELECT ParentID + "
      "100000, ParentID, 'Old', FamilyName, 0 FROM Parents WHERE ParentID % 10 = 0 AND ParentID "
      "> " +
      std::to_string(g_families) + ";");
  g_families = families;
}

void LoadAndShow(benchmark::State& state, int families) {
  HaveFamilies(families);
  QWidget host;
  const QString shown = QString::number(families) + QStringLiteral(" selected");
  for (auto _ : state) {
    qb::TEmailsPageFrame page(&host, g_live->Gateway());
    page.Activate(qb::WindowHandle(&host));
    if (!qb::RunLoopUntil(
            [&] {
              return page.lvwCustomers->topLevelItemCount() == families && !page.MembersLoading &&
                     page.lblNumSelected->text() == shown;
            },
            60000)) {
      state.SkipWithError("the families were not shown");
      return;
    }
  }
  state.counters["families"] = families;
}

void BM_Families1x(benchmark::State& state) {
  LoadAndShow(state, kDemoFamilies);
}
void BM_Families10x(benchmark::State& state) {
  LoadAndShow(state, 10 * kDemoFamilies);
}
BENCHMARK(BM_Families1x)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Families10x)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto live = std::make_unique<qb::test::LiveServer>();
  live->LogOn();
  g_live = live.get();
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    const auto& t = medians.real;
    if (t.count("BM_Families1x") && t.count("BM_Families10x") && t.at("BM_Families1x") > 0) {
      const double per1x = t.at("BM_Families1x") / kDemoFamilies;
      const double per10x = t.at("BM_Families10x") / (10 * kDemoFamilies);
      std::printf(
          "emails page families: %.4f ms a family of %d, %.4f ms a family of %d: %.2fx (aim: at "
          "most 1.2x)\n",
          per1x, kDemoFamilies, per10x, 10 * kDemoFamilies, per10x / per1x);
    }
  });
  g_live = nullptr;
  live.reset();
  return result;
}
