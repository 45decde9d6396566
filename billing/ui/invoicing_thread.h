#pragma once
// The invoicing run's thread: the families of the run (every family when
// invoices are prepared, else those with uncharged bookings up to the close
// date), then one PrepareOneInvoice call each, counting the invoices made.

#include <cstdint>
#include <string>

#include "billing/ui/progress_bar_thread.h"

namespace qb {

class TInvoicingThread : public TProgressBarThread {
 public:
  using TProgressBarThread::TProgressBarThread;

  std::string InvGlobals;
  int32_t CloseDate = 0;
  bool OverrideInterval = false;
  bool DoReminder = false;
  bool PrepareInv = false;

 protected:
  void Execute() override;
};

}  // namespace qb
