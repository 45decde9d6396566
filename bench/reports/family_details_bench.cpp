// The reports page's Family Details report prepared through the gateway on
// loopback, as its launcher makes it: every family with an active child,
// its children and notes, then the pages with each family's contacts and
// each note's text fetched while they are laid out; over the demo service
// and over one ten times its size. Prints the families reported and the
// cost per family of both and their ratio.
// Aim: ten times the families within 1.2 times the cost per family.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "reports/forms/family_details_report.h"
#include "server/domain_lists.h"
#include "server/vy_data_module_indy.h"

namespace {

constexpr double kAimRatio = 1.2;
constexpr int kDemoFamilies = 120;
constexpr int kScale = 10;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int families = 0;
  int pages = 0;
};

// Made at first use, gone before the application object.
qb::bench::ServicesBySize<Service> g_services;

Service& ServiceOf(int families) {
  return g_services.Of(families, families / kDemoFamilies);
}

void FamilyDetailsReport(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  for (auto _ : state) {
    qb::TFamilyDetailsReportForm report(gateway);
    const std::unique_ptr<qb::TChildBooleanOptionsList> options =
        qb::LoadFamilyDetails(report, gateway, 0);
    report.QuickRep1->Prepare();
    service.families = report.adodsParents.RecordCount();
    service.pages = report.QuickRep1->QRPrinter()->Pages().PageCount();
    report.CloseDataSets();
    if (service.families == 0) {
      state.SkipWithError("no family was reported");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int result = qb::bench::RunAtTwoSizes(
      argc, argv, "FamilyDetailsReport", FamilyDetailsReport, kDemoFamilies, kScale,
      [](double small, double large) {
        const Service& s = g_services[kDemoFamilies];
        const Service& l = g_services[kDemoFamilies * kScale];
        std::printf("Family details: %d pages over %d families, %d pages over %d\n", s.pages,
                    s.families, l.pages, l.families);
        qb::bench::PrintCostPerItem("Family details", "family", small, s.families, large,
                                    l.families, kAimRatio);
      });
  g_services.Clear();
  return result;
}
