#pragma once
// The family's account history from a chosen entry on: one line per
// history item with its running balance, the family's name and the date
// printed in the page header. The creator's list; the form frees nothing.

#include <cstdint>
#include <string>

#include "platform/report/quick_rep.h"

namespace qb {

namespace AcctHist {
class TAcctHistoryList;
}
class TLocations;

class TAcctHistReportForm : public TQuickRep {
 public:
  TAcctHistReportForm();

  std::string ClassName() const override { return "TAcctHistReportForm"; }

  std::string AccountName;  // at most 80 characters
  const AcctHist::TAcctHistoryList* History = nullptr;
  const TLocations* Locations = nullptr;
  int32_t ReportDate = 0;  // the server's date, printed in the header

 private:
  void DetailBand1BeforePrint(bool& printBand);

  int count_ = 0;
};

}  // namespace qb
