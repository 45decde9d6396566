// The Remittances window's load of CCMS payment lines over 1,000 and 10,000
// stored lines: the query through the gateway on loopback, the recordset's
// decoding, the lines stored and sorted oldest first, reported as the cost
// per line of both sizes and their ratio; and the store's adds and sort
// against a vector of the same records sorted with std::sort.
// Aims: ten times the lines within 1.2 times the cost per line; the store
// within 2 times the vector.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "ccms/ccms_payments_list.h"
#include "ccms/get_ccms_payments_thread.h"
#include "ccms/remittance_criteria.h"
#include "dataserver/service_database.h"
#include "platform/rtl/format.h"

namespace {

// The load may cost at most 1.2 times as much per line at 10,000 lines as at 1,000, so a step that
// grows faster than the data shows up.
constexpr double kAimRatio = 1.2;
constexpr double kAimStoreRatio = 2.0;
constexpr int kLines = 1000;
constexpr int kScale = 10;
// The family count stays at ten for both sizes, so that only the number of payment lines differs
// between the two services.
constexpr int kFamilies = 10;

// Line i: updated at a time that is not in order of adding, paid a day of
// the year, for one of four approvals.
std::string LinesSql(int count) {
  std::string sql;
  for (int i = 0; i < count; ++i) {
    sql += qb::Format(
        "INSERT INTO CCMSPayments (PaymentLineItemId, Updated, CCBApprovalId, "
        "GSTExclusiveAmount, AttendanceId, DatePaid, EnrolmentId, PayeeId, FinancialYear, "
        "ClearingNumber, InvoiceNumber, OrganisationInvoiceNumber, ProcessingDate, PaymentType, "
        "RemittanceDescription) VALUES ('PL%.9d', '2025-%.2d-%.2d %.2d:%.2d:00', '55500011%d', "
        "%d.25, "
        "'AT%.9d', %d, 'EN%.9d', 'PY55500011%d', '2025/2026', 'CN2025-%d', 'RCTI-%d', 'OI-%d', "
        "%d, 2, 'CCB fee reduction for the week ended %d');\n",
        i, 1 + i * 7 % 12, 1 + i * 13 % 28, i * 5 % 24, i % 60, i % 4, i % 90, i, 45900 + i % 365,
        i % 200, i % 4, i % 4, i % 52, i % 52, 45890 + i % 365, i % 52);
  }
  return sql;
}

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
};

// A std::map keeps its entries in place when others are added, so a reference handed out by
// ServiceOf stays valid until the map is cleared.
std::map<int, Service> g_services;

Service& ServiceOf(int lines) {
  Service& s = g_services[lines];
  // Only the first call for a size builds and fills the installation; later repetitions reuse it,
  // since the load only reads.
  if (!s.installation) {
    s.installation = std::make_unique<qb::bench::DemoInstallation>(kFamilies);
    std::unique_ptr<qb::ServiceDatabase> db =
        s.installation->server->Services().Open(qb::bench::DemoInstallation::kService);
    // The stored lines are deleted first, so the table holds exactly the requested number, which
    // RemittancesLoad checks. One transaction around the thousands of inserts spares a commit for
    // each of them.
    db->Db().ExecScript("BEGIN; DELETE FROM CCMSPayments;" + LinesSql(lines) + "COMMIT;");
  }
  return s;
}

void RemittancesLoad(benchmark::State& state) {
  // Fetched before the loop, so that building the service is not timed.
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::unique_ptr<qb::TCCMSPaymentsList> payments =
        qb::LoadCCMSPayments(*service.installation->gateway, {});
    // A short result would make the cost per line look better than it is, so it fails the run. The
    // list is freed at the end of each round, within the timed part.
    if (payments->Count() != state.range(0)) {
      state.SkipWithError("not every line was loaded");
      return;
    }
  }
}

std::vector<qb::CCMSPaymentRec> Records(int count) {
  std::vector<qb::CCMSPaymentRec> records(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // 7919 is prime and divides neither count, so i * 7919 % count takes each value below count
    // once: a shuffle without equal keys. With 1,000 records, record 1 gets 919 and so 46009.19,
    // record 2 gets 838 and so 46008.38. At 10,000 the product stays below 80 million, well within
    // an int.
    records[static_cast<size_t>(i)].Updated = 46000.0 + (i * 7919 % count) / 100.0;
    records[static_cast<size_t>(i)].PaymentLineItemId.Set(
        std::string("PL").append(std::to_string(i)));
  }
  return records;
}

void StoreAddAndSort(benchmark::State& state) {
  // Built outside the loop and by the same function as for VectorAddAndSort, so both sides add
  // identical records in the same order.
  const std::vector<qb::CCMSPaymentRec> records = Records(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new list each round, as one already filled and sorted would measure something else;
    // freeing it is timed too, as it is for the vector.
    qb::TCCMSPaymentsList list;
    for (const qb::CCMSPaymentRec& rec : records) {
      list.Add(rec);
    }
    list.SetCompare(qb::CompareUpdated);
    benchmark::DoNotOptimize(list.SlotAt(0));
  }
}

void VectorAddAndSort(benchmark::State& state) {
  const std::vector<qb::CCMSPaymentRec> records = Records(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // No space is reserved, so the vector's time includes its reallocations as it grows.
    std::vector<qb::CCMSPaymentRec> list;
    for (const qb::CCMSPaymentRec& rec : records) {
      list.push_back(rec);
    }
    // CompareUpdated gives a signed result while std::sort needs a strict "less than"; accepting
    // zero as well would break the ordering it requires.
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return qb::CompareUpdated(a, b) < 0; });
    benchmark::DoNotOptimize(list.front().Updated);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  for (auto [name, fn] : {std::pair{"RemittancesLoad", &RemittancesLoad},
                          std::pair{"StoreAddAndSort", &StoreAddAndSort},
                          std::pair{"VectorAddAndSort", &VectorAddAndSort}}) {
    // The argument becomes part of the name, as in "RemittancesLoad/1000", which is how the
    // medians are looked up below.
    benchmark::RegisterBenchmark(name, fn)
        ->Arg(kLines)
        ->Arg(kLines * kScale)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    const std::string small = std::string("/").append(std::to_string(kLines));
    const std::string large = std::string("/").append(std::to_string(kLines * kScale));
    const auto loadSmall = m.real.find("RemittancesLoad" + small);
    const auto loadLarge = m.real.find("RemittancesLoad" + large);
    // A benchmark filter on the command line can leave out either size, and then there is no ratio
    // to print.
    if (loadSmall != m.real.end() && loadLarge != m.real.end()) {
      qb::bench::PrintCostPerItem("Remittances load", "line", loadSmall->second, kLines,
                                  loadLarge->second, kLines * kScale, kAimRatio);
    }
    for (const std::string& size : {small, large}) {
      const auto store = m.real.find("StoreAddAndSort" + size);
      const auto vec = m.real.find("VectorAddAndSort" + size);
      if (store != m.real.end() && vec != m.real.end()) {
        // The size text starts with the slash of the benchmark name, and the + 1 skips it: "/1000"
        // prints as "1000".
        std::printf("Store against std::sort over %s lines: %.2fx (aim <= %.1fx)\n",
                    size.c_str() + 1, store->second / vec->second, kAimStoreRatio);
      }
    }
  });
  // The installations must go while the application object still exists; as a global, the map
  // would otherwise outlive it.
  g_services.clear();
  return result;
}
