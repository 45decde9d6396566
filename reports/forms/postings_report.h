#pragma once
// "Postings Report": the suggested general postings of an accounting
// period, group by group with each amount in its DR or CR column, and after
// the last group the balances at the end of the day before the period and
// at the end of its last day. The form reads the groups and balances it is
// given (the launcher owns them) through its data events.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/report/quick_rep.h"
#include "reports/accountants_postings.h"

namespace qb {

class TQRLabel;

class TPostingsReportForm {
 public:
  TPostingsReportForm();
  ~TPostingsReportForm();
  TPostingsReportForm(const TPostingsReportForm&) = delete;
  TPostingsReportForm& operator=(const TPostingsReportForm&) = delete;

  // At most 50 characters.
  std::string ServiceName;
  int32_t Start = 0;
  int32_t End = 0;
  const TPostingGroupsList* Groups = nullptr;
  const TBalancesList* Balances = nullptr;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblServiceName;
  TQRLabel* lblFullTitle;
  TQRLabel* lblPostingsGroup;
  TQRLabel* lblAcctType;
  TQRLabel* lblAcctDescription;
  TQRLabel* lblDebitAmt;
  TQRLabel* lblCreditAmt;
  TQRLabel* lblOpenBalDate;
  TQRLabel* lblCloseBalDate;
  TQRLabel* lblBalType;
  TQRLabel* lblBalDescription;
  TQRLabel* lblOpenDRAmt;
  TQRLabel* lblOpenCRAmt;
  TQRLabel* lblCloseDRAmt;
  TQRLabel* lblCloseCRAmt;

 private:
  int GroupCount() const { return Groups ? static_cast<int>(Groups->size()) : 0; }
  const TPostingGroup& CurrentGroup() const { return (*Groups)[groupCursor_ - 1]; }
  void QuickRep1NeedData(bool& moreData);
  void subdtlPostingNeedData(bool& moreData);
  void subdtlBalancesNeedData(bool& moreData);
  void PostingBeforePrint();
  void BalanceBeforePrint();

  int groupCursor_ = 0;
  int postingCursor_ = 0;
  int balanceCursor_ = 0;
};

}  // namespace qb
