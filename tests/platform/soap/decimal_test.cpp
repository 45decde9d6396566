/*
 * Checks the conversion between Currency, a 64-bit count of ten-thousandths, and decimal text in
 * both directions, including the limits of the range.
 */
#include <gtest/gtest.h>

#include "platform/rtl/exception.h"
#include "platform/soap/decimal.h"

namespace qb::soap {
namespace {

// Trailing zeros are dropped: 12500 raw is 1.2500 and gives 1.25. INT64_MIN is listed because its
// magnitude does not fit in int64_t.
TEST(Decimal, FromCurrency) {
  const struct {
    int64_t raw;
    const char* text;
  } cases[] = {
      {0, "0"},
      {10000, "1"},
      {12500, "1.25"},
      {-12500, "-1.25"},
      {1, "0.0001"},
      {-1, "-0.0001"},
      {123456789, "12345.6789"},
      {INT64_MIN, "-922337203685477.5808"},
      {INT64_MAX, "922337203685477.5807"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decimal::FromCurrency(Currency::FromRaw(c.raw)).text, c.text);
  }
}

// Ties go to the even raw unit: 0.00005 is half a unit and gives 0, 0.00015 is one and a half and
// gives 2.
TEST(Decimal, ToCurrency) {
  const struct {
    const char* text;
    int64_t raw;
  } cases[] = {
      {"0", 0},        {"1", 10000},     {"+1.5", 15000},   {"-1.25", -12500},
      {".5", 5000},    {"5.", 50000},    {"0.00005", 0},    {"0.00015", 2},
      {"0.000051", 1}, {"-0.00015", -2}, {"007.10", 71000}, {"922337203685477.5807", INT64_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decimal{c.text}.ToCurrency().Raw(), c.raw) << c.text;
  }
  // The last two are well-formed but out of range, the first of them by a single raw unit.
  for (const char* bad : {"", "-", ".", "1,5", "1.2.3", "1e5", " 1", "922337203685477.5808",
                          "99999999999999999999"}) {
    EXPECT_THROW(Decimal{bad}.ToCurrency(), EConvertError) << bad;
  }
}

}  // namespace
}  // namespace qb::soap
