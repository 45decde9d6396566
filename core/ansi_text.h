#pragma once
// Windows-1252, the 8-bit character set of texts in payloads, packed records
// and files written for the server; UTF-8 inside the program.

#include <string>
#include <string_view>

namespace qb {

std::string AnsiToUtf8(std::string_view ansi);
// Characters outside Windows-1252 become "?".
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace qb
