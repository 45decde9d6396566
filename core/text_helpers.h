#pragma once
// Small text and number helpers shared by the dialogs and the data code.

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// The first maxChars characters of a text (UTF-8 characters, not bytes).
std::string CutToChars(std::string_view s, int maxChars);

// The first 255 characters of a text.
std::string CutToShortStr(std::string_view s);

// Every LF not preceded by CR becomes CR LF.
std::string FixCRLFText(std::string_view s);

// The part after the first ":", the whole text when there is none.
std::string TextAfterColon(std::string_view s);

// Removes blanks, tabs, CR and LF at both ends of a NUL-terminated text in
// place; returns the new length.
int TrimPChar(char* p);
int TrimPChar(std::string& s);

// 1-based position of c within the first len bytes of buf, 0 when absent.
int BufCharPos(char c, const char* buf, int len);

// The text as a NUL-terminated buffer of bufLen bytes; raises ERangeError
// when the text and its NUL do not fit.
char* ShortStrAsPChar(std::string& s, int bufLen);

// 1, 0 or -1 comparing as unsigned 32-bit values.
int CompareUnsigned(uint32_t a, uint32_t b);

// Major in the high and minor in the low 16 bits.
int32_t MakeVersion(uint16_t major, uint16_t minor);

}  // namespace qb
