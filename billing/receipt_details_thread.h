#pragma once
// The worker that fetches fresh receipt details after receipts were made
// for one family: it fills a copy of the page's payments of its own, and
// the page applies the copy to its list in the main thread once
// finished() is delivered, so the list the page shows is never written by
// the worker.

#include <memory>
#include <string>

#include "billing/payments_list.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

class TMarkReceiptDetailsThread : public TLoadThread {
 public:
  // Copies the payments' keys; main thread.
  TMarkReceiptDetailsThread(TVyDataModule& gateway, std::string receiptsSql,
                            const TPaymentsList& payments);
  ~TMarkReceiptDetailsThread() override;

  const std::string ReceiptsSQL;

  // Copies the receipts found onto the payments of the same keys, keeping
  // the list's order; main thread, after finished().
  void ApplyTo(TPaymentsList& payments) const;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TPaymentsList copy_;
};

}  // namespace qb
