#pragma once
// The server's clock in the client's units. Every operation reads the time
// through it; tests may stop it at a chosen time and move it on.

#include <cstdint>
#include <optional>
#include <string>

namespace qb {

// Today as a day number.
int32_t ServerDayNo();
// Seconds since 1 January 2000, local time.
int32_t ServerLongTime();

// A long time as the service stores date-times: "2024-03-12 14:07:09".
std::string StoredDateTime(int32_t longTime);
// The server's time in that form.
std::string ServerStoredDateTime();

// Stops the clock at the long time, or lets it run again with none.
void SetServerClock(std::optional<int32_t> longTime);

}  // namespace qb
