#pragma once
// Dotted version texts ("6.6.0.0"): reading them and comparing them part by
// part, numbers rather than texts.

#include <array>
#include <string>
#include <string_view>

namespace qb {

// This program's own version.
inline constexpr const char kProgramVersion[] = "1.0.0.0";

// Four numbers from the text; a part that is not a number counts as 0, parts
// beyond the fourth are ignored.
std::array<int, 4> ParseVersionText(std::string_view text);

// True when version a is later than version b.
bool IsLaterVersion(std::string_view a, std::string_view b);

// The version a file carries: this program's own version for its executable,
// empty for any other file (no other file here has a version resource).
std::string GetFileVersionText(const std::string& fileName);

}  // namespace qb
