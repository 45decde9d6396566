#pragma once
// xsd:decimal values (the contracts' TXSDecimal): kept as their decimal text,
// which is what travels; money converts to and from qb::Currency.

#include <string>
#include <string_view>

#include "platform/rtl/currency.h"

namespace qb::soap {

struct Decimal {
  std::string text = "0";

  // Optional minus, digits, "." and up to four decimals without trailing
  // zeros; no grouping, no currency sign.
  static Decimal FromCurrency(Currency amount);
  // Rounds beyond four decimals (halves to even); EConvertError when the text
  // is not an xsd:decimal or the amount is out of range.
  Currency ToCurrency() const;

  bool operator==(const Decimal&) const = default;
};

// The xsd:decimal lexical form: optional sign, digits with an optional "."
// (at least one digit in all).
bool IsDecimalText(std::string_view text);

}  // namespace qb::soap
