// The debt reports prepared through the gateway on loopback, as their
// launchers make them: the debt list as at today (the server's aged debt
// of every family and the report), and the reconciliation of the last
// ninety days (the aged debt at both ends, the period's sums and the
// report); over the demo service and over one ten times its size. Prints
// the families listed, the cost per family of the debt list at both sizes
// and their ratio, and the ratio of the reconciliation's costs.
// Aims: ten times the families within 1.2 times the debt list's cost per
// family, and within 11 times the reconciliation's cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/two_sizes.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "reports/forms/debt_list_report.h"
#include "reports/forms/debt_reconciliation_report.h"
#include "server/vy_data_module_indy.h"
#include "shell/preview/report_recordsets.h"

namespace {

constexpr double kAimPerFamily = 1.2;
constexpr double kAimReconciliation = 11;
constexpr qb::bench::TwoSizes kSizes{120, 10};
constexpr int kPeriodDays = 90;
constexpr int kWklyChgsSumsSql = 71201;
constexpr int kAdjustmentSumsSql = 71202;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int families = 0;
};

// Made at first use, gone before the application object.
qb::bench::ServicesBySize<Service> g_services;

Service& ServiceOf(int families) {
  return g_services.Of(families, families / kSizes.demo);
}

void DebtList(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  for (auto _ : state) {
    qb::TrptDebtList report(gateway.ServerDate(), false, gateway.GetServiceName());
    report.LoadDebts(gateway);
    report.QuickRep1->Prepare();
    service.families = report.Debts->Count();
    if (service.families == 0) {
      state.SkipWithError("nobody owes anything");
    }
  }
}

void DebtReconciliation(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t last = gateway.ServerDate();
  const int32_t first = last - kPeriodDays + 1;
  const auto sql = [&](int textId) {
    return qb::Format(qb::LoadStr(textId), qb::AccessDateLiteral(first),
                      qb::AccessDateLiteral(last + 1));
  };
  for (auto _ : state) {
    qb::TDebtReconciliationReport report(gateway, first, last);
    report.ServiceName = gateway.GetServiceName();
    report.adodsWklyChgs.SetRecordset(qb::GetReportRecordset(gateway, sql(kWklyChgsSumsSql)));
    report.adodsAdjustments.SetRecordset(qb::GetReportRecordset(gateway, sql(kAdjustmentSumsSql)));
    report.QuickRep1->Prepare();
    if (report.CalculatedClose != report.CloseBalance) {
      state.SkipWithError("the calculated close is not the closing debt");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return qb::bench::RunAtBothSizes(
      argc, argv, kSizes, g_services,
      {{"DebtList", &DebtList}, {"DebtReconciliation", &DebtReconciliation}},
      [](const qb::bench::Medians& m) {
        kSizes.PrintCostPer(m, "DebtList", "family", g_services, &Service::families, kAimPerFamily);
        kSizes.PrintTimes(m, "DebtReconciliation",
                          "Debt reconciliation of " + std::to_string(kPeriodDays) + " days",
                          kAimReconciliation);
      });
}
