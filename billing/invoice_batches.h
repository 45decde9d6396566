#pragma once
// Invoice batches: the service's live invoices grouped by their close date,
// with the printed and unprinted counts and the batch's direct-debit date.

#include <cstdint>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TInvoiceBatch {
  int32_t CloseDate = 0;
  int PrintedCount = 0;
  int UnprintedCount = 0;
  // 0 when none.
  int32_t DebitDate = 0;

  bool HasInvoices() const { return PrintedCount + UnprintedCount > 0; }
};

// In ascending close-date order, one batch per close date: a batch added for
// a close date already listed adds its counts to that batch and is freed.
class TInvoiceBatchList : public TSortedObjectList<TInvoiceBatch> {
 public:
  TInvoiceBatchList();

  // The batch of that close date, or null.
  TInvoiceBatch* Find(int32_t closeDate) const;

  static int CompareBatches(const TInvoiceBatch* item1, const TInvoiceBatch* item2);
  static void MergeDuplicateBatch(TSortedObjectList<TInvoiceBatch>& sender,
                                  TInvoiceBatch* duplicate, TInvoiceBatch* existing);
};

// Replaces the list's batches by those of the invoices that are not
// cancelled and of the stored debit dates; a debit date without invoices is
// a batch of its own with no invoices.
void LoadInvoiceBatches(TVyDataModule& gateway, TInvoiceBatchList& batches);

}  // namespace qb
