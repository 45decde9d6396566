/*
 * Receipts the payments of an opened run in number order; termination leaves the loop with Done
 * still set true.
 */
#include "billing/ui/receipting_thread.h"

#include "server/vy_data_module.h"

namespace qb {

void TReceiptingThread::Execute() {
  const int count = gateway_.GetPaymentCount(RecptGlobals);
  for (int paymentNo = 0; paymentNo < count && !Terminated(); ++paymentNo) {
    gateway_.ReceiptPayment(RecptGlobals, paymentNo);
    ++Count;
    StepDone(paymentNo, count);
  }
  Done = true;
}

}  // namespace qb
