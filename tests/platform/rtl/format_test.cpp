/*
 * Pins the exact text Format returns for integers, texts, floats and money, and the EConvertError
 * it raises when a format and its arguments do not match. Each test compares complete output
 * strings, so padding, rounding and separators are checked together. The calls are independent of
 * one another.
 */
#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include "platform/rtl/exception.h"

namespace qb {
namespace {

TEST(Format, IntegersWithWidthAndPrecision) {
  EXPECT_EQ(Format("%3.3d:%2.2d", 7, 5), "007:05");
  // Precision pads with zeros and width with blanks: 3 under %.2d gives 03, while 7 under %4d gets
  // three blanks. A minus sign is not counted in the precision, so -5 gives -05.
  EXPECT_EQ(Format("%d/%.2d/%d", 5, 3, 2015), "5/03/2015");
  EXPECT_EQ(Format("%5.5d", 42), "00042");
  EXPECT_EQ(Format("%.2d", -5), "-05");
  EXPECT_EQ(Format("[%4d]", 7), "[   7]");
  EXPECT_EQ(Format("[%-4d]", 7), "[7   ]");
  EXPECT_EQ(Format("%x", 255), "FF");
  EXPECT_EQ(Format("%.4x", 255), "00FF");
  // A negative int is shown by its 32 bits, so -1 becomes FFFFFFFF, or 2^32 - 1 in decimal.
  EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
  EXPECT_EQ(Format("%u", -1), "4294967295");
  EXPECT_EQ(Format("%d", int64_t{-9000000000}), "-9000000000");
  EXPECT_EQ(Format("100%%"), "100%");
}

TEST(Format, TextsAndIndexes) {
  EXPECT_EQ(Format("%s: %s", "Smith", std::string("Jo")), "Smith: Jo");
  EXPECT_EQ(Format("%.3s|%5s|%-5s|", "abcdef", "ab", "ab"), "abc|   ab|ab   |");
  // An index also moves the position: after %0:s the plain %s goes on with argument 1, "b".
  EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
  EXPECT_EQ(Format("%*d", 4, 7), "   7");
  EXPECT_EQ(Format("%s", 'x'), "x");
}

TEST(Format, FloatsRoundHalfAwayFromZeroWithDotSeparator) {
  EXPECT_EQ(Format("%f", 2.5), "2.50");
  EXPECT_EQ(Format("%5.2f", 3.14159), " 3.14");
  EXPECT_EQ(Format("%.0f", 0.5), "1");
  EXPECT_EQ(Format("%.0f", 2.5), "3");
  // 0.125 is exact in binary, so this is a true tie and not a representation error.
  EXPECT_EQ(Format("%.2f", 0.125), "0.13");
  EXPECT_EQ(Format("%.2f", -0.125), "-0.13");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(Format("%.2f", -0.001), "0.00");
  EXPECT_EQ(Format("%2.1f%%", 45.25), "45.3%");
  EXPECT_EQ(Format("%6.1f", 1234.56), "1234.6");
  EXPECT_EQ(Format("%n", 1234567.891), "1,234,567.89");
  EXPECT_EQ(Format("%.4g", 2.0 / 3.0), "0.6667");
  EXPECT_EQ(Format("%g", 100.0), "100");
  EXPECT_EQ(Format("%e", 1234.5), "1.23450000000000E+003");
  EXPECT_EQ(Format("%f", 3), "3.00");
  // Raw units are ten-thousandths, so 12345 is 1.2345; at three decimals the final 5 is a tie and
  // goes up.
  EXPECT_EQ(Format("%.2f", Currency::FromRaw(12345)), "1.23");
  EXPECT_EQ(Format("%.3f", Currency::FromRaw(12345)), "1.235");
}

TEST(Format, MoneyInFixedCurrencyFormat) {
  EXPECT_EQ(Format("%m", 1234.5), "$1,234.50");
  EXPECT_EQ(Format("%m", -1234.5), "($1,234.50)");
  // -50 raw is -0.0050, a tie that rounds to one cent; -49 rounds to zero and drops the
  // parentheses.
  EXPECT_EQ(Format("%m", Currency::FromRaw(-50)), "($0.01)");
  EXPECT_EQ(Format("%m", Currency::FromRaw(-49)), "$0.00");
  EXPECT_EQ(Format("%.0m", 7.5), "$8");
}

TEST(Format, MismatchedOrMissingArgumentsRaise) {
  EXPECT_THROW(Format("%d", "x"), EConvertError);
  EXPECT_THROW(Format("%s", 1), EConvertError);
  EXPECT_THROW(Format("%d %d", 1), EConvertError);
  EXPECT_THROW(Format("%q", 1), EConvertError);
  EXPECT_THROW(Format("abc%"), EConvertError);
  try {
    Format("%d", "x");
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Format '%d' invalid or incompatible with argument");
  }
}

}  // namespace
}  // namespace qb
