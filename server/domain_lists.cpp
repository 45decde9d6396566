#include "server/domain_lists.h"

#include <QString>

#include "platform/rtl/exception.h"

namespace qb {

namespace {

int Sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

int CompareNoCase(const std::string& a, const std::string& b) {
  return Sign(QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive));
}

}  // namespace

int CompareDebtsByAge(const TDebt* a, const TDebt* b) {
  if ((a->DebtDate != 0) != (b->DebtDate != 0)) {
    return a->DebtDate != 0 ? -1 : 1;
  }
  if (a->DebtDate != b->DebtDate) {
    return Sign(static_cast<int64_t>(a->DebtDate) - b->DebtDate);
  }
  return CompareNoCase(a->FamilyName, b->FamilyName);
}

int CompareDebtsByName(const TDebt* a, const TDebt* b) {
  return CompareNoCase(a->FamilyName, b->FamilyName);
}

int ComparePaymtAllocsByName(const TPaymtAlloc* a, const TPaymtAlloc* b) {
  const int c = a->FamilyName.compare(b->FamilyName);
  if (c != 0) {
    return Sign(c);
  }
  return Sign(static_cast<int64_t>(a->ParentID) - b->ParentID);
}

const TMatchedFamilies::TPair& TMatchedFamilies::Matched(int index) const {
  if (index < 0 || index >= matchedCount_) {
    RaiseListIndexError(index);
  }
  return matched_[static_cast<size_t>(index)];
}

void TMatchedFamilies::AddPair(int32_t childID1, int32_t childID2) {
  if (matchedCount_ >= kMaxPairs) {
    throw EListError("No more than 8 children can be matched");
  }
  matched_[static_cast<size_t>(matchedCount_++)] = TPair{childID1, childID2};
}

void TCCBRates::InsertRate(int32_t startDate, Currency rate) {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].StartDate < startDate) {
      for (size_t j = slots_.size() - 1; j > i; --j) {
        slots_[j] = slots_[j - 1];
      }
      slots_[i] = TRate{startDate, rate};
      return;
    }
  }
}

Currency TCCBRates::RateAt(int32_t date) const {
  for (const TRate& slot : slots_) {
    if (slot.StartDate <= date) {
      return slot.Rate;
    }
  }
  return Currency();
}

namespace {

int CompareChildOptions(const TChildBooleanOption* a, const TChildBooleanOption* b) {
  if (a->ChildID != b->ChildID) {
    return a->ChildID < b->ChildID ? -1 : 1;
  }
  return a->OptionID < b->OptionID ? -1 : (a->OptionID > b->OptionID ? 1 : 0);
}

}  // namespace

TChildBooleanOptionsList::TChildBooleanOptionsList() {
  SetUnique(true);
  SetCompare(CompareChildOptions);
}

int TChildBooleanOptionsList::Find(int32_t childID, int32_t optionID) const {
  const TChildBooleanOption key{childID, optionID, false};
  return IndexOfValue(&key);
}

int TChildBooleanOptionsList::GetOption(int32_t childID, int32_t optionID) const {
  const int index = Find(childID, optionID);
  if (index < 0) {
    return 0;
  }
  return Items(index)->Value ? 1 : 2;
}

void TChildBooleanOptionsList::SetOption(int32_t childID, int32_t optionID, int state) {
  const int index = Find(childID, optionID);
  if (state == 0) {
    if (index >= 0) {
      Delete(index);
    }
    return;
  }
  if (index >= 0) {
    Items(index)->Value = state == 1;
    return;
  }
  Add(std::make_unique<TChildBooleanOption>(TChildBooleanOption{childID, optionID, state == 1}));
}

int CompareUnpaidTotals(const TUnpaidUnmatchedAttRecsTotal* a,
                        const TUnpaidUnmatchedAttRecsTotal* b) {
  if (a->LocationID != b->LocationID) {
    return a->LocationID < b->LocationID ? -1 : 1;
  }
  return a->CareType < b->CareType ? -1 : (a->CareType > b->CareType ? 1 : 0);
}

TUnpaidUnmatchedAttRecsTotalsList::TUnpaidUnmatchedAttRecsTotalsList() {
  SetUnique(true);
  SetCompare(CompareUnpaidTotals);
}

}  // namespace qb
