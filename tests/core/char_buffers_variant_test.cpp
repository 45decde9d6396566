/*
 * Checks how a variant is copied into a fixed wide-character buffer: Null and strings are
 * accepted, other kinds raise.
 */
#include <gtest/gtest.h>

#include "core/char_buffers.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"

namespace qb {
namespace {

TEST(OLEVariantToWideChar, NullGivesEmptyBufferAndStringsAreCopiedUpToMax) {
  // Filled beforehand so that an empty result must have been written. The limit of 7 leaves the
  // eighth element for the terminator.
  WideChar buf[8] = {u'x', u'x', u'x', 0};
  OLEVariantToWideChar(Variant::Null(), buf, 7);
  EXPECT_EQ(buf[0], 0);

  OLEVariantToWideChar(Variant("Zoë"), buf, 7);
  EXPECT_EQ(std::u16string(buf), u"Zoë");

  OLEVariantToWideChar(Variant("abcdefghij"), buf, 7);
  EXPECT_EQ(std::u16string(buf), u"abcdefg");

  OLEVariantToWideChar(Variant(""), buf, 7);
  EXPECT_EQ(buf[0], 0);
}

TEST(OLEVariantToWideChar, NonStringVariantsRaise) {
  WideChar buf[8] = {};
  // An unassigned Variant() raises, unlike Null above.
  for (const Variant& v : {Variant(), Variant(int32_t{5}), Variant(true), Variant(2.5)}) {
    try {
      OLEVariantToWideChar(v, buf, 7);
      FAIL() << "no exception for " << VarTypeName(v.VarType());
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Variant passed to OLEVariantToWideChar() is not VOleStr");
    }
  }
}

}  // namespace
}  // namespace qb
