/*
 * Makes postings and balance lines with texts cut to their widths, nets postings that share a
 * description, and joins opening and closing totals per funding into balance lines. Both public
 * merges prepare lists of item pointers, hand them to one shared walk over two sorted lists, and
 * supply a function that turns a pair of items into a line. The walk depends on both lists being
 * in ascending order of the same location key.
 */
#include "reports/accountants_postings.h"

#include <algorithm>
#include <utility>

#include "core/text_helpers.h"
#include "server/domain_lists.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr int kAcctTypeMax = 15;
constexpr int kDescriptionMax = 80;
constexpr int kGroupNameMax = 31;

// Both amounts start at 0 on the debit side, so a caller sets only the sides it has.
TBalance MakeBalance(const std::string& acctType, const std::string& description) {
  TBalance balance;
  balance.AcctType = CutToChars(acctType, kAcctTypeMax);
  balance.Description = CutToChars(description, kDescriptionMax);
  return balance;
}

bool IsZeroLine(const TBalance& b) {
  return b.OpeningAmount == Currency() && b.ClosingAmount == Currency();
}

// Walks two lists in location-key order, making one line per funding from
// its opening item, its closing item or both (a missing one is null).
template <class Item, class MakeLine>
TBalancesList MergeByFunding(const std::vector<const Item*>& opening,
                             const std::vector<const Item*>& closing, MakeLine makeLine) {
  // With opening keys 257 and 513 and closing keys 513 and 770, the lines are 257 with no closing
  // item, 513 with both and 770 with no opening item. Equal keys within one list are not added up;
  // each further item makes its own line.
  TBalancesList lines;
  const auto key = [](const Item* item) {
    return FundingLocationKey(item->LocationID, item->CareType);
  };
  size_t o = 0;
  size_t c = 0;
  while (o < opening.size() || c < closing.size()) {
    const Item* open = nullptr;
    const Item* close = nullptr;
    // The end tests come first so that no key is read past a list's end. If the closing list is
    // used up, the loop condition guarantees an opening item.
    if (c == closing.size() || (o < opening.size() && key(opening[o]) < key(closing[c]))) {
      open = opening[o++];
    } else if (o == opening.size() || key(closing[c]) < key(opening[o])) {
      close = closing[c++];
    } else {
      open = opening[o++];
      close = closing[c++];
    }
    TBalance line = makeLine(open, close);
    // Tested after the line is made, since amounts of a funding may cancel out only in the
    // calculation.
    if (!IsZeroLine(line)) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

// Keeps the list's own order, so the list must already be in location-key order.
std::vector<const TUnpaidUnmatchedAttRecsTotal*> ItemsOf(
    const TUnpaidUnmatchedAttRecsTotalsList& list) {
  std::vector<const TUnpaidUnmatchedAttRecsTotal*> items;
  for (int i = 0; i < list.Count(); ++i) {
    items.push_back(list.Items(i));
  }
  return items;
}

// Sorts pointers, leaving the caller's list as it is; the pointers are valid only while that list
// is alive and unchanged. Items with equal keys keep their relative order.
std::vector<const TFundingEnrolAdv*> SortedItemsOf(const TFundingEnrolAdvList& list) {
  std::vector<const TFundingEnrolAdv*> items;
  for (const TFundingEnrolAdv& item : list) {
    items.push_back(&item);
  }
  std::stable_sort(items.begin(), items.end(), [](const auto* a, const auto* b) {
    return FundingLocationKey(a->LocationID, a->CareType) <
           FundingLocationKey(b->LocationID, b->CareType);
  });
  return items;
}

}  // namespace

TPosting MakePosting(const std::string& acctType, const std::string& description, Currency amount,
                     bool isCredit) {
  return TPosting{CutToChars(acctType, kAcctTypeMax), CutToChars(description, kDescriptionMax),
                  amount, isCredit};
}

TPostingGroup::TPostingGroup(const std::string& name) : Name(CutToChars(name, kGroupNameMax)) {}

int TPostingGroup::Add(TPosting posting) {
  postings_.push_back(std::move(posting));
  return Count() - 1;
}

// Only the description is compared, and the line found keeps its account type and position. A
// debit of 30 followed by a credit of 50 becomes a credit of 20; followed by a credit of 10 it
// becomes a debit of 20.
int TPostingGroup::AddMerged(TPosting posting) {
  const auto found = std::find_if(
      postings_.begin(), postings_.end(),
      [&posting](const TPosting& existing) { return existing.Description == posting.Description; });
  if (found == postings_.end()) {
    return Add(std::move(posting));
  }
  TPosting& e = *found;
  if (e.IsCredit == posting.IsCredit) {
    e.Amount += posting.Amount;
  } else if (posting.Amount >= e.Amount) {
    // The new posting is at least as large, so the line changes sides and the difference cannot be
    // negative.
    e.Amount = posting.Amount - e.Amount;
    e.IsCredit = posting.IsCredit;
  } else {
    e.Amount -= posting.Amount;
  }
  return static_cast<int>(found - postings_.begin());
}

// Location 3 with care type 2 gives 770. The arithmetic is unsigned so that a large location wraps
// instead of overflowing: 8388608 with care type 0 gives a negative key, which sorts first. Care
// types must stay below 256 to keep keys distinct, as location 1 with 257 would equal location 2
// with 1.
int32_t FundingLocationKey(int32_t locationID, int32_t careType) {
  return static_cast<int32_t>(static_cast<uint32_t>(locationID) * 256u +
                              static_cast<uint32_t>(careType));
}

// Zero counts as a debit.
TSidedAmount Normalised(Currency value) {
  return value < Currency() ? TSidedAmount{-value, true} : TSidedAmount{value, false};
}

TBalancesList MergeFeeRednBalances(const TLocations& locations,
                                   const TUnpaidUnmatchedAttRecsTotalsList& openingTotals,
                                   const TUnpaidUnmatchedAttRecsTotalsList& closingTotals) {
  return MergeByFunding(
      ItemsOf(openingTotals), ItemsOf(closingTotals),
      [&locations](const TUnpaidUnmatchedAttRecsTotal* o, const TUnpaidUnmatchedAttRecsTotal* c) {
        // The walk passes at least one item, so the name can come from whichever is present.
        const TUnpaidUnmatchedAttRecsTotal* named = o ? o : c;
        TBalance line =
            MakeBalance("Asset", "Centrelink Fee Reduction (Debtor) - " +
                                     locations.CareTypeLabel(named->LocationID, named->CareType));
        Currency opening;
        if (o) {
          opening = o->Unpaid - o->Unmatched;
        }
        // Applies without an opening item too. An opening item with unpaid 100 and unmatched 30,
        // and a closing one with unmatched 20, give 100 - 30 + 20 = 90.
        if (c) {
          opening += c->Unmatched;
        }
        const TSidedAmount open = Normalised(opening);
        const TSidedAmount close = Normalised(c ? c->Unpaid : Currency());
        line.OpeningAmount = open.Amount;
        line.OpeningIsCredit = open.IsCredit;
        line.ClosingAmount = close.Amount;
        line.ClosingIsCredit = close.IsCredit;
        return line;
      });
}

TBalancesList MergeEnrolAdvBalances(const TLocations& locations,
                                    const TFundingEnrolAdvList& openingAdvances,
                                    const TFundingEnrolAdvList& closingAdvances) {
  return MergeByFunding(
      SortedItemsOf(openingAdvances), SortedItemsOf(closingAdvances),
      [&locations](const TFundingEnrolAdv* o, const TFundingEnrolAdv* c) {
        const TFundingEnrolAdv* named = o ? o : c;
        TBalance line = MakeBalance(
            "Liability",
            "Enrolment Advances - " + locations.CareTypeLabel(named->LocationID, named->CareType));
        // With both items present a negative amount keeps its minus sign on the credit side.
        // Without a closing item, an opening of -40 becomes a debit of 40, and the closing side
        // stays 0.
        if (o && c) {
          line.OpeningAmount = o->Amount;
          line.OpeningIsCredit = true;
          line.ClosingAmount = c->Amount;
          line.ClosingIsCredit = true;
        } else if (o) {
          line.OpeningIsCredit = o->Amount >= Currency();
          line.OpeningAmount = line.OpeningIsCredit ? o->Amount : -o->Amount;
        } else {
          line.ClosingAmount = c->Amount;
          line.ClosingIsCredit = true;
        }
        return line;
      });
}

}  // namespace qb
