// The booking statistics reports made through the gateway on loopback as
// their launchers make them, over the demo service and one ten times its
// size: the weekly bookings summary of the whole year and the children
// booked in the current week (every session type), each read and laid out,
// per booking read; and the hours of care statistics of the year, per
// booking charge counted.
// Aim: ten times the families within 1.2 times the cost per row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/booked_in_week.h"
#include "reports/forms/bookings_for_week_report.h"
#include "reports/forms/weekly_attendance_report.h"
#include "reports/weekly_counts.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module_indy.h"
#include "sessions/child_records.h"

namespace {

constexpr double kAimRatio = 1.2;
constexpr int kDemoFamilies = 120;
constexpr int kScale = 10;
constexpr int kHoursOfCareSql = 71294;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int yearBookings = 0;
  int weekBookings = 0;
  int charges = 0;
  int pages = 0;
};

qb::bench::ServicesBySize<Service> g_services;

int32_t FirstOfYear() {
  return qb::EncodeDayNo(qb::YearOfDate(qb::Today()), 1, 1);
}

int32_t LastOfYear() {
  return qb::EncodeDayNo(qb::YearOfDate(qb::Today()), 12, 31);
}

Service& ServiceOf(int families) {
  return g_services.Of(families, families / kDemoFamilies, [](Service& s) {
    auto rs = s.installation->gateway->GetRecordset(
        qb::Format("SELECT Count(*) FROM BookingCharges WHERE SessionDate Between %d And %d "
                   "AND AttHours <> 0",
                   FirstOfYear(), LastOfYear()));
    s.charges = rs->Fields()[0].AsInteger();
  });
}

void WeeklyBookingsSummary(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  for (auto _ : state) {
    qb::TWeeklyCountsList counts;
    service.yearBookings = qb::LoadWeeklyCounts(gateway, qb::TWeeklyCountsKey::Status,
                                                FirstOfYear(), LastOfYear(), counts);
    const std::unique_ptr<qb::TIDNameList> names = qb::LoadWeeklySessTypeNames(gateway);
    qb::TWeeklyBookingsReportForm report;
    report.Counts = &counts;
    report.SessTypeNames = names.get();
    report.ServiceName = gateway.GetServiceName();
    report.QuickRep1->Prepare();
    service.pages = report.QuickRep1->QRPrinter()->PageCount();
    if (service.yearBookings == 0) {
      state.SkipWithError("no booking was counted");
    }
  }
}

void ChildrenBookedInWeek(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  const int32_t weekEnd = qb::WeekEndingSunday(gateway.ServerDate());
  for (auto _ : state) {
    qb::TIDNameList names;
    qb::LoadWeekSessTypeNames(gateway, names);
    qb::TChildRecordList children;
    qb::LoadActiveChildRecords(gateway, children, 0);
    qb::TBookedInWeekList booked(gateway);
    service.weekBookings = qb::LoadBookedInWeek(gateway, weekEnd, 0, children, booked);
    booked.SetPrintOrder();
    qb::TBookingsForWeekForm report;
    report.WeekEnd = weekEnd;
    report.SessTypeNames = &names;
    report.Bookings = &booked;
    report.QuickRep1->Prepare();
    if (service.weekBookings == 0) {
      state.SkipWithError("no booking in the week");
    }
  }
}

void HoursOfCareQuery(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  for (auto _ : state) {
    auto rs =
        gateway.GetRecordset(qb::Format(qb::LoadStr(kHoursOfCareSql), FirstOfYear(), LastOfYear()));
    int rows = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
      ++rows;
    }
    if (rows == 0 || service.charges == 0) {
      state.SkipWithError("no booking charge in the year");
    }
  }
}

void Register(const char* name, void (*function)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, function)
      ->Arg(kDemoFamilies)
      ->Arg(kDemoFamilies * kScale)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
}

// The cost per row at both sizes and their ratio.
void ReportPerRow(const qb::bench::Medians& m, const char* name, const char* what,
                  int Service::*rows) {
  const std::string small = std::string(name) + "/" + std::to_string(kDemoFamilies);
  const std::string large = std::string(name) + "/" + std::to_string(kDemoFamilies * kScale);
  if (m.real.count(small) == 0 || m.real.count(large) == 0) {
    return;
  }
  const Service& s = g_services[kDemoFamilies];
  const Service& l = g_services[kDemoFamilies * kScale];
  const double perSmall = m.real.at(small) * 1000 / (s.*rows);
  const double perLarge = m.real.at(large) * 1000 / (l.*rows);
  std::printf(
      "%s, cost per %s: %.2f us over %d, %.2f us over %d; ten times the families: "
      "%.2fx (aim <= %.1fx)\n",
      name, what, perSmall, s.*rows, perLarge, l.*rows, perLarge / perSmall, kAimRatio);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Register("WeeklyBookingsSummary", WeeklyBookingsSummary);
  Register("ChildrenBookedInWeek", ChildrenBookedInWeek);
  Register("HoursOfCareQuery", HoursOfCareQuery);
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    ReportPerRow(m, "WeeklyBookingsSummary", "booking", &Service::yearBookings);
    ReportPerRow(m, "ChildrenBookedInWeek", "booking", &Service::weekBookings);
    ReportPerRow(m, "HoursOfCareQuery", "booking charge", &Service::charges);
  });
  g_services.Clear();
  return result;
}
