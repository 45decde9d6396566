#pragma once
// Strict text-to-number conversion with the run-time library's error texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// Decimal (or "$"/"0x" hexadecimal) 32-bit integer. Leading blanks are
// skipped; anything else that is not part of the number, trailing blanks
// included, raises EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view text);

// Decimal text of a value, "-" before negative values.
std::string IntToStr(int64_t value);

// Upper-case hexadecimal digits of a value, without prefix.
std::string IntToHex(uint64_t value);

}  // namespace qb
