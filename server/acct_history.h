#pragma once
// A family's account history: opening balance, weekly fees, invoices,
// payments, adjustments and released deposits in time order, each with the
// running balance after it; and the load that reads it on a worker.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"
#include "server/payloads.h"

namespace qb::AcctHist {

// Record kinds of the account-history stream.
enum TAcctHistKind : int32_t {
  akBalance = 0,
  akWeeklyFees = 1,
  akEstWeeklyFees = 2,
  akPayment = 3,
  akInvoice = 4,
  akAdjustment = 5,
  akPaymentNoBalance = 6,
  akReleasedDeposit = 7,
};

class TAcctBalHistory {
 public:
  virtual ~TAcctBalHistory() = default;
  int32_t EntryLT = 0;
  int32_t Kind = 0;
  Currency Amount;
  Currency Balance;  // the running balance after this item
  std::string Description;
};

class TWeeklyChgsItem : public TAcctBalHistory {
 public:
  int32_t Value72 = 0, LocationID = 0, CareType = 0, WeekEnd = 0, Value88 = 0;
  int32_t ChargeKind = 0;  // 1 weekly fees, 2 reversal, 3 CCMS adjustment
};

class TPaymtItem : public TAcctBalHistory {
 public:
  int32_t DatePaid = 0;
  uint8_t PaymentMethod = 0;  // 1-based payment method code
};

class TInvoiceItem : public TAcctBalHistory {
 public:
  int32_t CloseDate = 0;
  int32_t InvoiceNo = 0;
  bool NoBalanceEffect = false;
};

class TAdjmtItem : public TAcctBalHistory {};

class TReleasedDeposit : public TAcctBalHistory {};

// In time order, duplicates allowed. It does not own its items: whoever
// frees it first switches ownership on when the items are to go with it.
class TAcctHistoryList : public TSortedObjectList<TAcctBalHistory> {
 public:
  TAcctHistoryList();
  static int CompareItems(const TAcctBalHistory* a, const TAcctBalHistory* b);
  void ComputeBalances();
};

// The item a 96-byte record stands for; nullptr for a kind above 7.
std::unique_ptr<TAcctBalHistory> ReadAcctHistRecord(const TPackedReader& r);
// Adds one item per record of a GetAcctHistory reply.
void AddAcctHistRecords(std::string_view reply, TAcctHistoryList& list);

// Loads a family's history off the main thread: the owner runs Execute on a
// worker and, once told the worker is done with it, reads Failed and
// ErrorMessage or takes the list. Stop() (from any thread) makes the load
// drop what it loaded instead of handing it over. The owner frees it only
// after Execute has returned.
class TAcctHistThread {
 public:
  // Fills the list for a ParentID; the gateway's GetAcctHistory.
  using TLoader = std::function<void(int32_t parentID, TAcctHistoryList& list)>;

  TAcctHistThread(int32_t parentID, TLoader load);
  ~TAcctHistThread();
  TAcctHistThread(const TAcctHistThread&) = delete;
  TAcctHistThread& operator=(const TAcctHistThread&) = delete;

  const int32_t ParentID;

  // The load and its balance pass, in the worker's thread.
  void Execute();

  // Valid once Execute has returned.
  bool Failed() const { return failed_; }
  const std::string& ErrorMessage() const { return errorMessage_; }
  bool Stopped() const { return stopped_.load(); }
  // The loaded list with its items; nullptr after a failure or a stop.
  std::unique_ptr<TAcctHistoryList> TakeList();

  void Stop() { stopped_.store(true); }

 private:
  TLoader load_;
  std::unique_ptr<TAcctHistoryList> list_;
  bool failed_ = false;
  std::string errorMessage_;
  std::atomic<bool> stopped_{false};
};

}  // namespace qb::AcctHist
