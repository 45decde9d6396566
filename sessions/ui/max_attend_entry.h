#pragma once
// The maximum attendees typed into the session type forms, kept as a 16-bit
// number: a larger number is refused with a box instead of wrapping.

#include <QString>
#include <cstdint>

class QWidget;

namespace qb {

inline constexpr int kMaxAttendLimit = 32767;

// The trimmed text's number (0 when empty or not a number) into value; a
// number above the limit shows the box owned by owner and gives false.
bool ReadMaxAttend(QWidget* owner, const QString& text, int16_t& value);

}  // namespace qb
