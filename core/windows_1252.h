#pragma once
// Windows-1252, the code page of 8-bit texts in files, payloads and RTF.

#include <string>
#include <string_view>

namespace qb {

// The Unicode character of a Windows-1252 byte (the five unassigned bytes
// map to the C1 controls of the same value, as Windows does).
char16_t Win1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int UnicodeToWin1252(char32_t ch);

std::string Win1252ToUtf8(std::string_view s);
// Characters the code page lacks become "?".
std::string Utf8ToWin1252(std::string_view s);

}  // namespace qb
