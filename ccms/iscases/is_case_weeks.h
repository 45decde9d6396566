#pragma once
// The weeks in which an IS case needs carer timings, and the review that
// keeps the server's ISCaseCareWeeks in line with the cases, their bookings
// and the care periods recorded so far.

#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TISCaseWeek {
  int32_t ISCaseDBID = 0;
  int32_t WeekEnd = 0;   // the Sunday ending the week
  std::string ISCaseId;  // at most 15 characters; empty for weeks from care periods
  bool Needed = false;
};

// Owning, not unique; once given its compare, ordered by case, then week.
class TISCaseWeeksList : public TSortedObjectList<TISCaseWeek> {
 public:
  static int CompareWeeks(const TISCaseWeek* a, const TISCaseWeek* b);
  void SortByCaseAndWeek() { SetCompare(&CompareWeeks); }
  // The item of the pair, nullptr when none (a binary search).
  TISCaseWeek* Find(int32_t isCaseDBID, int32_t weekEnd) const;
};

// Inserts the case weeks that need timings and are missing, and deletes the
// rows no longer needed (kept rows keep their WeekComplete). Each statement
// runs on its own; a failure raises, leaving the earlier ones applied.
void ReviewISCaseWeeks(TVyDataModule& gateway);

}  // namespace qb
