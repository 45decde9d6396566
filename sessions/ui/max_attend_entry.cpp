/*
 * Turns typed text into a 16-bit attendee limit and shows the refusal box itself, so a caller just
 * stops on false.
 */
#include "sessions/ui/max_attend_entry.h"

#include "core/message_table.h"
#include "platform/msgbox/message_box.h"

namespace qb {

namespace {

constexpr int kTooLargeText = 65130;
constexpr int kTooLargeCaption = 65131;

}  // namespace

bool ReadMaxAttend(QWidget* owner, const QString& text, int16_t& value) {
  bool ok = false;
  const qlonglong number = text.trimmed().toLongLong(&ok);
  if (ok && number > kMaxAttendLimit) {
    MessageBox(owner, LoadStr(kTooLargeText), LoadStr(kTooLargeCaption), MB_ICONWARNING);
    return false;
  }
  // The check above makes the narrowing cast lossless; a negative such as -5 becomes 0.
  value = static_cast<int16_t>(ok && number > 0 ? number : 0);
  return true;
}

}  // namespace qb
