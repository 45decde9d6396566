#pragma once
// Re-wrapping of message text lines to at most 76 characters, cutting
// before an unclosed tag or entity, else after a blank, ";" or ">".

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The lines of a text; line ends are CR LF, LF or CR.
std::vector<std::string> SplitTextLines(std::string_view text);

// Every line cut into pieces of at most 76 characters.
std::vector<std::string> RewrapLines(const std::vector<std::string>& lines);

}  // namespace qb
