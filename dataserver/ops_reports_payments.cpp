// The figures of the payment reports: how the payments entered in a period
// were allocated to what the families owed, and the payment batches'
// totals by method. Reads only, each call in one read transaction; the
// allocation is the receipting engine's.

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/billing_charges.h"
#include "dataserver/billing_receipts.h"
#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/packed_record_writer.h"
#include "dataserver/payload.h"
#include "dataserver/query_result.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "dataserver/sqlite_db.h"
#include "server/contracts/report_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr size_t kPaymtAllocRecordSize = 126;
constexpr size_t kFamilyNameMax = 25;
constexpr int kMethodCount = 8;

Currency MoneyAt(const SqliteStatement& s, int column) {
  return s.IsNull(column) ? Currency() : Currency::FromDouble(s.Real(column));
}

// Where allocated money went, in the record's order after TotalPaid.
enum Slot { kAdvance, kAdjustments, kASC, kBSC, kVAC, kLDC, kUnfunded, kRounding, kSlotCount };

Slot CareTypeSlot(int64_t careType) {
  switch (careType) {
    case 1:
      return kASC;
    case 2:
      return kBSC;
    case 3:
      return kVAC;
    case 4:
      return kLDC;
    default:
      return kUnfunded;
  }
}

// A part of a debit that one slot receives.
struct DebitPart {
  Slot slot;
  Currency amount;
};

// The net fee of each week charge (week end, charge time) by care type.
class WeekCareTypes {
 public:
  WeekCareTypes(SqliteDb& db, int64_t parentID) {
    SqliteStatement s = db.Prepare("SELECT WeekEnd, " + LongTimeOfSql("CreatedDT") +
                                   ", IFNULL(CareType, 0), Sum(NetFee) FROM WeeklyCharges WHERE "
                                   "ParentID = ?1 GROUP BY WeekEnd, CreatedDT, CareType ORDER "
                                   "BY WeekEnd, CreatedDT, CareType");
    s.Bind(1, parentID);
    while (s.Step()) {
      parts_[{static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1))}].push_back(
          {CareTypeSlot(s.Int(2)), MoneyAt(s, 3)});
    }
  }

  // The debit's parts: credits first, so that their money is there before
  // the charges that follow take it.
  std::vector<DebitPart> PartsOf(const Debit& d) const {
    std::vector<DebitPart> parts;
    if (d.kind == DebitKind::kAdjustment) {
      parts.push_back({kAdjustments, d.amount});
    } else if (d.kind == DebitKind::kRounding) {
      parts.push_back({kRounding, d.amount});
    } else if (const auto found = parts_.find({d.refNo, d.entryLT}); found != parts_.end()) {
      parts = found->second;
    } else {
      parts.push_back({kUnfunded, d.amount});
    }
    std::stable_partition(parts.begin(), parts.end(),
                          [](const DebitPart& p) { return p.amount < Currency(); });
    return parts;
  }

 private:
  std::map<std::pair<int32_t, int32_t>, std::vector<DebitPart>> parts_;
};

// The family's unallocated money as it came in, oldest first; only the
// money of the period's payments is counted when it pays something.
class MoneyQueue {
 public:
  void Receive(Currency amount, bool counted) {
    if (amount != Currency()) {
      money_.push_back({amount, counted});
    }
  }

  // Pays the part from the oldest money first; a credit is money that
  // comes before all the rest and is not the period's.
  void Pay(const DebitPart& part, std::array<Currency, kSlotCount>& slots) {
    if (part.amount < Currency()) {
      money_.push_front({Currency() - part.amount, false});
      return;
    }
    Currency owed = part.amount;
    while (owed > Currency() && !money_.empty()) {
      Tranche& front = money_.front();
      const Currency taken = std::min(front.amount, owed);
      if (front.counted) {
        slots[part.slot] += taken;
      }
      front.amount -= taken;
      owed -= taken;
      if (front.amount <= Currency()) {
        money_.pop_front();
      }
    }
  }

  Currency Total() const {
    Currency total;
    for (const Tranche& t : money_) {
      total += t.amount;
    }
    return total;
  }

  Currency Counted() const {
    Currency total;
    for (const Tranche& t : money_) {
      if (t.counted) {
        total += t.amount;
      }
    }
    return total;
  }

 private:
  struct Tranche {
    Currency amount;
    bool counted;
  };
  std::deque<Tranche> money_;
};

struct FamilyPayment {
  int32_t entryLT = 0;
  Currency amount;
  std::optional<int64_t> receiptNo;
};

std::vector<FamilyPayment> PaymentsOf(SqliteDb& db, int64_t parentID) {
  SqliteStatement s = db.Prepare(
      "SELECT " + LongTimeOfSql("P.EntryDT") +
      ", P.Amount, (SELECT R.ReceiptNo FROM Receipts AS R WHERE R.ParentID = P.ParentID AND "
      "R.PaymtDate = P.EntryDT AND R.Cancelled = 0 ORDER BY R.ReceiptNo DESC LIMIT 1) FROM "
      "Payments AS P WHERE P.ParentID = ?1 AND P.Deposit = 0 ORDER BY P.EntryDT");
  s.Bind(1, parentID);
  std::vector<FamilyPayment> payments;
  while (s.Step()) {
    FamilyPayment p{static_cast<int32_t>(s.Int(0)), MoneyAt(s, 1), std::nullopt};
    if (!s.IsNull(2)) {
      p.receiptNo = s.Int(2);
    }
    payments.push_back(p);
  }
  return payments;
}

// What the receipt stored as paid, in paying order.
std::vector<Debit> ReceiptAllocationsOf(SqliteDb& db, int64_t receiptNo) {
  SqliteStatement s = db.Prepare("SELECT Kind, " + LongTimeOfSql("EntryDT") +
                                 ", IFNULL(RefNo, 0), Amount FROM ReceiptAllocations WHERE "
                                 "ReceiptNo = ?1 ORDER BY rowid");
  s.Bind(1, receiptNo);
  std::vector<Debit> paid;
  while (s.Step()) {
    paid.push_back(Debit{static_cast<DebitKind>(s.Int(0)), static_cast<int32_t>(s.Int(1)),
                         static_cast<int32_t>(s.Int(2)), MoneyAt(s, 3)});
  }
  return paid;
}

struct FamilyAllocation {
  bool any = false;
  int32_t firstLT = 0;
  int32_t lastLT = 0;
  Currency totalPaid;
  std::array<Currency, kSlotCount> slots{};
};

// Follows every payment of the family in entry order: receipted payments
// pay what their receipts stored, the rest pay what receipting them now
// would (the engine run dry as at now). Only the money of the payments
// entered from fromLT to toLT is counted.
FamilyAllocation AllocateFamily(SqliteDb& db, int64_t parentID, int32_t fromLT, int32_t toLT,
                                int32_t nowLT) {
  const WeekCareTypes weeks(db, parentID);
  const std::vector<FamilyPayment> payments = PaymentsOf(db, parentID);
  FamilyAllocation result;
  MoneyQueue money;
  const auto receive = [&](const FamilyPayment& p) {
    const bool counted = p.entryLT >= fromLT && p.entryLT <= toLT;
    if (counted) {
      if (!result.any) {
        result.firstLT = p.entryLT;
        result.any = true;
      }
      result.lastLT = p.entryLT;
      result.totalPaid += p.amount;
    }
    money.Receive(p.amount, counted);
  };
  const auto pay = [&](const std::vector<Debit>& paid) {
    for (const Debit& d : paid) {
      for (const DebitPart& part : weeks.PartsOf(d)) {
        money.Pay(part, result.slots);
      }
    }
  };
  for (const FamilyPayment& p : payments) {
    if (p.receiptNo) {
      receive(p);
      pay(ReceiptAllocationsOf(db, *p.receiptNo));
    }
  }
  std::vector<Debit> unpaid = UnpaidDebits(db, parentID, nowLT);
  for (const FamilyPayment& p : payments) {
    if (!p.receiptNo && p.entryLT <= nowLT) {
      receive(p);
      pay(AllocatePayment(money.Total(), unpaid).paid);
    }
  }
  result.slots[kAdvance] = money.Counted();
  return result;
}

std::string PaymtAllocRecords(SqliteDb& db, int32_t fromLT, int32_t toLT) {
  const int32_t nowLT = ServerLongTime();
  SqliteStatement s = db.Prepare(
      "SELECT P.ParentID, IFNULL((SELECT F.FamilyName FROM Parents AS F WHERE F.ParentID = "
      "P.ParentID), '') FROM Payments AS P WHERE P.Deposit = 0 AND P.EntryDT BETWEEN " +
      StoredLongTimeSql(1) + " AND " + StoredLongTimeSql(2) +
      " GROUP BY P.ParentID ORDER BY P.ParentID");
  s.Bind(1, static_cast<int64_t>(fromLT)).Bind(2, static_cast<int64_t>(toLT));
  std::string out;
  while (s.Step()) {
    const FamilyAllocation a = AllocateFamily(db, s.Int(0), fromLT, toLT, nowLT);
    PackedRecordWriter<kPaymtAllocRecordSize> r;
    r.PutInt(0, static_cast<int32_t>(s.Int(0)));
    r.PutStr(4, s.Text(1), kFamilyNameMax);
    r.PutDouble(30, LongTimeToDateTime(a.firstLT));
    r.PutDouble(38, LongTimeToDateTime(a.lastLT));
    r.PutCurr(46, a.totalPaid);
    for (int slot = 0; slot < kSlotCount; ++slot) {
      r.PutCurr(54 + 8 * static_cast<size_t>(slot), a.slots[static_cast<size_t>(slot)]);
    }
    r.AppendTo(out);
  }
  return out.empty() ? std::string() : CompressedPayload(out);
}

// The batch a payment entered at the long time belongs to: the first batch
// time at or after it, or the open batch (none).
std::optional<int32_t> BatchOf(const std::vector<int32_t>& batchTimes, int32_t entryLT) {
  const auto found = std::lower_bound(batchTimes.begin(), batchTimes.end(), entryLT);
  if (found == batchTimes.end()) {
    return std::nullopt;
  }
  return *found;
}

struct BatchTotals {
  int32_t fromLT = 0;
  int32_t upToLT = 0;
  std::array<Currency, kMethodCount> methods{};
  Currency total;
};

QueryResult PaymentBatchTotals(SqliteDb& db, int32_t fromLT, int32_t toLT) {
  QueryResult result;
  for (const char* name : {"FromLT", "UpToLT"}) {
    result.columns.push_back({name, FieldType::Integer});
  }
  for (const char* name :
       {"Cash", "Cheq", "Card", "EFTP", "BPAY", "DDBT", "DCRD", "Bank", "Total"}) {
    result.columns.push_back({name, FieldType::Currency});
  }
  std::vector<int32_t> batchTimes;
  SqliteStatement b = db.Prepare("SELECT DISTINCT " + LongTimeOfSql("BatchDT") +
                                 " FROM PaymentBatches WHERE BatchDT IS NOT NULL ORDER BY 1");
  while (b.Step()) {
    batchTimes.push_back(static_cast<int32_t>(b.Int(0)));
  }
  // Keyed by batch time; the open batch sorts last.
  std::map<int64_t, BatchTotals> batches;
  const int64_t openKey = int64_t{INT32_MAX} + 1;
  SqliteStatement s = db.Prepare("SELECT " + LongTimeOfSql("EntryDT") +
                                 ", IFNULL(Mode, 0), Amount FROM Payments WHERE EntryDT BETWEEN " +
                                 StoredLongTimeSql(1) + " AND " + StoredLongTimeSql(2));
  s.Bind(1, static_cast<int64_t>(fromLT)).Bind(2, static_cast<int64_t>(toLT));
  while (s.Step()) {
    const auto entryLT = static_cast<int32_t>(s.Int(0));
    const std::optional<int32_t> batch = BatchOf(batchTimes, entryLT);
    const auto [it, added] = batches.try_emplace(batch ? int64_t{*batch} : openKey);
    BatchTotals& totals = it->second;
    if (added) {
      const auto end =
          batch ? std::lower_bound(batchTimes.begin(), batchTimes.end(), *batch) : batchTimes.end();
      totals.fromLT = end == batchTimes.begin() ? 0 : *(end - 1);
      totals.upToLT = batch ? *batch : ServerLongTime();
    }
    const int64_t mode = s.Int(1);
    const Currency amount = MoneyAt(s, 2);
    if (mode >= 1 && mode <= kMethodCount) {
      totals.methods[static_cast<size_t>(mode - 1)] += amount;
    }
    totals.total += amount;
  }
  for (auto& [key, totals] : batches) {
    if (totals.fromLT == 0) {
      // The first batch runs from its first entry.
      SqliteStatement first =
          db.Prepare("SELECT Min(" + LongTimeOfSql("EntryDT") +
                     ") FROM Payments WHERE EntryDT <= " + StoredLongTimeSql(1));
      first.Bind(1, static_cast<int64_t>(totals.upToLT));
      first.Step();
      totals.fromLT = static_cast<int32_t>(first.Int(0));
    }
    std::vector<ResultValue> row{ResultValue(int64_t{totals.fromLT}),
                                 ResultValue(int64_t{totals.upToLT})};
    for (const Currency& m : totals.methods) {
      row.emplace_back(m.ToDouble());
    }
    row.emplace_back(totals.total.ToDouble());
    result.rows.push_back(std::move(row));
  }
  return result;
}

}  // namespace

void RegisterPaymentReportOperations(OperationTable& table) {
  // One 126-byte record (compressed) per family, by ParentID, whose
  // payments that are not deposits were entered from FromTime to ToTime
  // (long times, both included): ParentID, the family name cut to 25
  // characters, the first and last entry times of those payments as
  // date-times, TotalPaid their sum, and where their money went. Every
  // payment of the family is followed in entry order and its money spent
  // first in, first out: a receipted payment's money pays what its live
  // receipt stored as allocated; the payments not yet receipted pay what
  // receipting them now would, after the receipted ones. Debit adjustments
  // go to Adjustments, invoice rounding to Rounding, weekly charges by care
  // type (1 ASC, 2 BSC, 3 VAC, 4 LDC, any other Unfunded); a credit is
  // money of its own that pays before the rest. The period's money that
  // has paid nothing yet (money waiting for a whole week included) is
  // Advance; ArchivedDebt is 0: no debt is archived here. So ASC + BSC +
  // VAC + LDC + Unfunded + Adjustments + Rounding + Advance = TotalPaid.
  // Empty when no payment was entered in the period.
  table.Add(contracts::IVyDataServer::Get().GetPaymentAllocs,
            [](CallContext& ctx, int32_t& fromTime, int32_t& toTime) {
              SqliteDb& db = ctx.Service().Db();
              SqliteReadTransaction snapshot(db);
              return PaymtAllocRecords(db, fromTime, toTime);
            });

  // One row per payment batch, in time order, that holds payments (deposits
  // included) entered from FromLT to ToLT (long times, both included). A
  // batch holds the payments entered after the batch time before it up to
  // and with its own; the open batch those after the last batch time, up to
  // now. FromLT is the batch time before it (for the first batch the
  // entry time of its first payment), UpToLT its own batch time (the
  // server's time for the open batch); Cash, Cheq, Card, EFTP, BPAY, DDBT,
  // DCRD and Bank sum the batch's payments in the range by Mode 1 to 8 and
  // Total sums them all, whatever their mode. No rows when nothing was
  // entered in the range.
  table.Add(contracts::IReportServices::Get().GetPaymentBatchTotals,
            [](CallContext& ctx, int32_t& fromLT, int32_t& toLT) {
              SqliteDb& db = ctx.Service().Db();
              SqliteReadTransaction snapshot(db);
              return RecordsetPayload(PaymentBatchTotals(db, fromLT, toLT));
            });
}

}  // namespace qb
