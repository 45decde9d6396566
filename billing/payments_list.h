#pragma once
// The payments of one payment batch with their receipts: the item, the
// sorted list the payments page shows, the SQL texts of a batch window and
// the loads that fill a list.

#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

class TAccountNamesList;
class TIntegerList;
class TVyDataModule;

inline constexpr int kPaymentModeCount = 8;
// "CASH" .. "BANK" for modes 1 to 8; empty for any other mode.
const char* PaymentModeCode(int mode);
// Modes 6 and 7: the debit provider's automatic payments.
inline bool IsDirectDebitMode(int mode) {
  return mode == 6 || mode == 7;
}
// The number modulo 1000000, six digits.
std::string ReceiptNoText(int32_t receiptNo);

struct TPaymentItem {
  int32_t ParentID = 0;
  int32_t EntryLT = 0;
  Currency Amount;
  int32_t DatePaid = 0;
  uint8_t Mode = 0;
  std::string Details;    // at most 50 characters
  std::string ReceiptTo;  // at most 50 characters
  bool HasReceipt = false;
  int32_t ReceiptNo = 0;
  bool HasRecptUpTo = false;
  int32_t RecptUpTo = 0;
  bool Cancelled = false;
  bool Printed = false;
  bool Emailable = false;
  bool Deposit = false;
  int32_t Released = 0;
  std::string EmailAddresses;  // at most 100 characters
};

// Unique under its order. Orders: 0 unsorted, 1 entry time, 2 date paid,
// 3 account name (ignoring case), 4 amount; ties of 2 to 4 by order 1.
class TPaymentsList : public TSortedObjectList<TPaymentItem> {
 public:
  TPaymentsList();

  int GetSortOrder() const { return sortOrder_; }
  void SetSortOrder(int order);
  // Order 3 reads the names from this list (sorted by ParentID, not owned).
  void SetAccountNames(const TAccountNamesList* names) { names_ = names; }
  // The item with the key's EntryLT and ParentID, -1 when absent; only under
  // order 1.
  int IndexOfPayment(const TPaymentItem& key) const;

 private:
  // A family missing from the names compares after every listed one.
  int CompareNames(const TPaymentItem* a, const TPaymentItem* b) const;

  int sortOrder_ = 0;
  const TAccountNamesList* names_ = nullptr;
};

// The window of entry times a batch-box index stands for: kind 0 no batches,
// 1 up to To, 2 after From up to To, 3 after From ("(current)").
struct TBatchWindow {
  int Kind = 0;
  int32_t From = 0;
  int32_t To = 0;
};
TBatchWindow GetBatchWindow(const TIntegerList& batchTimes, int selected);

// The page's two texts for a window: the payments and their receipts.
struct TPaymentsSql {
  std::string Payments;
  std::string Receipts;
};
TPaymentsSql PaymentsListSql(const TBatchWindow& window);

// The condition of a receipts text: after its first "WHERE (", without the
// closing ");".
std::string ReceiptsCondition(const std::string& receiptsSql);
// The e-mail addresses of the receipted families of a receipts text.
std::string ReceiptEmailsSql(const std::string& receiptsSql);

// Reads the payments of the first text into a new list (order 1), then
// their receipts and the e-mail addresses of their families.
std::unique_ptr<TPaymentsList> LoadPaymentsList(TVyDataModule& gateway, const TPaymentsSql& sql);
// Copies the receipts of the text, and the families' e-mail addresses, onto
// the list's payments; the list must be in order 1.
void ApplyReceiptDetails(TVyDataModule& gateway, TPaymentsList& list,
                         const std::string& receiptsSql);

}  // namespace qb
