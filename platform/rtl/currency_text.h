#pragma once
// Money amounts as texts and back.

#include <string>
#include <string_view>

#include "platform/rtl/currency.h"
#include "platform/rtl/float_text.h"

namespace qb {

// Up to four decimals, no trailing zeros, "." as separator, no currency
// sign: 12.5 gives "12.5", -3 gives "-3". This is also the amount text
// sent to the server and written into SQL.
std::string CurrToStr(Currency value);

// In a float format; ffCurrency with 2 digits gives "$1,234.50" and
// "($1,234.50)".
std::string CurrToStrF(Currency value, TFloatFormat format, int digits);

// Optional sign, digits, "." and decimals, surrounding blanks allowed;
// decimals beyond the fourth round half to even. StrToCurr raises
// EConvertError "'<text>' is not a valid floating point value".
bool TryStrToCurr(std::string_view text, Currency& value);
Currency StrToCurr(std::string_view text);

}  // namespace qb
