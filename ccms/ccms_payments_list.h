#pragma once
// The CCMS payment lines the Remittances window lists, kept for its virtual
// list: fixed-size records stored by value in blocks of seven (one
// allocation per seven lines), with an order of slot numbers as the list's
// index. Sorting moves only the slot numbers; a compare sees copies of the
// two records. Records are never removed one by one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/integer_list.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/date_time.h"

namespace qb {

// A text of at most N UTF-16 characters and a terminating zero, held in
// place so that the record holding it has a fixed size.
template <size_t N>
class TFixedText {
 public:
  static constexpr size_t kMaxLength = N;
  // Cut to N characters.
  void Set(std::string_view utf8);
  std::string Get() const;
  bool operator==(const TFixedText&) const = default;

 private:
  std::array<char16_t, N + 1> chars_{};
};

// One row of CCMSPayments.
struct CCMSPaymentRec {
  TDateTime Updated = 0;
  TFixedText<15> PaymentLineItemId;
  TFixedText<15> CCBApprovalId;
  Currency GSTExclusiveAmount;
  TFixedText<15> AttendanceId;
  int32_t DatePaid = 0;  // 0 when not paid
  TFixedText<15> EnrolmentId;
  TFixedText<15> PayeeId;
  TFixedText<10> FinancialYear;
  TFixedText<30> ClearingNumber;
  TFixedText<50> InvoiceNumber;
  TFixedText<50> OrganisationInvoiceNumber;
  int32_t ProcessingDate = 0;
  int32_t PaymentType = 0;
  TFixedText<250> RemittanceDescription;
};

struct TPaymentRecordBlock {
  static constexpr int kSize = 7;
  std::array<CCMSPaymentRec, kSize> Records;
};

class TCCMSPaymentsList {
 public:
  using TCompare = std::function<int(const CCMSPaymentRec& a, const CCMSPaymentRec& b)>;

  TCCMSPaymentsList();
  TCCMSPaymentsList(const TCCMSPaymentsList&) = delete;
  TCCMSPaymentsList& operator=(const TCCMSPaymentsList&) = delete;

  // Stores a copy in the next slot and returns its index in the order (its
  // sorted place when a compare is set).
  int Add(const CCMSPaymentRec& rec);
  int Count() const { return Order.Count(); }
  int Capacity() const { return capacity_; }
  // The record at that index of the order; raises EListError "List index
  // out of bounds (%d)" outside 0..Count-1.
  void Get(int index, CCMSPaymentRec& rec) const;
  // The slot number at that index of the order.
  int32_t SlotAt(int index) const { return Order[index]; }
  // Sorts the order by the compare and keeps new records in place; none
  // leaves the order as it is and adds at the end.
  void SetCompare(TCompare compare);

 private:
  const CCMSPaymentRec& Slot(int32_t slot) const;

  std::vector<std::unique_ptr<TPaymentRecordBlock>> Blocks;
  TIntegerList Order;
  int capacity_ = 0;
  TCompare Compare;
};

// By Updated: 1 when A is later, -1 when earlier, 0 when equal.
int CompareUpdated(const CCMSPaymentRec& a, const CCMSPaymentRec& b);

}  // namespace qb
