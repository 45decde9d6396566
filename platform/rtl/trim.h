#pragma once
// Trimming texts as the run-time library does.

#include <string_view>

namespace qb {

// The text without the blanks and control characters (every character up to
// and including the blank) at both ends.
std::string_view Trim(std::string_view s);

}  // namespace qb
