/*
 * Decides whether a day on the sessions page may be selected, and how it is coloured.
 * CanSelectSessionDate runs its checks in a fixed order, and the first that fails supplies the
 * message: no type, attendance already marked, funding approval, public holiday, then the calendar
 * rule of the care type. The colours come from the same box flags and term ranges but are worked
 * out separately from the verdict.
 */
#include "sessions/session_day_rules.h"

#include <algorithm>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

namespace qb {

namespace {

TDayVerdict Allow() {
  return {true, {}, {}};
}

TDayVerdict Refuse(std::string text, std::string caption) {
  return {false, std::move(text), std::move(caption)};
}

// A message-table box: text and caption by number.
TDayVerdict RefuseIds(int textId, int captionId) {
  return Refuse(MessageText(textId), MessageText(captionId));
}

TDayVerdict SchoolAgeRule(const TSessionBox& box, const TTermRanges& r) {
  const int32_t date = box.Date;
  // Comes first because without terms the range limits carry no meaning; left at 0, they would
  // make a later date look as if it were past the last term.
  if (!r.HasTerms) {
    const int year = YearOfDayNo(date);
    return Refuse(Format(LoadStr(51), year), Format(LoadStr(50), year));
  }
  if (date > r.MaxTermEnd) {
    return RefuseIds(25, 24);
  }
  if (date < r.MinTermStart) {
    return Refuse(Format(LoadStr(47), LongDateText(date)), LoadStr(46));
  }
  if (box.InTerm) {
    return Allow();
  }
  if (box.InBreak) {
    return RefuseIds(27, 26);
  }
  // The date lies within the overall range but in neither a term nor a break.
  return Refuse(Format(LoadStr(49), LongDateText(date)), LoadStr(48));
}

TDayVerdict VacationRule(const TSessionBox& box, const TTermRanges& r) {
  const int32_t date = box.Date;
  if (!r.HasBreaks) {
    const int year = YearOfDayNo(date);
    return Refuse(Format(LoadStr(55), year), Format(LoadStr(54), year));
  }
  if (date > r.MaxBreakEnd) {
    return RefuseIds(29, 28);
  }
  if (date < r.MinBreakStart) {
    return Refuse(Format(LoadStr(53), LongDateText(date)), LoadStr(52));
  }
  if (box.InBreak) {
    return Allow();
  }
  // Within the overall range but outside every break, such as a day in term.
  return RefuseIds(31, 30);
}

TDayVerdict DayCareRule(const TSessionBox& box, const TTermRanges& r) {
  const int32_t date = box.Date;
  if (!r.HasPeriods) {
    const int year = YearOfDayNo(date);
    return Refuse(Format(LoadStr(85), year), Format(LoadStr(84), year));
  }
  // Only the outer limits count here: a gap between two periods is accepted.
  if (date > r.MaxPeriodEnd) {
    return RefuseIds(351, 104);
  }
  if (date < r.MinPeriodStart) {
    return Refuse(Format(LoadStr(127), LongDateText(date)), LoadStr(126));
  }
  return Allow();
}

}  // namespace

int32_t TTermRanges::EarliestStart() const {
  int32_t earliest = 0;
  const auto take = [&earliest](bool has, int32_t start) {
    // 0 means nothing taken yet. Starts of 42000, 42100 and 41900 give 41900, while a kind that is
    // absent is passed over whatever its start holds.
    if (has && (earliest == 0 || start < earliest)) {
      earliest = start;
    }
  };
  take(HasTerms, MinTermStart);
  take(HasBreaks, MinBreakStart);
  take(HasPeriods, MinPeriodStart);
  return earliest;
}

std::string SessionDateText(int32_t dayNo) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(dayNo, year, month, day);
  // Months count from 1 but the name array from 0. The year is padded to two digits, so 2005 is
  // written as 05.
  return Format("%d-%s-%2.2d", day, FormatSettings().ShortMonthNames[month - 1], year % 100);
}

TDayVerdict CanSelectSessionDate(const TSessType* type, const TSessionBox& box,
                                 const TTermRanges& ranges, int32_t backdatePass) {
  if (!type) {
    return RefuseIds(23, 22);
  }
  const int32_t date = box.Date;
  // A backdate date lifts the block from that day on: with a marked week of 42100 and a pass of
  // 42090, day 42095 goes on to the next checks but 42089 is refused. This stands before the check
  // for an existing session, so such sessions are blocked too.
  if (date < type->MaxMarkedWeek && (backdatePass == 0 || date < backdatePass)) {
    return Refuse(LoadStr(64361), "Attendance Records Already Submitted");
  }
  // An existing session stays selectable even where the approval, holiday or term rules below
  // would refuse a new one.
  if (box.HasSession) {
    return Allow();
  }
  if (type->Funded && type->ApprovalDate == 0) {
    return RefuseIds(5, 7);
  }
  if (type->Funded && date < type->ApprovalDate) {
    return RefuseIds(252, 307);
  }
  // Both approval limits are inclusive; the end date itself is still accepted.
  if (type->Funded && type->ApprovalEndDate != 0 && date > type->ApprovalEndDate) {
    return Refuse(
        "The date selected is later than the End Date entered for\r\nthe corresponding CCB "
        "Approval.\r\n\r\nYou cannot create sessions after the Approval's end date.",
        "Date Later than Approval End Date");
  }
  if (box.IsPubHol && !type->AllowPubHolSessions) {
    return Refuse(Format(LoadStr(45), SessionDateText(date)), LoadStr(44));
  }
  switch (type->CareType) {
    case 1:
    case 2:
      return SchoolAgeRule(box, ranges);
    case 3:
      return VacationRule(box, ranges);
    case 4:
    case 5:
      return DayCareRule(box, ranges);
    default:
      return Allow();
  }
}

void SetSessionBoxColors(TSessionBox& box, const TTermRanges& ranges) {
  box.FrameColor = 0;
  box.TextColor = 0;
  if (box.HasSession) {
    // A maximum of 0 never makes a day full by bookings, but reached funding places do so on their
    // own.
    const bool full =
        (box.MaxAttend != 0 && box.BookedCount >= box.MaxAttend) || box.FundingReached;
    box.BackColor = full ? clFullSession : clSession;
    // The background already shows the session, so the holiday moves to the frame.
    if (box.IsPubHol) {
      box.FrameColor = clPublicHoliday;
    }
  } else if (box.IsPubHol) {
    box.BackColor = clPublicHoliday;
  } else if (box.InBreak) {
    box.BackColor = clTermBreak;
  } else if (box.InTerm) {
    box.BackColor = clWhite;
  } else if (ranges.HasTerms && ranges.MinTermStart <= box.Date && box.Date <= ranges.MaxTermEnd) {
    box.BackColor = clTermBreak;
  } else {
    box.BackColor = clWhite;
  }
}

}  // namespace qb
