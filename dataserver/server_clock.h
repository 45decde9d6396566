#pragma once
// The server's clock in the client's units.

#include <cstdint>

namespace qb {

// Today as a day number.
int32_t ServerDayNo();
// Seconds since 1 January 2000, local time.
int32_t ServerLongTime();

}  // namespace qb
