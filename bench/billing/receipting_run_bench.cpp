// A whole receipting run through the gateway on loopback, as the payments
// page's Create All Receipts starts it: InitReceipting of every family,
// ReceiptPayment for each payment of the run, CloseReceipting; over the
// demo service and over one ten times its size. Before each run the
// receipts are removed, so that every run receipts every payment. Prints
// the cost per payment of both and their ratio.
// Aim: ten times the payments within 1.1 times the cost per payment.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "server/vy_data_module_indy.h"

namespace {

constexpr double kAimRatio = 1.1;
constexpr int kDemoFamilies = 120;
constexpr int kScale = 10;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int payments = 0;
};

// Made at first use, gone before the application object.
qb::bench::ServicesBySize<Service> g_services;

Service& ServiceOf(int families) {
  return g_services.Of(families, 1);
}

void ReceiptingRun(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  for (auto _ : state) {
    state.PauseTiming();
    gateway.ExecuteSQL("DELETE FROM ReceiptAllocations;");
    gateway.ExecuteSQL("DELETE FROM Receipts;");
    state.ResumeTiming();
    const std::string run = gateway.InitReceipting(0);
    const int count = gateway.GetPaymentCount(run);
    for (int i = 0; i < count; ++i) {
      gateway.ReceiptPayment(run, i);
    }
    gateway.CloseReceipting(run);
    service.payments = count;
    if (count == 0) {
      state.SkipWithError("the run had no payment");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int result = qb::bench::RunAtTwoSizes(
      argc, argv, "ReceiptingRun", ReceiptingRun, kDemoFamilies, kScale,
      [](double small, double large) {
        qb::bench::PrintCostPerItem("Receipting run", "payment", small,
                                    g_services[kDemoFamilies].payments, large,
                                    g_services[kDemoFamilies * kScale].payments, kAimRatio);
      });
  g_services.Clear();
  return result;
}
