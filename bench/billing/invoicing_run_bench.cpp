// A whole invoicing run through the gateway on loopback, as the invoice
// batches page starts it: InitInvoicing, PrepareOneInvoice for every family
// of GetAllParents, CloseInvoicing; over the demo service and over one ten
// times its size: ten times the families, and sessions that take ten times
// the children, so that its families are booked as the demo's are. Each run
// closes a week later than the one before, so that every run charges a new
// week and makes an invoice per booked family. Prints the bookings and the
// cost per family of both and their ratio.
// Aim: ten times the families within 1.1 times the cost per family.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "dataserver/server_clock.h"
#include "server/vy_data_module_indy.h"

namespace {

constexpr double kAimRatio = 1.1;
constexpr int kDemoFamilies = 120;
constexpr int kScale = 10;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int32_t nextClose = 0;
  int families = 0;
  int invoiced = 0;
};

// Made at first use, gone before the application object.
qb::bench::ServicesBySize<Service> g_services;

Service& ServiceOf(int families) {
  return g_services.Of(families, families / kDemoFamilies,
                       [](Service& s) { s.nextClose = qb::WeekEndingSunday(qb::ServerDayNo()); });
}

void InvoicingRun(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  for (auto _ : state) {
    const int32_t close = service.nextClose;
    service.nextClose += 7;
    const std::string run = gateway.InitInvoicing(close);
    qb::TIntegerList families;
    gateway.GetAllParents(families);
    int invoiced = 0;
    for (int i = 0; i < families.Count(); ++i) {
      invoiced += gateway.PrepareOneInvoice(run, families[i], close, false, false, true) ? 1 : 0;
    }
    gateway.CloseInvoicing(run);
    service.families = families.Count();
    service.invoiced = invoiced;
    if (invoiced == 0) {
      state.SkipWithError("the run made no invoice");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int result = qb::bench::RunAtTwoSizes(
      argc, argv, "InvoicingRun", InvoicingRun, kDemoFamilies, kScale,
      [](double small, double large) {
        const Service& demo = g_services[kDemoFamilies];
        const Service& ten = g_services[kDemoFamilies * kScale];
        for (const Service* s : {&demo, &ten}) {
          std::printf("%d families: %.1f bookings a family, %d invoiced in the last run\n",
                      s->families, static_cast<double>(s->installation->bookings) / s->families,
                      s->invoiced);
        }
        qb::bench::PrintCostPerItem("Invoicing run", "family", small, demo.families, large,
                                    ten.families, kAimRatio);
      });
  g_services.Clear();
  return result;
}
