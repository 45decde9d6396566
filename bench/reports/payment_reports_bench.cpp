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

#include <memory>
#include <string>

#include "bench/support/two_sizes.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "reports/forms/payments_entered_report.h"
#include "server/domain_lists.h"
#include "server/vy_data_module_indy.h"
#include "shell/preview/report_recordsets.h"

namespace {

constexpr double kAimPerItem = 1.2;
constexpr qb::bench::TwoSizes kSizes{120, 10};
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
  return g_services.Of(families, families / kSizes.demo);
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

}  // namespace

int main(int argc, char** argv) {
  return qb::bench::RunAtBothSizes(
      argc, argv, kSizes, g_services,
      {{"PaymentAllocations", &PaymentAllocations}, {"PaymentsEntered", &PaymentsEntered}},
      [](const qb::bench::Medians& m) {
        kSizes.PrintCostPer(m, "PaymentAllocations", "family", g_services, &Service::families,
                            kAimPerItem);
        kSizes.PrintCostPer(m, "PaymentsEntered", "payment row", g_services, &Service::paymentRows,
                            kAimPerItem);
      });
}
