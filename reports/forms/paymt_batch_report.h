#pragma once
// The payment batch listing: the payments of one batch in entry order with
// their receipt numbers, then one summary row per payment method that was
// used and the batch total. The caller fills the fields and adodsPayments
// (ParentID, EntryDT, Amount, DatePaid, Mode, Details, FamilyName,
// AccountName) in EntryDT order.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/date_time.h"

namespace qb {

struct TPaymtRecpt {
  int32_t ParentID = 0;
  int32_t PaymtDate = 0;  // the payment's entry time, a long time
  int32_t ReceiptNo = 0;
  Currency TotPaymts;
};

// By PaymtDate, ParentID, TotPaymts.
class TPaymtRecptList {
 public:
  void Add(const TPaymtRecpt& receipt);
  // The receipt of the payment with exactly that amount, or null.
  const TPaymtRecpt* Find(int32_t paymtDate, int32_t parentID, Currency amount) const;
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<TPaymtRecpt> items_;
};

class TrptPaymtBatch : public TQuickRep {
 public:
  TrptPaymtBatch();
  ~TrptPaymtBatch() override;

  std::string ClassName() const override { return "TrptPaymtBatch"; }

  std::string ServiceName;
  const TPaymtRecptList* Receipts = nullptr;
  bool HasFrom = false;
  TDateTime From = 0;
  bool HasTo = false;
  TDateTime To = 0;

  TDataSet adodsPayments{"adodsPayments"};

  // Totals of modes 1 to 8 so far.
  const std::array<Currency, 8>& ModeTotals() const { return totals_; }

 private:
  void CalcFields(TDataSet& d);
  std::string RangeLabel() const;

  TQRDataSetSource source_{adodsPayments};
  std::array<Currency, 8> totals_{};
};

}  // namespace qb
