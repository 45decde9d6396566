/*
 * Wraps the time parsers of core/day_numbers.h with a message box. On success the parsed value
 * goes to the caller; on failure the parser's TimeTextProblem decides the text and flags of the
 * box, and false is returned.
 */
#include "platform/msgbox/time_entry.h"

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

void ShowProblem(QWidget* owner, const TimeTextProblem& problem, std::string_view caption) {
  switch (problem.table) {
    case TimeTextProblem::Table::Message:
      MsgBoxTextId(owner, problem.id, caption, problem.flags);
      break;
    case TimeTextProblem::Table::String: {
      std::string text = LoadStr(problem.id);
      // Text 132 is a format string that takes the position; the others are shown as loaded.
      if (problem.id == 132) {
        text = Format(text, problem.position);
      }
      MessageBox(owner, text, caption, problem.flags);
      break;
    }
    case TimeTextProblem::Table::None:
      break;
  }
}

}  // namespace

bool ParseTimeText(QWidget* owner, std::string_view text, TDateTime& time,
                   std::string_view caption) {
  TimeTextProblem problem;
  // Passing problem selects the parser's own overload, so this is not recursion.
  if (ParseTimeText(text, time, problem)) {
    return true;
  }
  ShowProblem(owner, problem, caption);
  return false;
}

bool ParseTimeTextSecs(QWidget* owner, std::string_view text, int32_t& secs,
                       std::string_view caption) {
  TimeTextProblem problem;
  if (ParseTimeTextSecs(text, secs, problem)) {
    return true;
  }
  ShowProblem(owner, problem, caption);
  return false;
}

}  // namespace qb
