#pragma once
// Plain records and lists the gateway fills from server replies or sends to
// the server: debts, payment allocations, merge requests, CCB rates, fee
// updates, child options, and unpaid totals.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/short_string_list.h"
#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

class TDebt {
 public:
  virtual ~TDebt() = default;
  int32_t ParentID = 0;
  std::string FamilyName;
  std::string AccountName;
  Currency Debt;
  int32_t DebtDate = 0;  // day number of the oldest unpaid debt, 0 for none
  bool Active = false;

  // Whole weeks from DebtDate to asAt; 0 without a DebtDate.
  int AgeInWeeks(int32_t asAt) const { return DebtDate == 0 ? 0 : (asAt - DebtDate) / 7; }
};

class TEstDebt : public TDebt {
 public:
  Currency Estimates;
};

// In reply order until the caller sets a compare.
class TDebtList : public TSortedObjectList<TDebt> {};

// Dated debts first, the older first; then by family name ignoring case.
int CompareDebtsByAge(const TDebt* a, const TDebt* b);
int CompareDebtsByName(const TDebt* a, const TDebt* b);

struct TPaymtAlloc {
  int32_t ParentID = 0;
  std::string FamilyName;
  double FirstPaidDT = 0;
  double LastPaidDT = 0;
  Currency TotalPaid, AdvancePaid, AdjmtsPaid, ASCPaid, BSCPaid, VACPaid, LDCPaid, UNFPaid,
      RoundingPaid, ArcDebtPaid;
};

class TPaymtAllocsList : public TSortedObjectList<TPaymtAlloc> {};

// By family name (with case), then ParentID.
int ComparePaymtAllocsByName(const TPaymtAlloc* a, const TPaymtAlloc* b);

// The request of the family merge: two families and up to eight matched
// children.
class TMatchedFamilies {
 public:
  static constexpr int kMaxPairs = 8;
  struct TPair {
    int32_t ChildID1 = 0;
    int32_t ChildID2 = 0;
  };

  std::unique_ptr<TShortStringList> Families;
  int32_t ParentID1 = 0;
  int32_t ParentID2 = 0;
  bool FamiliesChanged = false;

  int MatchedCount() const { return matchedCount_; }
  const TPair& Matched(int index) const;
  // Raises when eight pairs are already held.
  void AddPair(int32_t childID1, int32_t childID2);
  void ClearPairs() { matchedCount_ = 0; }

 private:
  std::array<TPair, kMaxPairs> matched_{};
  int matchedCount_ = 0;
};

// Eight rate slots, newest StartDate first; an empty slot has date and rate 0.
class TCCBRates {
 public:
  static constexpr int kSlots = 8;
  struct TRate {
    int32_t StartDate = 0;
    Currency Rate;
  };

  void InsertRate(int32_t startDate, Currency rate);
  Currency RateAt(int32_t date) const;
  const TRate& Slot(int index) const { return slots_.at(static_cast<size_t>(index)); }

 private:
  std::array<TRate, kSlots> slots_{};
};

struct TUpdateFees {
  int32_t AgeGroupID = 0;
  int32_t PeriodID = 0;
  Currency Rate;
  bool Nappies = false, Breakfast = false, MorningTea = false, Lunch = false, AfternoonTea = false,
       OtherMeals = false;
};

struct TUpdateFeesHeader {
  int32_t LocationID = 0, CareType = 0, DoE = 0, TransportServiceOptionID = 0,
          EducationProgramsOptionID = 0, ExcursionIncursionOptionID = 0;
  bool AdditionalLevy = false;
  std::string AdditionalComments;
  Currency LevyAmount;
  std::string Email;
  std::string Phone;
  std::string Website;
  int32_t ContactPersonID = 0;
  std::vector<TUpdateFees> Rows;
};

struct TChildBooleanOption {
  int32_t ChildID = 0;
  int32_t OptionID = 0;
  bool Value = false;
};

// Ordered by ChildID then OptionID, unique.
class TChildBooleanOptionsList : public TSortedObjectList<TChildBooleanOption> {
 public:
  TChildBooleanOptionsList();
  // 0 no entry, 1 set, 2 cleared.
  int GetOption(int32_t childID, int32_t optionID) const;
  // State 0 removes the entry, 1 sets it, anything else clears it.
  void SetOption(int32_t childID, int32_t optionID, int state);

 private:
  int Find(int32_t childID, int32_t optionID) const;
};

struct TUnpaidUnmatchedAttRecsTotal {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  Currency Unpaid;
  Currency Unmatched;
};

int CompareUnpaidTotals(const TUnpaidUnmatchedAttRecsTotal* a,
                        const TUnpaidUnmatchedAttRecsTotal* b);

// Ordered by LocationID then CareType, unique.
class TUnpaidUnmatchedAttRecsTotalsList : public TSortedObjectList<TUnpaidUnmatchedAttRecsTotal> {
 public:
  TUnpaidUnmatchedAttRecsTotalsList();
  TUnpaidUnmatchedAttRecsTotal* GetItem(int index) const { return Items(index); }
};

}  // namespace qb
