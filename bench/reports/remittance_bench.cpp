// The CCMS payment range reports through the gateway on loopback, as their
// launchers make them, over the last year's payment lines: the remittances
// summary (its grouped query, the funding and payment type look-ups and the
// report) and the service-level SCCB report (its query, the children's
// names and the report); over the demo service and over one ten times its
// size. The demo has no service-level SCCB, so each service is given one
// such line for every CCB line of an enrolled child. Prints the cost per
// payment line at both sizes and their ratios.
// Aim: ten times the families within 1.2 times the cost per payment line.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/two_sizes.h"
#include "core/message_table.h"
#include "core/short_string_list.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/ccms_payment_lists.h"
#include "reports/forms/payment_range_reports.h"
#include "server/vy_data_module_indy.h"
#include "shell/preview/report_recordsets.h"

namespace {

constexpr double kAimPerItem = 1.2;
constexpr qb::bench::TwoSizes kSizes{120, 10};
constexpr int kPeriodDays = 365;
constexpr int kServiceLevelSCCBSql = 71187;
constexpr int kRemittanceSummarySql = 71190;
constexpr int kFundingSitesSql = 71191;
constexpr int kPaymentTypesSql = 71192;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int summaryLines = 0;
  int sccbLines = 0;
};

qb::bench::ServicesBySize<Service> g_services;

Service& ServiceOf(int families) {
  return g_services.Of(families, families / kSizes.demo, [](Service& s) {
    s.installation->server->Services()
        .Open(qb::bench::DemoInstallation::kService)
        ->Db()
        .ExecScript(
            "INSERT INTO CCMSPayments (PaymentLineItemId, CCBApprovalId, GSTExclusiveAmount, "
            "AttendanceId, DatePaid, EnrolmentId, ClearingNumber, OrganisationInvoiceNumber, "
            "PaymentType, RemittanceDescription, PaymentOrRefund) SELECT 'SL' || "
            "P.PaymentLineItemId, P.CCBApprovalId, Round(P.GSTExclusiveAmount / 10, 2), "
            "P.AttendanceId, P.DatePaid, E.FaCSIAEnrolmentID, P.ClearingNumber, "
            "P.OrganisationInvoiceNumber, 8, 'Service level SCCB', 'Payment' FROM CCMSPayments "
            "AS P INNER JOIN AttendanceRecords AS R ON R.FaCSIAAttendanceId = P.AttendanceId "
            "INNER JOIN Enrolments AS E ON E.ChildID = R.ChildID AND E.LocationID = R.LocationID "
            "AND E.CareType = R.CareType WHERE P.PaymentType = 2 AND "
            "IFNULL(E.FaCSIAEnrolmentID, '') <> '';");
  });
}

int32_t FirstDay(qb::TVyDataModule& gateway) {
  return gateway.ServerDate() - kPeriodDays + 1;
}

void RemittancesSummary(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t first = FirstDay(gateway);
  const int32_t last = gateway.ServerDate();
  // The lines the summary adds up, not the rows it prints: a week's lines
  // of one approval mostly print as one row.
  service.summaryLines =
      gateway
          .GetRecordset(qb::Format("SELECT Count(*) FROM CCMSPayments WHERE DatePaid Between %d "
                                   "And %d AND Not ClearingNumber Is Null",
                                   first, last))
          ->Fields()[0]
          .AsInteger();
  for (auto _ : state) {
    std::unique_ptr<qb::Recordset> lines =
        gateway.GetRecordset(qb::Format(qb::LoadStr(kRemittanceSummarySql), first, last));
    qb::TRemittanceSummaryForm report;
    report.FirstDay = first;
    report.LastDay = last;
    report.ServiceName = gateway.GetServiceName();
    report.Multisite = gateway.IsMultisite();
    report.adodsPaymentTypes.SetRecordset(
        qb::GetReportRecordset(gateway, qb::LoadStr(kPaymentTypesSql)));
    report.adodsFunding.SetRecordset(
        qb::GetReportRecordset(gateway, qb::LoadStr(kFundingSitesSql)));
    report.adodsRemittances.SetRecordset(qb::CloneReportRecordset(*lines));
    report.adodsRemittances.SetSort("CCBApprovalId, DatePaid, ClearingNumber");
    report.QuickRep1->Prepare();
    if (report.adodsRemittances.IsEmpty()) {
      state.SkipWithError("no payment lines in the year");
    }
  }
}

void ServiceLevelSCCB(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t first = FirstDay(gateway);
  const int32_t last = gateway.ServerDate();
  for (auto _ : state) {
    const std::unique_ptr<qb::TShortStringList> labels = qb::LoadApprovalLabels(gateway);
    std::unique_ptr<qb::Recordset> lines =
        gateway.GetRecordset(qb::Format(qb::LoadStr(kServiceLevelSCCBSql), first, last));
    const std::unique_ptr<qb::TShortStringList> names = qb::LoadPaymentChildNames(gateway, *lines);
    qb::TServiceLevelSCCBReportForm report;
    report.FirstDay = first;
    report.LastDay = last;
    report.ServiceName = gateway.GetServiceName();
    report.LabelList = labels.get();
    report.ChildNames = names.get();
    report.adodsSCCB.SetRecordset(qb::CloneReportRecordset(*lines));
    report.adodsSCCB.SetSort("LocationID, CareType, ChildID, DatePaid");
    report.QuickRep1->Prepare();
    service.sccbLines = report.adodsSCCB.RecordCount();
    if (service.sccbLines == 0) {
      state.SkipWithError("no service-level SCCB in the year");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return qb::bench::RunAtBothSizes(
      argc, argv, kSizes, g_services,
      {{"RemittancesSummary", &RemittancesSummary}, {"ServiceLevelSCCB", &ServiceLevelSCCB}},
      [](const qb::bench::Medians& m) {
        kSizes.PrintCostPer(m, "RemittancesSummary", "payment line", g_services,
                            &Service::summaryLines, kAimPerItem);
        kSizes.PrintCostPer(m, "ServiceLevelSCCB", "payment line", g_services, &Service::sccbLines,
                            kAimPerItem);
      });
}
