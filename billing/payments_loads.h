#pragma once
// The payments page's background loads: the payment batches' closing
// times, the payments of one batch with their receipts, and the active
// families. Each fills a list of its own, which the page takes in the main
// thread once finished() is delivered.

#include <cstdint>
#include <memory>

#include "billing/payments_list.h"
#include "core/integer_list.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

// Every closing time as a long time, ascending, without repeats.
std::unique_ptr<TIntegerList> LoadBatchTimes(TVyDataModule& gateway);

class TPaymentBatchesThread : public TLoadThread {
 public:
  explicit TPaymentBatchesThread(TVyDataModule& gateway) : gateway_(gateway) {}
  ~TPaymentBatchesThread() override { TerminateAndWait(); }

  // Null after an error or once taken.
  std::unique_ptr<TIntegerList> TakeList() { return std::move(list_); }

 protected:
  void Execute() override { list_ = LoadBatchTimes(gateway_); }

 private:
  TVyDataModule& gateway_;
  std::unique_ptr<TIntegerList> list_;
};

class TPaymentsListThread : public TLoadThread {
 public:
  TPaymentsListThread(TVyDataModule& gateway, TPaymentsSql sql, int batchIndex)
      : BatchIndex(batchIndex), gateway_(gateway), sql_(std::move(sql)) {}
  ~TPaymentsListThread() override { TerminateAndWait(); }

  // The batch-box index the load serves.
  const int BatchIndex;

  // Null after an error or once taken.
  std::unique_ptr<TPaymentsList> TakeResult() { return std::move(result_); }

 protected:
  void Execute() override { result_ = LoadPaymentsList(gateway_, sql_); }

 private:
  TVyDataModule& gateway_;
  const TPaymentsSql sql_;
  std::unique_ptr<TPaymentsList> result_;
};

class TActiveParentsThread : public TLoadThread {
 public:
  explicit TActiveParentsThread(TVyDataModule& gateway) : gateway_(gateway) {}
  ~TActiveParentsThread() override { TerminateAndWait(); }

  // Sorted and unique; null after an error or once taken.
  std::unique_ptr<TIntegerList> TakeList() { return std::move(list_); }

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  std::unique_ptr<TIntegerList> list_;
};

}  // namespace qb
