#pragma once
// Date-times as the XML persistence format writes them ("2024-03-01T13:45:00",
// "2024-03-01", "13:45:00"), to and from day serials (day 0 = 30 Dec 1899).

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// Accepts a date, a time, or both joined by "T" (or a blank), with optional
// fractions of a second; false for anything else or an invalid date.
bool ParseIsoDateTime(std::string_view text, double& serial);

enum class IsoForm { DateTime, Date, Time };
// "" for a serial outside the years 1 to 9999.
std::string FormatIsoDateTime(double serial, IsoForm form);

}  // namespace qb
