#pragma once
// The invoice history the gateway reads for the invoice report library: one
// item per line since the family's previous invoice. The program creates the
// items and the library frees them, so both compile this same unit and the
// items are deleted through their virtual destructor.

#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

namespace InvHistList {

// Kinds of history items; a weekly charge is a TWklyChgItem, a payment or
// deposit a TPaymtItem, an adjustment a TAdjmtItem, a release a
// TReleaseItem.
enum : int32_t {
  kOpeningBalanceItem = 1,
  kWeeklyChargeItem = 2,
  kPaymentItem = 3,
  kAdjustmentItem = 4,
  kDepositItem = 5,
  kReleaseItem = 6,
};

class TInvHistItem {
 public:
  virtual ~TInvHistItem() = default;
  int32_t Kind = 0;
  int32_t EntryLT = 0;
  Currency Amount;
  Currency Balance;  // the invoice library's running balance
};

class TWklyChgItem : public TInvHistItem {
 public:
  int32_t WeekEnd = 0, ChildID = 0, Opaque24 = 0, CareType = 0;
  int16_t Days = 0;
  float CCBPct = 0, PctFactor2 = 0, PctFactor3 = 0, CCBHrs = 0;
  int32_t Opaque48 = 0;
  Currency Total;
  float ChgHrs = 0;
  Currency CCB, JFA, CCR;
  int16_t AbsPaid = 0;
  int32_t ChargeKind = 0;
  std::string ChildText1;
  std::string ChildText2;
};

class TPaymtItem : public TInvHistItem {
 public:
  int32_t DatePaid = 0;
  int32_t PaymentMethod = 0;
};

class TAdjmtItem : public TInvHistItem {
 public:
  std::string Description;
};

class TReleaseItem : public TInvHistItem {
 public:
  int32_t ReleaseDate = 0;
};

using TInvHistItemList = TSortedObjectList<TInvHistItem>;

}  // namespace InvHistList

// The invoice library's history of one invoice, owning its items: by entry
// time, two weekly charges of one entry time by week end.
class TInvHistList : public InvHistList::TInvHistItemList {
 public:
  TInvHistList() { SetCompare(&CompareItems); }

 private:
  static int CompareItems(const InvHistList::TInvHistItem* a, const InvHistList::TInvHistItem* b) {
    if (a->EntryLT != b->EntryLT) {
      return a->EntryLT < b->EntryLT ? -1 : 1;
    }
    if (a->Kind != InvHistList::kWeeklyChargeItem || b->Kind != InvHistList::kWeeklyChargeItem) {
      return 0;
    }
    const int32_t weekA = static_cast<const InvHistList::TWklyChgItem*>(a)->WeekEnd;
    const int32_t weekB = static_cast<const InvHistList::TWklyChgItem*>(b)->WeekEnd;
    return weekA == weekB ? 0 : (weekA < weekB ? -1 : 1);
  }
};

}  // namespace qb
