// The Payments page against the stand-in data server: loading a batch of
// 20,000 payments (a fifth of them receipted) until the page shows it, as a
// ratio of the sum of the round trips that load makes (the same three
// queries one after another) measured in the same run; aim: at most 1.3.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "billing/payments_list.h"
#include "billing/ui/payments_frame.h"
#include "platform/rtl/format.h"
#include "platform/ui/post_message.h"
#include "tests/support/posted_message_probe.h"

namespace {

constexpr double kLoadAimRatio = 1.3;
constexpr int kPayments = 20000;
constexpr int kFamilies = 120;

using Installation = qb::bench::DemoInstallation;

struct Fixture {
  Fixture() : inst(kFamilies) {
    auto service = inst.server->Services().Open(Installation::kService);
    service->Execute("DELETE FROM Receipts");
    service->Execute("DELETE FROM PaymentBatches");
    // Entered a minute apart from 1 January 2020, after the batch closed
    // then; every fifth receipted.
    const int32_t start = qb::DayNoToLongTime(qb::EncodeDayNo(2020, 1, 1));
    service->Execute(qb::Format("INSERT INTO PaymentBatches (BatchDT) VALUES (%s)",
                                qb::AccessDateTimeLiteral(qb::LongTimeToDateTime(start - 1))));
    for (int first = 0; first < kPayments; first += 500) {
      std::string payments =
          "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details, ReceiptTo, "
          "Deposit) VALUES ";
      std::string receipts =
          "INSERT INTO Receipts (ReceiptNo, ParentID, PaymtDate, TotPaymts, Printed, "
          "Cancelled) VALUES ";
      for (int i = first; i < first + 500; ++i) {
        const int32_t parentID = 1 + i % kFamilies;
        const std::string entered =
            qb::AccessDateTimeLiteral(qb::LongTimeToDateTime(start + 60 * i));
        const char* sep = i + 1 == first + 500 ? "" : ", ";
        payments +=
            qb::Format("(%d, %s, %d.5, %d, %d, 'Ref %d', 'Payer %d', False)%s", parentID, entered,
                       10 + i % 90, qb::EncodeDayNo(2020, 1, 1), 1 + i % 5, i, parentID, sep);
        if (i % 5 == 0) {
          receipts += qb::Format("%s(%d, %d, %s, %d.5, True, False)", i == first ? "" : ", ",
                                 800000 + i, parentID, entered, 10 + i % 90);
        }
      }
      service->Execute(payments);
      service->Execute(receipts);
    }
    page = std::make_unique<qb::TPaymentsFrame>(&host, *inst.gateway);
    page->SetScale(10);
    host.resize(1100, 700);
    page->resize(1100, 700);
    host.show();
    QCoreApplication::processEvents();
    page->Activate(qb::WindowHandle(&host));
    Settle(nullptr);
  }

  // Runs the event loop until the load ended and the page handled the
  // message that shows it; the check runs right after each posted message.
  void Settle(const qb::TPaymentsList* before) {
    const auto settled = [&] {
      return page->BatchesLoaded && page->NamesLoaded && !page->LoadingPayments &&
             page->Payments.get() != before && page->RunningLoads() == 0;
    };
    qb::test::RunUntilSettled(settled);
    QCoreApplication::sendPostedEvents(page.get());
  }

  void Reload() {
    const qb::TPaymentsList* before = page->Payments.get();
    page->LoadPayments();
    Settle(before);
  }

  Installation inst;
  QWidget host;
  std::unique_ptr<qb::TPaymentsFrame> page;
};

std::unique_ptr<Fixture> g_fixture;

Fixture& Get() {
  if (!g_fixture) {
    g_fixture = std::make_unique<Fixture>();
  }
  return *g_fixture;
}

void LoadBatch(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    f.Reload();
  }
  state.counters["payments"] = f.page->Payments->Count();
}

// What a load asks of the server, one call after another: the payments,
// their receipts and the receipted families' e-mail addresses.
void RoundTrips(benchmark::State& state) {
  Fixture& f = Get();
  const qb::TPaymentsSql sql =
      qb::PaymentsListSql(qb::GetBatchWindow(f.page->BatchTimes, f.page->SelectedBatch));
  for (auto _ : state) {
    for (const std::string& text :
         {sql.Payments, sql.Receipts, qb::ReceiptEmailsSql(sql.Receipts)}) {
      f.inst.gateway->GetRecordset(text)->Close();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  for (auto* bench : {benchmark::RegisterBenchmark("LoadBatch", LoadBatch),
                      benchmark::RegisterBenchmark("RoundTrips", RoundTrips)}) {
    bench->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    const auto find = [&m](const std::string& name) {
      const auto it = m.real.find(name);
      return it == m.real.end() ? 0.0 : it->second;
    };
    const double load = find("LoadBatch"), trips = find("RoundTrips");
    if (load > 0 && trips > 0) {
      std::printf("Loading a batch of %d payments: %.1f ms, %.2fx its round trips (aim <= %.2fx)\n",
                  kPayments, load, load / trips, kLoadAimRatio);
    }
  });
  g_fixture.reset();
  return result;
}
