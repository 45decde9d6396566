// The payment reports through the gateway on loopback, as their launchers
// make them: the allocation of the last year's payments (the server follows
// every family's money through its receipts and the dry run) and the
// payments entered in the last year with the reconciliation (three queries
// and the report); over the demo service and over one ten times its size.
// Prints the cost per family of the allocation and per payment row of the
// payments entered at both sizes and their ratios.
// Aim: ten times the families within 1.2 times the cost per family (per
// payment row).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "reports/forms/payments_entered_report.h"
#include "server/domain_lists.h"
#include "server/vy_data_module_indy.h"
#include "shell/preview/report_recordsets.h"

namespace {

constexpr double kAimPerItem = 1.2;
constexpr int kDemoFamilies = 120;
constexpr int kScale = 10;
constexpr int kPeriodDays = 365;
constexpr int kPaymentsEnteredSql = 71529;
constexpr int kRetroPaymentsSql = 71530;
constexpr int kLatePaymentsSql = 71531;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int families = 0;
  int paymentRows = 0;
};

// Made at first use, gone before the application object.
qb::bench::ServicesBySize<Service> g_services;

Service& ServiceOf(int families) {
  return g_services.Of(families, families / kDemoFamilies);
}

void PaymentAllocations(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t last = gateway.ServerDate();
  const int32_t fromLT = qb::DayNoToLongTime(last - kPeriodDays + 1);
  const int32_t toLT = qb::DayNoToLongTime(last + 1) - 1;
  for (auto _ : state) {
    std::unique_ptr<qb::TPaymtAllocsList> allocs = gateway.GetPaymentAllocs(fromLT, toLT);
    service.families = allocs->Count();
    if (service.families == 0) {
      state.SkipWithError("no payments in the year");
    }
  }
}

void PaymentsEntered(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t last = gateway.ServerDate();
  const int32_t first = last - kPeriodDays + 1;
  const std::string after = qb::AccessDateLiteral(first);
  const std::string before = qb::AccessDateLiteral(last + 1);
  for (auto _ : state) {
    qb::TPaymentsEnteredReportForm report;
    report.FirstDay = first;
    report.LastDay = last;
    report.ServiceName = gateway.GetServiceName();
    report.adodsPaymentsEntered.SetRecordset(qb::GetReportRecordset(
        gateway, qb::Format(qb::LoadStr(kPaymentsEnteredSql), after, before)));
    report.adodsPaymtEntriesRetroInput.SetRecordset(qb::GetReportRecordset(
        gateway, qb::Format(qb::LoadStr(kRetroPaymentsSql), after, before, first)));
    report.adodsPaymtEntriesLateInput.SetRecordset(qb::GetReportRecordset(
        gateway, qb::Format(qb::LoadStr(kLatePaymentsSql), first, last, before)));
    for (qb::TDataSet* ds : {&report.adodsPaymentsEntered, &report.adodsPaymtEntriesRetroInput,
                             &report.adodsPaymtEntriesLateInput}) {
      ds->SetSort("EntryDT");
    }
    report.QuickRep1->Prepare();
    service.paymentRows = report.adodsPaymentsEntered.RecordCount() +
                          report.adodsPaymtEntriesRetroInput.RecordCount() +
                          report.adodsPaymtEntriesLateInput.RecordCount();
    if (service.paymentRows == 0) {
      state.SkipWithError("no payments entered in the year");
    }
  }
}

double Median(const qb::bench::Medians& medians, const std::string& name, int families) {
  const auto found = medians.real.find(name + "/" + std::to_string(families));
  return found == medians.real.end() ? 0 : found->second;
}

// The cost per item at both sizes and their ratio.
void PrintPerItem(const qb::bench::Medians& m, const char* name, const char* what,
                  int Service::*count) {
  const double small = Median(m, name, kDemoFamilies);
  const double large = Median(m, name, kDemoFamilies * kScale);
  const int smallCount = g_services[kDemoFamilies].*count;
  const int largeCount = g_services[kDemoFamilies * kScale].*count;
  if (small > 0 && large > 0 && smallCount > 0 && largeCount > 0) {
    const double perSmall = small / smallCount;
    const double perLarge = large / largeCount;
    std::printf("%s, cost per %s: %.3f ms over %d, %.3f ms over %d\n", name, what, perSmall,
                smallCount, perLarge, largeCount);
    std::printf("Ten times the families: %.2fx the cost per %s (aim <= %.1fx)\n",
                perLarge / perSmall, what, kAimPerItem);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (const auto& [name, function] : {std::pair{"PaymentAllocations", &PaymentAllocations},
                                       std::pair{"PaymentsEntered", &PaymentsEntered}}) {
    benchmark::RegisterBenchmark(name, function)
        ->Arg(kDemoFamilies)
        ->Arg(kDemoFamilies * kScale)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    PrintPerItem(m, "PaymentAllocations", "family", &Service::families);
    PrintPerItem(m, "PaymentsEntered", "payment row", &Service::paymentRows);
  });
  g_services.Clear();
  return result;
}
