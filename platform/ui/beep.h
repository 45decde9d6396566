#pragma once
// Audible warnings. The desktop has one bell, so every kind sounds alike.

#include <functional>

namespace qb {

// The platform's sound kinds (the MB_ICON values; 0xFFFFFFFF the plain beep).
void MessageBeep(unsigned kind = 0xFFFFFFFF);

// Replaces the bell (tests count beeps); an empty function restores it.
void SetBeepSink(std::function<void(unsigned kind)> sink);

}  // namespace qb
