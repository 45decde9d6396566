/*
 * Gives two variants an order as a negative, zero or positive number. The cases run from special
 * to general: Nulls, two texts, bytes, exact 64-bit types, and at last a comparison as doubles.
 */
#include "platform/ado/variant_compare.h"

#include <algorithm>

#include "platform/ado/ascii_case.h"

namespace qb {

namespace {

int Sign(double d) {
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace

int CompareVariants(const Variant& a, const Variant& b) {
  const bool aNull = VarIsClear(a);
  const bool bNull = VarIsClear(b);
  if (aNull || bNull) {
    // Two Nulls count as equal here, so sorting leaves them to the next key.
    return aNull == bNull ? 0 : (aNull ? -1 : 1);
  }
  const std::string* sa = a.StringPtr();
  const std::string* sb = b.StringPtr();
  if (sa != nullptr && sb != nullptr) {
    return CompareTextAscii(*sa, *sb);
  }
  const Bytes* ba = a.BytesPtr();
  const Bytes* bb = b.BytesPtr();
  if (ba != nullptr || bb != nullptr) {
    if (ba == nullptr || bb == nullptr) {
      // Bytes sort after every other kind of value.
      return ba == nullptr ? -1 : 1;
    }
    return std::lexicographical_compare(ba->begin(), ba->end(), bb->begin(), bb->end()) ? -1
           : *ba == *bb                                                                 ? 0
                                                                                        : 1;
  }
  if (a.VarType() == Variant::Type::Currency && b.VarType() == Variant::Type::Currency) {
    const int64_t x = a.AsCurrency().Raw();
    const int64_t y = b.AsCurrency().Raw();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Compared as integers because a double holds only 53 bits: 9007199254740993 and
  // 9007199254740992 would come out equal.
  if (a.VarType() == Variant::Type::Int64 && b.VarType() == Variant::Type::Int64) {
    const int64_t x = a.AsInt64();
    const int64_t y = b.AsInt64();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (sa != nullptr || sb != nullptr) {
    // A text against a number: by number when the text is one, else as texts.
    try {
      // The text "10" against the number 9 gives 1; compared as texts, "10" would come first.
      return Sign(a.AsDouble() - b.AsDouble());
    } catch (const EVariantError&) {
      return CompareTextAscii(a.AsString(), b.AsString());
    }
  }
  return Sign(a.AsDouble() - b.AsDouble());
}

}  // namespace qb
