#pragma once
// The check of a period's changed dates against the other periods of its
// type, and the warning that tells the user which period is in the way.

#include <cstdint>
#include <string>

namespace qb {

class TTermsList;
struct TTermDates;

enum class TPeriodCheck { Valid, Reversed, OverlapsLater, OverlapsEarlier };

struct TPeriodCheckResult {
  TPeriodCheck Kind = TPeriodCheck::Valid;
  const TTermDates* Other = nullptr;  // the first overlapping period
};

// period holds the new dates; the list's own item of the same year and
// number is not compared with it.
TPeriodCheckResult CheckPeriodDates(const TTermDates& period, const TTermsList& list);

struct TPeriodWarning {
  int CaptionId = 0;  // message table
  std::string Text;
};

// The warning of an invalid result for the period type's letter.
TPeriodWarning PeriodWarning(char letter, const TPeriodCheckResult& result);

}  // namespace qb
