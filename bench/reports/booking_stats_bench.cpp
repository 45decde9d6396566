// The booking statistics reports made through the gateway on loopback as
// their launchers make them, over the demo service and one ten times its
// size: the weekly bookings summary of the whole year and the children
// booked in the current week (every session type), each read and laid out,
// per booking read; and the hours of care statistics of the year, per
// booking charge counted.
// Aim: ten times the families within 1.2 times the cost per row.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/two_sizes.h"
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

// Times three ways of reading bookings at two service sizes and relates each time to the number of
// records behind it. ServiceOf hands a benchmark the installation for its family count, and the
// benchmark leaves its record count in that Service. RunAtBothSizes runs the registered functions,
// and the closing lambda pairs each median with the matching count through a pointer to member. A
// count therefore has to be set by the time its cost is printed.
constexpr double kAimRatio = 1.2;
constexpr qb::bench::TwoSizes kSizes{120, 10};
// Id of a text fetched with LoadStr, which takes the first and last day of the year as its two
// format arguments.
constexpr int kHoursOfCareSql = 71294;

// Owns one installation together with the counts used as divisors. The two booking counts are
// rewritten in each iteration, while charges is counted outside the timed loops.
struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int yearBookings = 0;
  int weekBookings = 0;
  int charges = 0;
  int pages = 0;
};

qb::bench::ServicesBySize<Service> g_services;

// The year comes from this machine's clock, whereas the weekly benchmark takes its date from the
// server.
int32_t FirstOfYear() {
  return qb::EncodeDayNo(qb::YearOfDate(qb::Today()), 1, 1);
}

int32_t LastOfYear() {
  return qb::EncodeDayNo(qb::YearOfDate(qb::Today()), 12, 31);
}

Service& ServiceOf(int families) {
  // The second argument is the multiple of the demo size: 120 families give 1 and 1200 give 10.
  return g_services.Of(families, families / kSizes.demo, [](Service& s) {
    // Counts charges with hours, both end days included. In SQL a null AttHours fails the
    // comparison as well, so such rows are left out.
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
    // Fills counts for the report and returns the number of bookings read, which becomes the
    // divisor for this benchmark.
    service.yearBookings = qb::LoadWeeklyCounts(gateway, qb::TWeeklyCountsKey::Status,
                                                FirstOfYear(), LastOfYear(), counts);
    const std::unique_ptr<qb::TIDNameList> names = qb::LoadWeeklySessTypeNames(gateway);
    qb::TWeeklyBookingsReportForm report;
    // The report keeps plain pointers to counts and names. Both are declared before it, so they
    // are destroyed after it.
    report.Counts = &counts;
    report.SessTypeNames = names.get();
    report.ServiceName = gateway.GetServiceName();
    report.QuickRep1->Prepare();
    service.pages = report.QuickRep1->QRPrinter()->PageCount();
    // Without bookings the report would be nearly empty and the cost per booking would have no
    // divisor, so the run is marked as an error instead of giving a figure.
    if (service.yearBookings == 0) {
      state.SkipWithError("no booking was counted");
    }
  }
}

void ChildrenBookedInWeek(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  // Worked out once before the loop, so this request for the server's date is not timed.
  const int32_t weekEnd = qb::WeekEndingSunday(gateway.ServerDate());
  for (auto _ : state) {
    qb::TIDNameList names;
    qb::LoadWeekSessTypeNames(gateway, names);
    qb::TChildRecordList children;
    qb::LoadActiveChildRecords(gateway, children, 0);
    qb::TBookedInWeekList booked(gateway);
    // Needs the child records loaded just before. The 0 asks for every session type.
    service.weekBookings = qb::LoadBookedInWeek(gateway, weekEnd, 0, children, booked);
    // Has to follow the load and precede Prepare, so that the report prints the bookings in this
    // order.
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
    // Walks to the end so that reading each row is timed along with the query.
    for (; !rs->Eof(); rs->MoveNext()) {
      ++rows;
    }
    // Checks the divisor as well as the result: rows without counted charges would still leave
    // nothing to divide by.
    if (rows == 0 || service.charges == 0) {
      state.SkipWithError("no booking charge in the year");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The names registered here are the keys used to look up the medians below, so both have to
  // change together.
  return qb::bench::RunAtBothSizes(
      argc, argv, kSizes, g_services,
      {{"WeeklyBookingsSummary", &WeeklyBookingsSummary},
       {"ChildrenBookedInWeek", &ChildrenBookedInWeek},
       {"HoursOfCareQuery", &HoursOfCareQuery}},
      [](const qb::bench::Medians& m) {
        // For example, 60 ms for 6,000 bookings is 0.010 ms each and 660 ms for 60,000 is 0.011
        // ms, a ratio of 1.1 against the aim of 1.2.
        kSizes.PrintCostPer(m, "WeeklyBookingsSummary", "booking", g_services,
                            &Service::yearBookings, kAimRatio);
        kSizes.PrintCostPer(m, "ChildrenBookedInWeek", "booking", g_services,
                            &Service::weekBookings, kAimRatio);
        kSizes.PrintCostPer(m, "HoursOfCareQuery", "booking charge", g_services, &Service::charges,
                            kAimRatio);
      });
}
