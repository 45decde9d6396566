#pragma once
// Ordering of field values as sorting and filtering see them: Null before
// everything, numbers (dates and Booleans too) by value, texts ignoring ASCII
// letter case, bytes by content.

#include "platform/rtl/variant.h"

namespace qb {

int CompareVariants(const Variant& a, const Variant& b);

}  // namespace qb
