/*
 * Builds one batch per close date from two queries: invoice counts grouped by date and printed
 * state, then the stored debit dates. The count rows are simply added, and the list's duplicate
 * handler folds the printed and unprinted rows of a date into one batch. The debit dates must come
 * second, as they are attached to batches already found.
 */
#include "billing/invoice_batches.h"

#include <memory>

#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr const char* kInvoiceCountsSql =
    "SELECT Invoices.CloseDate, Invoices.Printed, Count(Invoices.ParentID) AS CountOfParentID\r\n"
    "FROM Invoices\r\nWHERE ((Invoices.Cancelled)=False)\r\n"
    "GROUP BY Invoices.CloseDate, Invoices.Printed;";
constexpr const char* kDebitDatesSql = "SELECT CloseDate, DebitDate FROM InvoiceDebitDates;";

}  // namespace

TInvoiceBatchList::TInvoiceBatchList() {
  SetCompare(&CompareBatches);
  // Uniqueness goes by CompareBatches, so two batches clash when their close dates match, whatever
  // their counts.
  SetUnique(true);
  OnDuplicate = &MergeDuplicateBatch;
}

TInvoiceBatch* TInvoiceBatchList::Find(int32_t closeDate) const {
  const TInvoiceBatch key{closeDate};
  int index = 0;
  return FindValue(&key, index) ? Items(index) : nullptr;
}

int TInvoiceBatchList::CompareBatches(const TInvoiceBatch* item1, const TInvoiceBatch* item2) {
  return item1->CloseDate < item2->CloseDate ? -1 : (item1->CloseDate > item2->CloseDate ? 1 : 0);
}

// A date with 12 printed and 3 unprinted invoices arrives as two rows, 12/0 and 0/3, and ends as
// 12/3. DebitDate is not merged; during loading it is still 0 in both.
void TInvoiceBatchList::MergeDuplicateBatch(TSortedObjectList<TInvoiceBatch>& /*sender*/,
                                            TInvoiceBatch* duplicate, TInvoiceBatch* existing) {
  existing->PrintedCount += duplicate->PrintedCount;
  existing->UnprintedCount += duplicate->UnprintedCount;
}

void LoadInvoiceBatches(TVyDataModule& gateway, TInvoiceBatchList& batches) {
  batches.Clear();
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(kInvoiceCountsSql);
  if (rs->RecordCount() > 0) {
    // The field references are taken once and read again after each MoveNext, giving the values of
    // the current row.
    const Field& closeDate = rs->Fields()["CloseDate"];
    const Field& printed = rs->Fields()["Printed"];
    const Field& count = rs->Fields()["CountOfParentID"];
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      auto batch = std::make_unique<TInvoiceBatch>();
      batch->CloseDate = closeDate.AsInteger();
      (printed.AsBoolean() ? batch->PrintedCount : batch->UnprintedCount) = count.AsInteger();
      batches.Add(std::move(batch));
    }
  }
  rs->Close();
  rs = gateway.GetRecordset(kDebitDatesSql);
  if (rs->RecordCount() > 0) {
    const Field& closeDate = rs->Fields()["CloseDate"];
    const Field& debitDate = rs->Fields()["DebitDate"];
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      // Find comes before Add because the duplicate handler would drop the new batch's debit date.
      if (TInvoiceBatch* batch = batches.Find(closeDate.AsInteger())) {
        batch->DebitDate = debitDate.AsInteger();
      } else {
        auto added = std::make_unique<TInvoiceBatch>();
        added->CloseDate = closeDate.AsInteger();
        added->DebitDate = debitDate.AsInteger();
        batches.Add(std::move(added));
      }
    }
  }
  rs->Close();
}

}  // namespace qb
