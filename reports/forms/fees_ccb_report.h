#pragma once
// "Fees and CCB": one week's uncancelled attendance records by funding,
// each with its gross fee, charged and CCB hours, CCB percentage and the
// fee reductions of its latest history entry, and each funding's totals.
// Everything is read again each time the report is prepared.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/quick_rep.h"
#include "reports/fees_ccb_lists.h"
#include "reports/forms/report_cursor.h"

namespace qb {

class TQRLabel;
class TVyDataModule;

class TFeesCCBReportForm {
 public:
  explicit TFeesCCBReportForm(TVyDataModule& gateway);
  ~TFeesCCBReportForm();
  TFeesCCBReportForm(const TFeesCCBReportForm&) = delete;
  TFeesCCBReportForm& operator=(const TFeesCCBReportForm&) = delete;

  // The Sunday ending the week.
  int32_t WeekEnd = 0;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblWeekEnding;
  TQRLabel* lblFunding;
  TQRLabel* lblChildName;
  TQRLabel* lblGrossFee;
  TQRLabel* lblChgHrs;
  TQRLabel* lblCCBHrs;
  TQRLabel* lblCCBPct;
  TQRLabel* lblCCB;
  TQRLabel* lblJFA;
  TQRLabel* lblNetFee;
  TQRLabel* lblCCR;
  TQRLabel* lblFundingTotal;
  TQRLabel* lblSumGrossFee;
  TQRLabel* lblSumChgHrs;
  TQRLabel* lblSumCCB;
  TQRLabel* lblSumJFA;
  TQRLabel* lblSumNetFee;
  TQRLabel* lblSumCCR;

 private:
  void BuildLayout();
  void FundingBeforePrint();
  void RowBeforePrint();
  void FooterBeforePrint();
  // "LastName, FirstName"; empty when the child is not there.
  std::string ChildName(int32_t childID) const;

  TVyDataModule& gateway_;
  std::unique_ptr<TFeesCCBWeek> week_;
  TReportCursor<TFundingList> funding_;
  int fundingNumber_ = 0;
  // The funding's records in name order.
  std::vector<const TAttRec*> rows_;
  TReportCursor<std::vector<const TAttRec*>> row_;
};

}  // namespace qb
