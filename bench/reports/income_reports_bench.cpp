// The income reports prepared through the gateway on loopback, as their
// launchers make them: the bookings income and the sessional income of the
// year to today, and the four-weekly CCB statements of the funding approval
// with the most processed attendance records for its latest period with
// records; over the demo service and over one ten times its size. Prints
// the cost per weekly charge, per booking charge and per child at both
// sizes and their ratios.
// Aim: ten times the service within 1.2 times each cost per row or child.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/two_sizes.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/ccb_statement_lists.h"
#include "reports/forms/child_care_benefits_report.h"
#include "reports/forms/sessional_income_report.h"
#include "reports/forms/weekly_charges_report.h"
#include "shell/preview/report_recordsets.h"

namespace {

constexpr double kAim = 1.2;
constexpr qb::bench::TwoSizes kSizes{120, 10};
constexpr int kYearDays = 365;
constexpr int kWeeklyChargesSql = 71720;

// The figures each benchmark divides its cost by.
struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int weeklyCharges = 0;
  int bookingCharges = 0;
  int children = 0;
  // The statements' approval and period.
  int32_t locationID = 0;
  int32_t careType = 0;
  int32_t periodEnd = 0;
};

qb::bench::ServicesBySize<Service> g_services;

int CountOf(qb::TVyDataModule& gateway, const std::string& sql) {
  std::unique_ptr<qb::Recordset> rs = gateway.GetRecordset(sql);
  const int count = rs->Eof() ? 0 : rs->Fields()[0].AsInteger();
  rs->Close();
  return count;
}

// The approval with the most processed records, and its latest period
// with any.
void FindStatements(Service& s) {
  qb::TVyDataModule& gateway = *s.installation->gateway;
  {
    std::unique_ptr<qb::Recordset> rs = gateway.GetRecordset(
        "SELECT AttendanceRecords.LocationID, AttendanceRecords.CareType, Count(*) AS Records "
        "FROM AttendanceRecords WHERE (((AttendanceRecords.AttendanceStatus)=3) AND "
        "((AttendanceRecords.Cancelled)=False)) GROUP BY AttendanceRecords.LocationID, "
        "AttendanceRecords.CareType ORDER BY Count(*) DESC;");
    if (rs->Eof()) {
      return;
    }
    s.locationID = rs->Fields()["LocationID"].AsInteger();
    s.careType = rs->Fields()["CareType"].AsInteger();
    rs->Close();
  }
  for (int32_t periodEnd : qb::CCBStatementPeriodEnds(gateway.ServerDate())) {
    qb::TStmtAttRecList records;
    qb::LoadStmtAttRecs(gateway, s.locationID, s.careType, periodEnd, records);
    if (!records.Empty()) {
      s.periodEnd = periodEnd;
      return;
    }
  }
}

Service& ServiceOf(const benchmark::State& state) {
  const int families = static_cast<int>(state.range(0));
  return g_services.Of(families, families / kSizes.demo, FindStatements);
}

int32_t YearStart(qb::TVyDataModule& gateway) {
  return gateway.ServerDate() - kYearDays + 1;
}

void BookingsIncome(benchmark::State& state) {
  Service& service = ServiceOf(state);
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t first = YearStart(gateway);
  const int32_t dayAfter = gateway.ServerDate() + 1;
  for (auto _ : state) {
    std::unique_ptr<qb::Recordset> charges = qb::GetReportRecordset(
        gateway, qb::Format(qb::LoadStr(kWeeklyChargesSql), qb::AccessDateLiteral(first),
                            qb::AccessDateLiteral(dayAfter)));
    service.weeklyCharges = charges->RecordCount();
    qb::TrptWeeklyCharges report(gateway, first, dayAfter);
    report.ADODataSet1.SetRecordset(qb::CloneReportRecordset(*charges));
    report.QuickRep1->Prepare();
  }
  if (service.weeklyCharges == 0) {
    state.SkipWithError("no weekly charges in the year");
  }
}

void SessionalIncome(benchmark::State& state) {
  Service& service = ServiceOf(state);
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t first = YearStart(gateway);
  const int32_t last = gateway.ServerDate();
  service.bookingCharges =
      CountOf(gateway,
              qb::Format("SELECT Count(*) FROM BookingCharges WHERE (((BookingCharges.SessionDate) "
                         "Between %d And %d));",
                         first, last));
  for (auto _ : state) {
    qb::TrptSessionalIncome report(gateway);
    if (!report.Load(first, last)) {
      state.SkipWithError("no booking charges in the year");
      break;
    }
    report.QuickRep1->Prepare();
  }
}

void CCBStatements(benchmark::State& state) {
  Service& service = ServiceOf(state);
  qb::TVyDataModule& gateway = *service.installation->gateway;
  if (service.periodEnd == 0) {
    state.SkipWithError("no processed attendance records");
    return;
  }
  for (auto _ : state) {
    qb::TStmtAttRecList records;
    qb::LoadStmtAttRecs(gateway, service.locationID, service.careType, service.periodEnd, records);
    qb::TChildDetailsList children;
    qb::LoadStmtChildren(gateway, records, children);
    qb::TChildCareBenefitsReportForm report(gateway, service.locationID, service.careType,
                                            service.periodEnd, records, children);
    report.QuickRep1->Prepare();
    service.children = children.Count();
  }
}

}  // namespace

int main(int argc, char** argv) {
  return qb::bench::RunAtBothSizes(
      argc, argv, kSizes, g_services,
      {{"BookingsIncome", &BookingsIncome},
       {"SessionalIncome", &SessionalIncome},
       {"CCBStatements", &CCBStatements}},
      [](const qb::bench::Medians& m) {
        kSizes.PrintCostPer(m, "BookingsIncome", "weekly charge", g_services,
                            &Service::weeklyCharges, kAim);
        kSizes.PrintCostPer(m, "SessionalIncome", "booking charge", g_services,
                            &Service::bookingCharges, kAim);
        kSizes.PrintCostPer(m, "CCBStatements", "child", g_services, &Service::children, kAim);
      });
}
