/*
 * Keeps periods sorted by year and number so that one can be looked up by a binary key, and turns
 * a type letter into an index and a name.
 */
#include "sessions/terms_list.h"

namespace qb {

int PeriodTypeIndex(char letter) {
  switch (letter) {
    case 'T':
      return 0;
    case 'B':
      return 1;
    default:
      return 2;
  }
}

std::string PeriodTypeName(char letter) {
  static const char* const kNames[] = {"Term", "Term Break", "Period"};
  return kNames[PeriodTypeIndex(letter)];
}

TTermsList::TTermsList() {
  SetCompare(&TTermsList::Compare);
}

TTermDates* TTermsList::Find(int yearNo, int termNo) const {
  // A throwaway key is enough because Compare reads just the year and the number.
  TTermDates key;
  key.YearNo = static_cast<int16_t>(yearNo);
  key.TermNo = static_cast<int16_t>(termNo);
  int index = 0;
  return FindValue(&key, index) ? Items(index) : nullptr;
}

int TTermsList::Compare(const TTermDates* a, const TTermDates* b) {
  if (a->YearNo != b->YearNo) {
    return a->YearNo < b->YearNo ? -1 : 1;
  }
  if (a->TermNo != b->TermNo) {
    return a->TermNo < b->TermNo ? -1 : 1;
  }
  return 0;
}

}  // namespace qb
