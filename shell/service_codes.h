#pragma once
// A service's data identifier is five capital letters; as a number it is
// their base-26 value with 'A' = 0, the first letter most significant.

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

// Characters are taken as they are; an empty code is 0.
int32_t ServiceCodeToNumber(std::string_view code);
// Five letters; digits beyond the fifth are dropped.
std::string ServiceNumberToCode(int32_t number);

}  // namespace qb
