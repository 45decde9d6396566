/*
 * Invoices the run's parents one by one, reporting after each; a stop request takes effect between
 * two of them.
 */
#include "billing/ui/invoicing_thread.h"

#include "core/integer_list.h"
#include "server/vy_data_module.h"

namespace qb {

void TInvoicingThread::Execute() {
  TIntegerList parents;
  if (PrepareInv) {
    gateway_.GetAllParents(parents);
  } else {
    gateway_.GetUnchargedParents(CloseDate, parents);
  }
  const int count = parents.Count();
  for (int i = 0; i < count && !Terminated(); ++i) {
    if (gateway_.PrepareOneInvoice(InvGlobals, parents.GetItem(i), CloseDate, OverrideInterval,
                                   DoReminder, PrepareInv)) {
      ++Count;
    }
    StepDone(i, count);
  }
  // Also set after a stop, but not when a call above throws.
  Done = true;
}

}  // namespace qb
