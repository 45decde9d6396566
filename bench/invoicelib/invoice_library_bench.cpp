// Preparing a batch of 10 and of 500 invoices through the invoice library,
// its loaders answering from recorded data, as the cost per page of the
// larger over the smaller (aim: at most 1.2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QObject>

#include <cstdio>
#include <memory>

#include "bench/support/median_reporter.h"
#include "core/day_numbers.h"
#include "invoice_library_host.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/format.h"

namespace {

using namespace qb::InvHistList;

// Times whole report runs, from creating the report to releasing it, against a host filled once
// before the benchmarks start. Fill writes the database rows and scripts the per-family answers,
// main publishes the host through g_host, and PrepareBatch borrows it for both batch sizes. The
// medians then go to the lambda in main, which divides each by its number of invoices. Family,
// child and invoice share one number from 1 to 500, and the SQL, the scripted answers and the
// batch filter all rely on that.
constexpr int kFamilies = 500;
// Anchor for the other dates in the data: the invoices are issued the day after it, and the
// estimated sessions fall 8 and 10 days after it.
const int32_t kClose = qb::EncodeDayNo(2026, 3, 8);

qb::test::InvoiceLibraryHost* g_host = nullptr;

// 500 families with one child and one invoice each; every invoice with an
// opening balance, two weekly charges and a payment in its history and a
// week of estimated fees.
void Fill(qb::test::InvoiceLibraryHost& host) {
  // The statements build on each other: invoices are selected from Parents, attendances from
  // Invoices, and charges from BookingCharges, so their order matters. The amounts agree with the
  // scripted history: 40 opening + 60 + 60 - 40 paid gives the CloseBal of 120, and two sessions
  // at 100 give the EstFees of 200.
  auto& db = host.Db().Db();
  db.ExecScript(qb::Format(
      "UPDATE [User Details] SET ServiceName = 'Little Gumnut', ABN = '51824753556', DueWeek = "
      "1, DueDay = 6, PaymentOptions = 15;"
      "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 4, 'LDC-APP-1');"
      "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType) "
      "VALUES (1, 'Long Day', 'LD', 1, 4);"
      "INSERT INTO ChargeTypes (ChargeID, ChgDesc) VALUES (0, 'Session fee');"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) INSERT INTO "
      "Parents (ParentID, FamilyName, MAddress1) SELECT i, 'Family' || i, i || ' High St' FROM n;"
      "INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, CloseDate, CloseBal, EstFees, "
      "Printed, Cancelled) SELECT ParentID, ParentID, '2026-03-09 09:00:00', %d, 120, 200, 0, 0 "
      "FROM Parents;"
      "INSERT INTO UnresolvedAttendances SELECT InvoiceNo, 1000000000 + InvoiceNo FROM Invoices;"
      "INSERT INTO BookingCharges (AttRecNo, SessionDate, SessTypeID, ChildID, Status) SELECT "
      "AttRecNo, %d + d, 1, InvoiceNo, 1 FROM UnresolvedAttendances, (SELECT 1 AS d UNION SELECT "
      "3);"
      "INSERT INTO Charges SELECT AttRecNo, SessionDate, SessTypeID, ChildID, 0, 100 FROM "
      "BookingCharges;"
      "INSERT INTO AbsencesUsed SELECT InvoiceNo, InvoiceNo, 2 FROM Invoices;",
      kFamilies, kClose, kClose + 7));
  auto& script = host.Script();
  // Counted in seconds, as the offsets below show: 7 * 86400 is a week and 60 a minute.
  const int32_t t = qb::DayNoToLongTime(kClose + 1);
  for (int family = 1; family <= kFamilies; ++family) {
    script.children[family] = {"Kid" + std::to_string(family) + "=" + std::to_string(family)};
    script.fundings[family] = "260";
    // Captures by value, because the function is kept in the script and called after this loop has
    // ended.
    script.history[family] = [t, family](qb::TInvHistList& list) {
      auto opening = std::make_unique<TInvHistItem>();
      opening->Kind = kOpeningBalanceItem;
      opening->EntryLT = t - 7 * 86400;
      opening->Amount = qb::Currency::FromInt(40);
      list.Add(std::move(opening));
      // Two charges with the same entry time but different week ends, one of them the closing day
      // itself.
      for (int32_t week : {kClose - 7, kClose}) {
        auto w = std::make_unique<TWklyChgItem>();
        w->Kind = kWeeklyChargeItem;
        w->EntryLT = t;
        w->WeekEnd = week;
        w->ChildID = family;
        w->CareType = 4;
        w->Days = 2;
        w->Amount = w->Total = qb::Currency::FromInt(60);
        w->ChargeKind = 1;
        w->ChildText1 = "LDC";
        w->ChildText2 = "EN" + std::to_string(family);
        list.Add(std::move(w));
      }
      auto pay = std::make_unique<TPaymtItem>();
      pay->Kind = kPaymentItem;
      // One minute after the charges, so the payment has a later entry time than they do.
      pay->EntryLT = t + 60;
      pay->Amount = qb::Currency::FromInt(40);
      pay->DatePaid = kClose + 1;
      pay->PaymentMethod = 5;
      list.Add(std::move(pay));
    };
  }
  script.message = "Thank you for your payments.";
}

void PrepareBatch(benchmark::State& state, int invoices) {
  int pages = 0;
  for (auto _ : state) {
    QObject owner;
    qb::IInvoiceReport* report = g_host->Create(&owner);
    qb::test::InvoiceLibraryHost::SetLoaders(*report);
    // Invoice numbers run from 1 without gaps, so the limit is also the batch size: 10 selects
    // invoices 1 to 10.
    report->LoadRecordset(
        qb::Format("SELECT Parents.FamilyName, Invoices.* FROM Parents INNER JOIN Invoices ON "
                   "Parents.ParentID = Invoices.ParentID WHERE Invoices.InvoiceNo <= %d;",
                   invoices)
            .c_str());
    report->SetSort("FamilyName, IssueDT");
    report->GetQuickRep()->Prepare();
    pages = report->GetQuickRep()->QRPrinter()->PageCount();
    report->ReleaseReport();
    report->Release();
    // No event loop runs during the benchmark, so objects handed to deleteLater would otherwise
    // pile up from one iteration to the next. Their deletion is part of the measured time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["pages"] = pages;
}

void BM_Invoices10(benchmark::State& state) {
  PrepareBatch(state, 10);
}
void BM_Invoices500(benchmark::State& state) {
  PrepareBatch(state, kFamilies);
}
BENCHMARK(BM_Invoices10)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Invoices500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the QApplication is constructed, since Qt picks its platform plugin there.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto host = std::make_unique<qb::test::InvoiceLibraryHost>();
  Fill(*host);
  g_host = host.get();
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    const auto& t = medians.real;
    // A benchmark filter on the command line can leave either name out, and a zero median can't be
    // a divisor.
    if (t.count("BM_Invoices10") && t.count("BM_Invoices500") && t.at("BM_Invoices10") > 0) {
      // One page per invoice.
      const double per10 = t.at("BM_Invoices10") / 10;
      // For example, medians of 20 ms and 1100 ms give 2 ms and 2.2 ms a page, printed as 1.10x.
      const double per500 = t.at("BM_Invoices500") / kFamilies;
      std::printf(
          "invoice library: %.3f ms a page of 10, %.3f ms a page of 500: %.2fx (aim: at most "
          "1.2x)\n",
          per10, per500, per500 / per10);
    }
  });
  // The benchmarks only borrow the host; it is destroyed here while the QApplication still exists.
  g_host = nullptr;
  host.reset();
  return result;
}
