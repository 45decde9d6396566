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

#include <memory>
#include <string>

#include "bench/support/two_sizes.h"
#include "platform/ado/recordset.h"
#include "reports/accountants_period.h"
#include "reports/forms/postings_report.h"
#include "server/domain_lists.h"
#include "server/vy_data_module_indy.h"

namespace {

constexpr double kAimReport = 11;
constexpr double kAimPerRecord = 1.2;
constexpr qb::bench::TwoSizes kSizes{120, 10};
constexpr int kPeriodDays = 365;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int records = 0;
};

// Made at first use, gone before the application object.
qb::bench::ServicesBySize<Service> g_services;

Service& ServiceOf(int families) {
  return g_services.Of(families, families / kSizes.demo);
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

}  // namespace

int main(int argc, char** argv) {
  return qb::bench::RunAtBothSizes(
      argc, argv, kSizes, g_services,
      {{"AccountantsReport", &AccountantsReport}, {"UnpaidTotals", &UnpaidTotals}},
      [](const qb::bench::Medians& m) {
        kSizes.PrintTimes(m, "AccountantsReport",
                          "Accountants report of " + std::to_string(kPeriodDays) + " days",
                          kAimReport);
        kSizes.PrintCostPer(m, "UnpaidTotals", "attendance record", g_services, &Service::records,
                            kAimPerRecord);
      });
}
