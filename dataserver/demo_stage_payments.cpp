// The money stage's payments: about one payment a month from most families
// over the year up to today, each about what the family owes for the weeks
// since its last one, in entry order, of every method (direct debits
// for a few families), two deposits of which one is released, and three
// closed payment batches before the current one.

#include <algorithm>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kOpens = 8 * 3600;
constexpr int kWorkingSeconds = 9 * 3600;
constexpr int kDirectDebitBank = 6;
constexpr int kDirectDebitCard = 7;
constexpr int kLeastPaymentCents = 2000;

struct DemoPayment {
  int32_t entryLT = 0;
  int32_t parentID = 0;
  int amountCents = 0;
  int32_t datePaid = 0;
  int mode = 1;
  std::string details;
  std::string receiptTo;
  bool deposit = false;
  int32_t released = 0;
};

struct DemoPayer {
  int32_t parentID = 0;
  std::string receiptTo;
};

std::vector<DemoPayer> Payers(SqliteDb& db) {
  std::vector<DemoPayer> payers;
  SqliteStatement s = db.Prepare(
      "SELECT ParentID, Coalesce(AccountName, Trim(Coalesce(FirstName, '') || ' ' || "
      "Coalesce(LastName, '')), FamilyName) FROM Parents ORDER BY ParentID");
  while (s.Step()) {
    payers.push_back({static_cast<int32_t>(s.Int(0)), s.Text(1)});
  }
  return payers;
}

// The gross fees of a family's attendance records for the weeks ending after
// one day and up to another, in cents.
int64_t FeesOfWeeks(SqliteStatement& weekFees, int32_t parentID, int32_t after, int32_t upTo) {
  weekFees.Reset();
  weekFees.Bind(1, static_cast<int64_t>(parentID))
      .Bind(2, static_cast<int64_t>(after))
      .Bind(3, static_cast<int64_t>(upTo));
  return weekFees.Step() ? weekFees.Int(0) : 0;
}

// A percentage of an amount in cents, to the nearest 50 cents.
int HalfDollars(int64_t centsTimesPercent) {
  return static_cast<int>((centsTimesPercent / 100 + 25) / 50 * 50);
}

std::string DetailsOf(DemoRandom& rng, int mode) {
  switch (mode) {
    case 2:
      return Format("Chq %06d", 100000 + rng.Below(900000));
    case 5:
      return Format("BPAY %09d", rng.Below(1000000000));
    case 8:
      return rng.Chance(50) ? "Internet transfer" : "";
    default:
      return rng.Chance(15) ? "Paid at the office" : "";
  }
}

std::string StoredTime(int32_t lt) {
  return Format("datetime(946684800 + %d, 'unixepoch')", lt);
}

}  // namespace

void DemoPaymentsStage(DemoStageContext& demo) {
  const std::vector<DemoPayer> payers = Payers(demo.db);
  if (payers.empty()) {
    return;
  }
  // The year so far, and at least its last quarter.
  const int32_t first = std::min(EncodeDayNo(demo.year, 1, 6), demo.today - 90);
  const int32_t last = demo.today - 1;
  const int32_t nowLT = DayNoToLongTime(demo.today);
  std::vector<DemoPayment> payments;
  SqliteStatement weekFees = demo.db.Prepare(
      "SELECT Coalesce(Sum(Round(r.TotalFee * 100)), 0) FROM AttendanceRecords r JOIN Child c "
      "ON c.ChildID = r.ChildID WHERE c.ParentID = ?1 AND NOT r.Cancelled AND r.WeekEnd > ?2 "
      "AND r.WeekEnd <= ?3");
  // Each payer's own method and a payment every three to six weeks of about
  // its share of the fees of the weeks since its last payment; every
  // tenth payer pays by direct debit, and every method turns up at least
  // once.
  const int offered[] = {1, 1, 2, 3, 3, 4, 4, 5, 5, 8};
  for (size_t i = 0; i < payers.size(); ++i) {
    const DemoPayer& payer = payers[i];
    if (demo.rng.Chance(20)) {
      continue;
    }
    int mode = i < 8 ? static_cast<int>(i) + 1 : demo.rng.Pick(offered);
    if (i >= 8 && i % 10 == 0) {
      mode = demo.rng.Chance(50) ? kDirectDebitBank : kDirectDebitCard;
    }
    // What the family pays of its fees after the government's part.
    const int sharePercent = 35 + demo.rng.Below(36);
    int32_t paidUpTo = first - 21;
    for (int32_t day = first + demo.rng.Below(21); day <= last; day += 21 + demo.rng.Below(22)) {
      DemoPayment p;
      p.parentID = payer.parentID;
      p.entryLT = DayNoToLongTime(day) + kOpens + demo.rng.Below(kWorkingSeconds);
      p.amountCents = std::max(
          kLeastPaymentCents,
          HalfDollars(FeesOfWeeks(weekFees, payer.parentID, paidUpTo, day) * sharePercent));
      paidUpTo = day;
      p.datePaid = mode == 1 || mode == 3 || mode == 4 ? day : day - demo.rng.Below(4);
      p.mode = mode;
      p.details = DetailsOf(demo.rng, mode);
      p.receiptTo = payer.receiptTo.substr(0, 50);
      payments.push_back(p);
    }
  }
  // Two deposits at the start; the second family's is released two months
  // later.
  for (int n = 0; n < 2 && n < static_cast<int>(payers.size()); ++n) {
    DemoPayment p;
    p.parentID = payers[static_cast<size_t>(n) * payers.size() / 2].parentID;
    p.entryLT = DayNoToLongTime(first + 2 + n) + kOpens + 1800;
    p.amountCents = n == 0 ? 20000 : 15000;
    p.datePaid = first + 2 + n;
    p.mode = 1;
    p.details = "Deposit";
    p.receiptTo = payers[static_cast<size_t>(n) * payers.size() / 2].receiptTo.substr(0, 50);
    p.deposit = true;
    if (n == 1) {
      p.released = std::min(p.entryLT + 60 * kSecondsPerDay, nowLT - 1);
    }
    payments.push_back(p);
  }
  std::sort(payments.begin(), payments.end(), [](const DemoPayment& a, const DemoPayment& b) {
    return a.entryLT != b.entryLT ? a.entryLT < b.entryLT : a.parentID < b.parentID;
  });

  SqliteStatement insert = demo.db.Prepare(
      "INSERT OR IGNORE INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details, "
      "ReceiptTo, Deposit, Released) VALUES (?1, datetime(946684800 + ?2, 'unixepoch'), ?3, ?4, "
      "?5, ?6, ?7, ?8, ?9)");
  for (const DemoPayment& p : payments) {
    insert.Reset();
    insert.Bind(1, static_cast<int64_t>(p.parentID))
        .Bind(2, static_cast<int64_t>(p.entryLT))
        .Bind(3, p.amountCents / 100.0)
        .Bind(4, static_cast<int64_t>(p.datePaid))
        .Bind(5, static_cast<int64_t>(p.mode));
    if (p.details.empty()) {
      insert.BindNull(6);
    } else {
      insert.Bind(6, p.details);
    }
    insert.Bind(7, p.receiptTo).Bind(8, int64_t{p.deposit ? 1 : 0});
    if (p.released != 0) {
      insert.Bind(9, static_cast<int64_t>(p.released));
    } else {
      insert.BindNull(9);
    }
    insert.Run();
  }

  // Batches closed at the end of the day four, three and two weeks ago;
  // the last fortnight's payments are the current batch.
  for (int weeksAgo : {4, 3, 2}) {
    const int32_t closeDay = demo.today - 7 * weeksAgo;
    if (closeDay > first) {
      demo.db.ExecScript("INSERT OR IGNORE INTO PaymentBatches (BatchDT) VALUES (" +
                         StoredTime(DayNoToLongTime(closeDay) + kSecondsPerDay - 3600) + ")");
    }
  }
}

}  // namespace qb
