#pragma once
// The sessions page's rules for a day: whether a session may be added or
// deleted on it (with the message that explains a refusal) and its colours.

#include <cstdint>
#include <string>

#include "sessions/day_boxes.h"
#include "sessions/sess_type_list.h"

namespace qb {

// The earliest start and latest end of each period type in TermDates.
struct TTermRanges {
  int32_t MaxTermEnd = 0, MaxBreakEnd = 0, MaxPeriodEnd = 0;
  bool HasTerms = false, HasBreaks = false, HasPeriods = false;
  int32_t MinTermStart = 0, MinBreakStart = 0, MinPeriodStart = 0;

  // The smallest start over the kinds present; 0 when none is.
  int32_t EarliestStart() const;
};

// The sessions page's legend colours.
inline constexpr TColor clTermBreak = 0xDFDFDF;
inline constexpr TColor clSession = 0x99FFFF;
inline constexpr TColor clPublicHoliday = 0xFF99CC;
inline constexpr TColor clFullSession = 0x9999FF;

struct TDayVerdict {
  bool Allowed = false;
  // The warning that explains a refusal; empty when allowed.
  std::string Text;
  std::string Caption;
};

// type: the session type chosen on the page, null for none. backdatePass: the
// server's backdate date, 0 for none.
TDayVerdict CanSelectSessionDate(const TSessType* type, const TSessionBox& box,
                                 const TTermRanges& ranges, int32_t backdatePass);

// Back and frame colours of a day from what the loads found (text black).
void SetSessionBoxColors(TSessionBox& box, const TTermRanges& ranges);

// "5-Mar-15": the date as the sessions page's messages write it.
std::string SessionDateText(int32_t dayNo);

}  // namespace qb
