/*
 * Turns packed account-history records into a time-ordered list with a running balance on each
 * item, and runs that load for a worker thread. TAcctHistThread::Execute calls the loader it was
 * given, then makes one pass with ComputeBalances. The pass depends on the sort order, so it has
 * to follow the last insertion. The list does not own its items, so each path in the thread class
 * that gives a list up turns ownership on first.
 */
#include "server/acct_history.h"

#include <exception>

namespace qb::AcctHist {

namespace {

constexpr size_t kRecordSize = 96;

bool IsWeekly(int32_t kind) {
  return kind == akWeeklyFees || kind == akEstWeeklyFees;
}

int Order(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

TAcctHistoryList::TAcctHistoryList() : TSortedObjectList<TAcctBalHistory>(false) {
  SetCompare(&TAcctHistoryList::CompareItems);
}

int TAcctHistoryList::CompareItems(const TAcctBalHistory* a, const TAcctBalHistory* b) {
  if (const int c = Order(a->EntryLT, b->EntryLT)) {
    return c;
  }
  // Fees and balances of a moment come after its payments, invoices and
  // adjustments.
  const bool aLate = a->Kind <= akEstWeeklyFees;
  // The test rests on the enum's numbering: kinds 0 to 2 are the late ones.
  const bool bLate = b->Kind <= akEstWeeklyFees;
  if (aLate != bLate) {
    return aLate ? 1 : -1;
  }
  if (!aLate) {
    return 0;
  }
  // An opening balance goes before the fees of its moment so that they
  // count on top of it.
  if (IsWeekly(a->Kind) != IsWeekly(b->Kind)) {
    return IsWeekly(a->Kind) ? 1 : -1;
  }
  if (!IsWeekly(a->Kind)) {
    return 0;
  }
  // Both kinds are weekly here, and ReadAcctHistRecord makes a TWeeklyChgsItem for those two
  // kinds, which the casts rely on.
  const auto* wa = static_cast<const TWeeklyChgsItem*>(a);
  const auto* wb = static_cast<const TWeeklyChgsItem*>(b);
  if (const int c = Order(wa->WeekEnd, wb->WeekEnd)) {
    return c;
  }
  if (const int c = Order(wa->LocationID, wb->LocationID)) {
    return c;
  }
  if (const int c = Order(wa->CareType, wb->CareType)) {
    return c;
  }
  return Order(wa->Value88, wb->Value88);
}

// A balance item restarts the running value instead of adding to it. A balance of 100, fees of 50
// and a payment of 30 give 100, 150 and 120. A payment of kind akPaymentNoBalance falls to the
// default case and shows the value unchanged.
void TAcctHistoryList::ComputeBalances() {
  Currency running;
  for (TAcctBalHistory* item : *this) {
    switch (item->Kind) {
      case akBalance:
        running = item->Balance;
        break;
      case akWeeklyFees:
      case akEstWeeklyFees:
      case akAdjustment:
        running += item->Amount;
        break;
      case akInvoice:
        if (!static_cast<const TInvoiceItem*>(item)->NoBalanceEffect) {
          running += item->Amount;
        }
        break;
      case akPayment:
      case akReleasedDeposit:
        running -= item->Amount;
        break;
      default:
        break;
    }
    item->Balance = running;
  }
}

// The kind is read first, as it decides the class and the meaning of the bytes from offset 72 on.
std::unique_ptr<TAcctBalHistory> ReadAcctHistRecord(const TPackedReader& r) {
  const int32_t kind = r.Int32(68);
  std::unique_ptr<TAcctBalHistory> item;
  switch (kind) {
    case akBalance:
      item = std::make_unique<TAcctBalHistory>();
      break;
    case akWeeklyFees:
    case akEstWeeklyFees: {
      auto w = std::make_unique<TWeeklyChgsItem>();
      w->Value72 = r.Int32(72);
      w->LocationID = r.Int32(76);
      w->CareType = r.Int32(80);
      w->WeekEnd = r.Int32(84);
      w->Value88 = r.Int32(88);
      w->ChargeKind = r.Int32(92);
      item = std::move(w);
      break;
    }
    case akPayment:
    case akPaymentNoBalance: {
      auto p = std::make_unique<TPaymtItem>();
      p->DatePaid = r.Int32(72);
      p->PaymentMethod = r.Byte(76);
      item = std::move(p);
      break;
    }
    case akInvoice: {
      auto i = std::make_unique<TInvoiceItem>();
      i->CloseDate = r.Int32(72);
      i->InvoiceNo = r.Int32(76);
      i->NoBalanceEffect = r.Boolean(80);
      item = std::move(i);
      break;
    }
    case akAdjustment:
      item = std::make_unique<TAdjmtItem>();
      break;
    case akReleasedDeposit:
      item = std::make_unique<TReleasedDeposit>();
      break;
    default:
      return nullptr;
  }
  item->EntryLT = r.Int32(64);
  item->Kind = kind;
  // ComputeBalances takes the opening value from Balance, so the figure has to go there and not
  // into Amount.
  if (kind == akBalance) {
    item->Balance = r.Curr(0);
  } else {
    item->Amount = r.Curr(0);
  }
  if (kind != akBalance && kind != akInvoice && kind != akReleasedDeposit) {
    item->Description = r.ShortStr(8, 50);
  }
  return item;
}

void AddAcctHistRecords(std::string_view reply, TAcctHistoryList& list) {
  ReadPackedRecords(reply, kRecordSize, [&list](const TPackedReader& r) {
    if (auto item = ReadAcctHistRecord(r)) {
      // The list takes the bare pointer without owning it. Records of an unknown kind give no item
      // and are skipped.
      list.Add(item.release());
    }
  });
}

TAcctHistThread::TAcctHistThread(int32_t parentID, TLoader load)
    : ParentID(parentID), load_(std::move(load)) {}

// A list that was never taken goes together with its items; after TakeList the pointer is null and
// nothing is left to free.
TAcctHistThread::~TAcctHistThread() {
  if (list_) {
    list_->SetOwnsObjects(true);
  }
}

std::unique_ptr<TAcctHistoryList> TAcctHistThread::TakeList() {
  if (list_) {
    list_->SetOwnsObjects(true);
  }
  return std::move(list_);
}

void TAcctHistThread::Execute() {
  auto list = std::make_unique<TAcctHistoryList>();
  try {
    load_(ParentID, *list);
    list->ComputeBalances();
  } catch (const std::exception& e) {
    // The list is freed on leaving, and without this its items would leak.
    list->SetOwnsObjects(true);
    failed_ = true;
    errorMessage_ = e.what();
    return;
  } catch (...) {
    list->SetOwnsObjects(true);
    failed_ = true;
    errorMessage_ = "Unknown error loading the account history";
    return;
  }
  // Stop does not interrupt the loader; the flag is looked at here, once the balances are done. A
  // stopped load leaves Failed false and TakeList null, which tells it from a failure.
  if (Stopped()) {
    list->SetOwnsObjects(true);
    return;
  }
  list_ = std::move(list);
}

}  // namespace qb::AcctHist
