#pragma once
// Letter-case folding of field names (ASCII letters only, as names are
// compared by the data access layer).

#include <string>
#include <string_view>

namespace qb {

std::string AsciiLower(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);
// <0, 0, >0 ignoring ASCII letter case.
int CompareTextAscii(std::string_view a, std::string_view b);

}  // namespace qb
