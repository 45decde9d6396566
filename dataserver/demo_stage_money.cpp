// Demo stage 5, money: the account settings (payment slip, due date and
// payment options; the BPAY biller is the set-up stage's), the annual fee
// policy, and the invoice batches of the past two months, a fortnight
// apart, made by the invoicing engine with the payments and adjustments
// entered between them in date order. The weeks before the first batch
// are charged first and paid up, so that the batches show a fortnight's
// fees each. The latest batch closed a fortnight before this week ends, so
// that a new batch on the nearest Sunday invoices the weekly families
// again. It has a debit date still to come, the Wednesday after this week,
// and its direct-debit families' debits are waiting to be sent.

#include <cmath>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/billing_fees.h"
#include "dataserver/billing_invoices.h"
#include "dataserver/demo_stages.h"
#include "dataserver/session_rules.h"

namespace qb {

namespace {

constexpr int kBatches = 5;
constexpr int kBatchDays = 14;
constexpr int kPaymentDays = 10;
constexpr int kDebitDays = kBatchDays + 3;
constexpr int32_t kIssueHour = 9 * 3600;
constexpr int32_t kPaymentHour = 10 * 3600;
constexpr int64_t kPaymentModes[] = {1, 2, 3, 4, 5, 8};
const char* const kPaymentDetails[] = {"", "Thank you", "Fees", "Internet banking", ""};

const struct {
  const char* description;
  double amount;
} kAdjustments[] = {{"Late collection fee", 15.0},
                    {"Excursion refund", -12.0},
                    {"Lost hat replaced", 8.5},
                    {"Credit: closed for staff training", -25.0}};

int32_t AtHour(int32_t day, int32_t secs) {
  return DayNoToLongTime(day) + secs;
}

// A payment of the amount to the cent.
void AddPayment(DemoStageContext& demo, int64_t parentID, int32_t entryLT, double amount) {
  int32_t day = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(entryLT, day, secs);
  demo.db
      .Prepare(
          "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details, Deposit) "
          "VALUES (?1, datetime(946684800 + ?2, 'unixepoch'), ?3, ?4, ?5, ?6, 0)")
      .Bind(1, parentID)
      .Bind(2, static_cast<int64_t>(entryLT))
      .Bind(3, std::round(amount * 100) / 100)
      .Bind(4, static_cast<int64_t>(day))
      .Bind(5, demo.rng.Pick(kPaymentModes))
      .Bind(6, std::string(demo.rng.Pick(kPaymentDetails)))
      .Run();
}

// The payments of the batch's invoices: most paid in full within ten days,
// a few in part, some not at all; and now and then an adjustment.
void EnterMoneyAfter(DemoStageContext& demo, int32_t close) {
  SqliteStatement invoices = demo.db.Prepare(
      "SELECT ParentID, CloseBal FROM Invoices WHERE CloseDate = ? AND Cancelled = 0 AND "
      "CloseBal > 0 ORDER BY ParentID");
  invoices.Bind(1, static_cast<int64_t>(close));
  while (invoices.Step()) {
    const int64_t parentID = invoices.Int(0);
    const int32_t entry = AtHour(close + 3 + demo.rng.Below(kPaymentDays), kPaymentHour) +
                          static_cast<int32_t>(parentID % 3600);
    if (demo.rng.Chance(85)) {
      const double owed = invoices.Real(1);
      AddPayment(demo, parentID, entry, demo.rng.Chance(10) ? owed / 2 : owed);
    }
    if (demo.rng.Chance(6)) {
      const auto& adjustment = demo.rng.Pick(kAdjustments);
      demo.db
          .Prepare(
              "INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (?1, "
              "datetime(946684800 + ?2, 'unixepoch'), ?3, ?4)")
          .Bind(1, parentID)
          .Bind(2, static_cast<int64_t>(entry + 3600))
          .Bind(3, std::string(adjustment.description))
          .Bind(4, adjustment.amount)
          .Run();
    }
  }
}

void RunBatch(DemoStageContext& demo, const std::vector<int64_t>& families, int32_t close,
              bool prepareInv) {
  const InvoicingRun run{close, AtHour(close + 1, kIssueHour)};
  for (int64_t parentID : families) {
    PrepareFamilyInvoice(demo.db, run, parentID, InvoiceChoices{false, false, prepareInv});
  }
}

// Everything charged before the first batch is paid just before it.
void PayUpTo(DemoStageContext& demo, const std::vector<int64_t>& families, int32_t close) {
  SqliteStatement owed =
      demo.db.Prepare("SELECT Sum(NetFee) FROM WeeklyCharges WHERE ParentID = ?");
  for (int64_t parentID : families) {
    owed.Bind(1, parentID);
    if (owed.Step() && owed.Real(0) > 0) {
      AddPayment(demo, parentID, AtHour(close + 2, kPaymentHour) + static_cast<int32_t>(parentID),
                 owed.Real(0));
    }
    owed.Reset();
  }
}

void AddDirectDebits(DemoStageContext& demo, int32_t close) {
  const int32_t debit = close + kDebitDays;
  demo.db.Prepare("INSERT INTO InvoiceDebitDates (CloseDate, DebitDate) VALUES (?, ?)")
      .Bind(1, static_cast<int64_t>(close))
      .Bind(2, static_cast<int64_t>(debit))
      .Run();
  demo.db
      .Prepare(
          "INSERT INTO Ezidebit (Status, Amount, BatchDate, DebitDate, ParentID) SELECT 'U', "
          "I.CloseBal, I.CloseDate, ?2, I.ParentID FROM Invoices AS I INNER JOIN Parents AS "
          "P ON P.ParentID = I.ParentID WHERE I.CloseDate = ?1 AND I.Cancelled = 0 AND "
          "I.CloseBal > 0 AND (P.UseDirectDebit <> 0 OR P.UseCreditCard <> 0) ORDER BY "
          "I.ParentID")
      .Bind(1, static_cast<int64_t>(close))
      .Bind(2, static_cast<int64_t>(debit))
      .Run();
}

}  // namespace

void DemoMoneyStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  db.ExecScript(
      "UPDATE [User Details] SET PaymentSlipOption = 3, DueWeek = 1, DueDay = 3, PaymentOptions "
      "= 7, Reminders = 0, OverrideInterval = 0");
  db.Prepare(
        "INSERT INTO AnnualFeePolicy (FeeYear, Amount, Description) VALUES (?, 75, 'Annual "
        "enrolment fee'), (?, 80, 'Annual enrolment fee')")
      .Bind(1, static_cast<int64_t>(demo.year))
      .Bind(2, static_cast<int64_t>(demo.year + 1))
      .Run();
  const std::vector<int64_t> families =
      IntColumn(db, "SELECT ParentID FROM Parents ORDER BY ParentID", {});
  const int32_t last = WeekEndingSunday(demo.today) - kBatchDays;
  const int32_t first = last - kBatchDays * (kBatches - 1);
  RunBatch(demo, families, first - kBatchDays, false);
  PayUpTo(demo, families, first - kBatchDays);
  for (int32_t close = first; close <= last; close += kBatchDays) {
    if (close > first) {
      EnterMoneyAfter(demo, close - kBatchDays);
    }
    RunBatch(demo, families, close, true);
  }
  AddDirectDebits(demo, last);
}

}  // namespace qb
