#pragma once
// "Adjustments Listing": every account adjustment entered in a date range,
// in entry order, with the account name, the description and the amount
// marked DR or CR, and the net total. The creator sets the range and the
// service name and gives adodsAdjmts its rows in entry order.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"

namespace qb {

class TQRLabel;

class TAdjustmentsListingForm {
 public:
  TAdjustmentsListingForm();
  ~TAdjustmentsListingForm();
  TAdjustmentsListingForm(const TAdjustmentsListingForm&) = delete;
  TAdjustmentsListingForm& operator=(const TAdjustmentsListingForm&) = delete;

  int32_t FirstDay = 0;
  int32_t LastDay = 0;
  std::string ServiceName;  // at most 50 characters

  // EntryDT, Description, AccountName, Amount.
  TDataSet adodsAdjmts{"adodsAdjmts"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblDateRange;
  TQRLabel* lblServiceName;
  TQRLabel* lblTotal;

 private:
  TQRDataSetSource adjmtsSource_{adodsAdjmts};
  Currency total_;
};

}  // namespace qb
