#pragma once
// The weeks whose attendance the CCMS tasks list may report: the week the
// service expects to report now and the last week with every roll marked
// and no booked session still to come. Days are day numbers; weeks are
// named by their Sundays.

#include <cstdint>
#include <functional>

namespace qb {

class TVyDataModule;

struct TCutOffWeeks {
  // The Sunday ending the last week whose attendance is expected now.
  int32_t RollsWeekEnd = 0;
  // The Sunday ending the last week whose attendance may be reported:
  // booking charges and attendance jobs go up to it.
  int32_t CutOffWeekEnd = 0;
};

// What the rule asks of the server; each is asked only when the rule needs
// it.
struct TCutOffAnswers {
  int32_t Today = 0;
  // The last day of this week with a session, 0 when none.
  int32_t LastSession = 0;
  // Sessions of the week ending on the Sunday whose roll is not marked.
  std::function<int32_t(int32_t weekEnd)> UnmarkedRolls;
  // Present bookings after today up to LastSession.
  std::function<int32_t()> BookingsToCome;
};

TCutOffWeeks CutOffWeeksOf(const TCutOffAnswers& answers);

// The answers from the server (its date, not the workstation's).
TCutOffWeeks LoadCutOffWeeks(TVyDataModule& gateway);

}  // namespace qb
