#pragma once
// The suggested double-entry postings and the account balances of one
// accounting period, as the accountants report prints them: postings in
// named groups, balance lines with an opening and a closing amount, and
// the merges that turn per-funding totals as at the day before the period
// and as at its last day into balance lines. Every amount is a magnitude
// with its side; a negative magnitude is kept only where the merges say so
// and then prints with its minus sign.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/currency.h"

namespace qb {

class TLocations;
class TUnpaidUnmatchedAttRecsTotalsList;

struct TPosting {
  // "Asset", "Liability", "Income" or "Expense"; at most 15 characters.
  std::string AcctType;
  // At most 80 characters.
  std::string Description;
  Currency Amount;
  bool IsCredit = false;
};

// The texts cut to their widths.
TPosting MakePosting(const std::string& acctType, const std::string& description, Currency amount,
                     bool isCredit);

class TPostingGroup {
 public:
  // The name cut to 31 characters.
  explicit TPostingGroup(const std::string& name);

  std::string Name;

  // Appends; the posting's index.
  int Add(TPosting posting);
  // Folds the posting into the first one with exactly the same Description
  // (a debit and a credit net to the side of the larger; equal amounts give
  // 0 on the new posting's side), else appends; the index of the line.
  int AddMerged(TPosting posting);
  int Count() const { return static_cast<int>(postings_.size()); }
  const TPosting& Items(int index) const { return postings_.at(index); }

 private:
  std::vector<TPosting> postings_;
};

using TPostingGroupsList = std::vector<TPostingGroup>;

struct TBalance {
  // "Asset", "Liability" or "Debtor"; at most 15 characters.
  std::string AcctType;
  // At most 80 characters.
  std::string Description;
  // At the end of the day before the period.
  Currency OpeningAmount;
  bool OpeningIsCredit = false;
  // At the end of the period's last day.
  Currency ClosingAmount;
  bool ClosingIsCredit = false;
};

using TBalancesList = std::vector<TBalance>;

// Fee reductions charged to one funding (site and care type).
struct TFeeRedn {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  Currency Amount;
};
using TFeeRednsList = std::vector<TFeeRedn>;

// Enrolment advances outstanding for one funding.
struct TFundingEnrolAdv {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  Currency Amount;
};
using TFundingEnrolAdvList = std::vector<TFundingEnrolAdv>;

// LocationID * 256 + CareType as a signed 32-bit number.
int32_t FundingLocationKey(int32_t locationID, int32_t careType);

// A negative value as its magnitude on the credit side, else the value on
// the debit side.
struct TSidedAmount {
  Currency Amount;
  bool IsCredit = false;
};
TSidedAmount Normalised(Currency value);

// "Centrelink Fee Reduction (Debtor) - " lines of the fundings in either
// list (both in location-key order): opening = the opening item's unpaid
// less its unmatched plus the closing item's unmatched, closing = the
// closing item's unpaid, both normalised; lines that come out 0 and 0 are
// left out.
TBalancesList MergeFeeRednBalances(const TLocations& locations,
                                   const TUnpaidUnmatchedAttRecsTotalsList& openingTotals,
                                   const TUnpaidUnmatchedAttRecsTotalsList& closingTotals);

// "Enrolment Advances - " lines of the fundings in either list, taken in
// location-key order whatever order the lists hold: amounts on the credit
// side as they stand, except that an opening amount with no closing item is
// normalised to a debit when negative; lines that come out 0 and 0 are left
// out.
TBalancesList MergeEnrolAdvBalances(const TLocations& locations,
                                    const TFundingEnrolAdvList& openingAdvances,
                                    const TFundingEnrolAdvList& closingAdvances);

}  // namespace qb
