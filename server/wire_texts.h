#pragma once
// Conversions of the service wrappers between the program's values and the
// texts that travel: integer lists, money and floating-point decimals.

#include <memory>
#include <string>
#include <string_view>

#include "core/integer_list.h"
#include "platform/rtl/currency.h"

namespace qb {

enum class TListOrder { Kept, SortedUnique };

// A new list from comma text, or from text whose items may be ranges.
std::unique_ptr<TIntegerList> IntegerListFromComma(std::string_view text, TListOrder order);
std::unique_ptr<TIntegerList> IntegerListFromRanges(std::string_view text, TListOrder order);

// Switches the list to sorted and unique, which sorts it and drops repeats.
void MakeSortedUnique(TIntegerList& list);

// Money text of a reply; an empty text is 0.
Currency MoneyFromText(std::string_view text);

// A single as decimal text with the precision it holds: 7.6f gives "7.6".
std::string SingleToDecimalText(float value);

}  // namespace qb
