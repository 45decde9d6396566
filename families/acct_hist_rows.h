#pragma once
// What the account history tab shows of each history item: the texts of
// its five columns by the item's kind, and the pieces the family's account
// history report shares with it.

#include <array>
#include <memory>
#include <string>

#include "server/acct_history.h"

namespace qb {

class TLocations;

// Entered, Transaction, Description, Amount, Balance; none for a kind the
// tab does not list. A payment mode outside 1..8 raises.
using TAcctHistRowTexts = std::array<std::string, 5>;
bool AcctHistRowTexts(const AcctHist::TAcctBalHistory& item, const TLocations* locations,
                      TAcctHistRowTexts& texts);

// The same texts for the rows of one history, each distinct amount, week
// and care label formatted once: a long history repeats them week after
// week. An item is noted when its row is made, its care label taken from
// the locations then; its texts can be made at any time after, the
// locations no longer needed.
class TAcctHistRowMaker {
 public:
  TAcctHistRowMaker();
  ~TAcctHistRowMaker();
  TAcctHistRowMaker(const TAcctHistRowMaker&) = delete;
  TAcctHistRowMaker& operator=(const TAcctHistRowMaker&) = delete;

  // Whether the tab lists the item. A payment mode outside 1..8 raises.
  bool Note(const AcctHist::TAcctBalHistory& item, const TLocations* locations);
  // The texts of a noted item.
  void Texts(const AcctHist::TAcctBalHistory& item, TAcctHistRowTexts& texts);

 private:
  struct TMemos;
  std::unique_ptr<TMemos> memos_;
};

// The same item as the family's account history report prints it: a
// starting balance for kind 0, "CCMS Adjmt" for charge kind 3, "w/e" weeks,
// amounts in the currency format and balances as DR or CR.
bool AcctHistReportTexts(const AcctHist::TAcctBalHistory& item, const TLocations* locations,
                         TAcctHistRowTexts& texts);

// "CASH 5/03/2015", then " " and the payment's details when it has any.
std::string PaymentDescription(const AcctHist::TPaymtItem& item);
// "Close date w/e 8/03/2015", then " (rounding $0.02)" when it has any.
std::string InvoiceDescription(const AcctHist::TInvoiceItem& item);
// "$#,##0.00;-$#,##0.00".
std::string SignedAmountText(Currency amount);
// A site and care type's label; the care type's code without locations.
std::string CareLabelOf(const TLocations* locations, int32_t locationID, int32_t careType);

}  // namespace qb
