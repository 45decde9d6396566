// The accountants' figures through the gateway on loopback: the
// accountants report of the last year as its launcher makes it (the
// period's statements, the customers' debt, the unpaid fee reductions and
// the advances at both ends, then the report), and the unpaid fee
// reduction totals as at today; over the demo service and over one ten
// times its size. Prints the report's ratio and the totals' cost per
// attendance record at both sizes with their ratio.
// Aims: ten times the service within 11 times the report's cost, and
// within 1.2 times the totals' cost per attendance record.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "platform/ado/recordset.h"
#include "reports/accountants_period.h"
#include "reports/forms/postings_report.h"
#include "server/domain_lists.h"
#include "server/vy_data_module_indy.h"

namespace {

constexpr double kAimReport = 11;
constexpr double kAimPerRecord = 1.2;
constexpr int kDemoFamilies = 120;
constexpr int kScale = 10;
constexpr int kPeriodDays = 365;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int records = 0;
};

// Made at first use, gone before the application object.
qb::bench::ServicesBySize<Service> g_services;

Service& ServiceOf(int families) {
  return g_services.Of(families, families / kDemoFamilies);
}

void AccountantsReport(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t last = gateway.ServerDate();
  for (auto _ : state) {
    const qb::TAccountantsPeriod period =
        qb::LoadAccountantsPeriod(gateway, last - kPeriodDays + 1, last);
    qb::TPostingsReportForm report;
    report.ServiceName = gateway.GetServiceName();
    report.Start = last - kPeriodDays + 1;
    report.End = last;
    report.Groups = &period.Groups;
    report.Balances = &period.Balances;
    report.QuickRep1->Prepare();
    if (period.Groups.empty()) {
      state.SkipWithError("nothing posted in the year");
    }
  }
}

void UnpaidTotals(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  std::unique_ptr<qb::Recordset> count =
      gateway.GetRecordset("SELECT Count(*) AS N FROM AttendanceRecords;");
  service.records = count->Fields()["N"].AsInteger();
  for (auto _ : state) {
    const auto totals = gateway.GetUnpaidAttRecsTotals(gateway.ServerDate());
    benchmark::DoNotOptimize(totals->Count());
  }
}

double Median(const qb::bench::Medians& medians, const std::string& name, int families) {
  const auto found = medians.real.find(name + "/" + std::to_string(families));
  return found == medians.real.end() ? 0 : found->second;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (const auto& [name, function] : {std::pair{"AccountantsReport", &AccountantsReport},
                                       std::pair{"UnpaidTotals", &UnpaidTotals}}) {
    benchmark::RegisterBenchmark(name, function)
        ->Arg(kDemoFamilies)
        ->Arg(kDemoFamilies * kScale)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    const double small = Median(m, "AccountantsReport", kDemoFamilies);
    const double large = Median(m, "AccountantsReport", kDemoFamilies * kScale);
    if (small > 0 && large > 0) {
      std::printf(
          "Accountants report of %d days: %.1f ms, ten times the service %.1f ms: %.2fx "
          "(aim <= %.0fx)\n",
          kPeriodDays, small, large, large / small, kAimReport);
    }
    const double totalsSmall = Median(m, "UnpaidTotals", kDemoFamilies);
    const double totalsLarge = Median(m, "UnpaidTotals", kDemoFamilies * kScale);
    const int smallRecords = g_services[kDemoFamilies].records;
    const int largeRecords = g_services[kDemoFamilies * kScale].records;
    if (totalsSmall > 0 && totalsLarge > 0 && smallRecords > 0 && largeRecords > 0) {
      const double perSmall = totalsSmall / smallRecords;
      const double perLarge = totalsLarge / largeRecords;
      std::printf(
          "Unpaid fee reduction totals, cost per attendance record: %.4f ms over %d, "
          "%.4f ms over %d: %.2fx (aim <= %.1fx)\n",
          perSmall, smallRecords, perLarge, largeRecords, perLarge / perSmall, kAimPerRecord);
    }
  });
  g_services.Clear();
  return result;
}
