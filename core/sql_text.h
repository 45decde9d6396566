#pragma once
// Values written into SQL texts, and texts made from field values.

#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/variant.h"

namespace qb {

// "True" or "False".
std::string BooleanText(bool b);

// The text in single quotes with embedded quotes doubled: an SQL string
// literal.
std::string QuotedStr(std::string_view s);

// "Null" for an empty text, else QuotedStr of it.
std::string QuotedStrOrNull(std::string_view s);

// '' for Null, else the value's text cut to 255 characters.
std::string VariantToShortStr(const Variant& v);

// The items, each cut to 255 characters, joined by ", "; '' when empty.
std::string StringsToCommaText(std::span<const std::string> strings);

}  // namespace qb
