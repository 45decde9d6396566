/*
 * Fetches receipt details into a private copy of the payments and later carries them over to
 * another list. The constructor copies the keys, Execute fills the copy through
 * ApplyReceiptDetails, and ApplyTo matches the copy against the target by key.
 */
#include "billing/receipt_details_thread.h"

namespace qb {

namespace {

constexpr int kEntryOrder = 1;

}  // namespace

TMarkReceiptDetailsThread::TMarkReceiptDetailsThread(TVyDataModule& gateway,
                                                     std::string receiptsSql,
                                                     const TPaymentsList& payments)
    : ReceiptsSQL(std::move(receiptsSql)), gateway_(gateway) {
  // The copy has order 1 from its constructor, whatever order the source is in, so
  // ApplyReceiptDetails can look payments up in it.
  for (const TPaymentItem* item : payments) {
    auto key = std::make_unique<TPaymentItem>();
    key->ParentID = item->ParentID;
    key->EntryLT = item->EntryLT;
    copy_.Add(std::move(key));
  }
}

TMarkReceiptDetailsThread::~TMarkReceiptDetailsThread() {
  // Waits here, not in the base class, because Execute uses copy_ and ReceiptsSQL, which are gone
  // by the time a base destructor runs.
  TerminateAndWait();
}

void TMarkReceiptDetailsThread::Execute() {
  ApplyReceiptDetails(gateway_, copy_, ReceiptsSQL);
}

void TMarkReceiptDetailsThread::ApplyTo(TPaymentsList& payments) const {
  const int order = payments.GetSortOrder();
  // IndexOfPayment throws under any other order; the order found is put back at the end.
  payments.SetSortOrder(kEntryOrder);
  for (const TPaymentItem* fresh : copy_) {
    // Payments without a fetched receipt are skipped and keep the details they have, as are those
    // no longer in the target list.
    const int index = fresh->HasReceipt ? payments.IndexOfPayment(*fresh) : -1;
    if (index < 0) {
      continue;
    }
    TPaymentItem* item = payments.Items(index);
    item->HasReceipt = true;
    item->ReceiptNo = fresh->ReceiptNo;
    item->HasRecptUpTo = fresh->HasRecptUpTo;
    item->RecptUpTo = fresh->RecptUpTo;
    item->Cancelled = fresh->Cancelled;
    item->Printed = fresh->Printed;
    item->Emailable = fresh->Emailable;
    item->EmailAddresses = fresh->EmailAddresses;
  }
  payments.SetSortOrder(order);
}

}  // namespace qb
