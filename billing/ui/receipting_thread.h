#pragma once
// The receipting run's thread: the number of payments of the run, then
// one ReceiptPayment call each, numbered from 0; every call counts.

#include <string>

#include "billing/ui/progress_bar_thread.h"

namespace qb {

class TReceiptingThread : public TProgressBarThread {
 public:
  using TProgressBarThread::TProgressBarThread;

  std::string RecptGlobals;

 protected:
  void Execute() override;
};

}  // namespace qb
