#pragma once
// Checks of what the user types: customer reference numbers, card numbers,
// e-mail addresses, money amounts.

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/currency.h"

namespace qb {

class TShortStringList;

// Exactly 10 characters: 9 digits and a capital letter A-Z.
bool IsValidCRN(std::string_view s);

// Empty, or at least 14 characters that are all digits.
bool IsCardNumberText(std::string_view s);

// One address. False with msg set to the reason when it is not acceptable;
// msg is left alone when it is.
bool CheckEmailAddress(std::string_view address, std::string& msg);

// The trimmed, non-empty parts between ";" and "," in their order, each cut
// to 255 characters.
std::unique_ptr<TShortStringList> SplitEmailList(std::string_view s);

// A money amount as typed: blanks trimmed, the first "$" removed, an amount
// in parentheses negative (a "(" needs a ")" after it); no thousands
// separators. Value is left alone when the text does not read.
bool TryParseMoney(std::string_view s, Currency& value);

}  // namespace qb
