#pragma once
// The service's calendar of terms, term breaks and day-care periods (one
// period type at a time) as the term dates form keeps it, and the names of
// the period types.

#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

struct TTermDates {
  int16_t YearNo = 0;
  int16_t TermNo = 0;    // 1-4 within the year
  int32_t FirstDay = 0;  // day numbers, both included
  int32_t LastDay = 0;
};

// 0 for "T" (term), 1 for "B" (term break), 2 for any other letter (period).
int PeriodTypeIndex(char letter);
// "Term", "Term Break" or "Period", by PeriodTypeIndex.
std::string PeriodTypeName(char letter);

// Owns its periods, ordered by year, then number; a period of the same year
// and number compares equal.
class TTermsList : public TSortedObjectList<TTermDates> {
 public:
  TTermsList();

  // The period of that year and number, or nullptr.
  TTermDates* Find(int yearNo, int termNo) const;

  static int Compare(const TTermDates* a, const TTermDates* b);
};

}  // namespace qb
