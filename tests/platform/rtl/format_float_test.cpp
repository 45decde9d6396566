#include "platform/rtl/format_float.h"

#include <gtest/gtest.h>

#include "platform/rtl/currency_text.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/float_text.h"

namespace qb {
namespace {

struct MaskCase {
  const char* mask;
  double value;
  const char* text;
};

TEST(FormatFloat, MasksTheProgramUses) {
  const MaskCase cases[] = {
      {"$#,##0.00;-$#,##0.00", 1234.5, "$1,234.50"},
      {"$#,##0.00;-$#,##0.00", -1234.5, "-$1,234.50"},
      {"$#,##0.00;-$#,##0.00", 0, "$0.00"},
      {"$#,##0.00;($#,##0.00)", -1234567.891, "($1,234,567.89)"},
      {"$#,##0.00;($#,##0.00)", 0.004, "$0.00"},
      {"$#,##0.00;-$#,##0.00;", 0, ""},
      {"$#,##0.00;-$#,##0.00;", -0.001, ""},
      {"$#,##0.00;-$#,##0.00;", 12, "$12.00"},
      {"$#,##0.00", -5, "-$5.00"},
      {"#,##0.00\" DR\";#,##0.00\" CR\"", -12.5, "12.50 CR"},
      {"#,##0.00' DR';#,##0.00' CR'", 12.5, "12.50 DR"},
      {"0.##", 2.5, "2.5"},
      {"0.##", 2, "2"},
      {"0.##", 2.999, "3"},
      {"0.#", 0.04, "0"},
      {"0.0", 7, "7.0"},
      {"0.0", 0.05, "0.1"},
      {"00", 7, "07"},
      {"00", 123, "123"},
      {"00000", 42, "00042"},
      {"000000", 1234567, "1234567"},
      {"$0.00;-$0.00", -0.5, "-$0.50"},
      {"#.##", 0.5, ".5"},
      {"#", 0, ""},
      {"000-000", 12345, "012-345"},
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E-00", 0.0012345, "1.23E-03"},
      {"#,##0", 999999.5, "1,000,000"},
      {"", 1.5, "1.5"},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(FormatFloat(c.mask, c.value), c.text) << c.mask << " " << c.value;
  }
}

TEST(FormatCurr, UsesExactDigitsOfTheAmount) {
  EXPECT_EQ(FormatCurr("$#,##0.00;($#,##0.00)", Currency::FromRaw(10050)), "$1.01");
  EXPECT_EQ(FormatCurr("$#,##0.00;($#,##0.00)", Currency::FromRaw(-10050)), "($1.01)");
  EXPECT_EQ(FormatCurr("0.00", Currency::FromRaw(10049)), "1.00");
}

TEST(FloatText, GeneralAndParse) {
  EXPECT_EQ(FloatToStr(2.5), "2.5");
  EXPECT_EQ(FloatToStr(100), "100");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(FloatToStr(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(0.00001), "1E-5");
  EXPECT_EQ(FloatToStr(-0.0001), "-0.0001");
  EXPECT_DOUBLE_EQ(StrToFloat(" 12.5 "), 12.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-1e3"), -1000);
  EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
  for (const char* bad : {"", "abc", "1,5", "1.2.3", "1e", "nan", "inf", "- 1"}) {
    double v = 0;
    EXPECT_FALSE(TryStrToFloat(bad, v)) << bad;
  }
  try {
    StrToFloat("x1");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'x1' is not a valid floating point value");
  }
}

TEST(CurrencyText, RoundTripsAndForms) {
  EXPECT_EQ(CurrToStr(Currency::FromRaw(125000)), "12.5");
  EXPECT_EQ(CurrToStr(Currency::FromInt(-3)), "-3");
  EXPECT_EQ(CurrToStr(Currency::FromRaw(1)), "0.0001");
  EXPECT_EQ(CurrToStr(Currency()), "0");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(-12345000), TFloatFormat::ffCurrency, 2), "($1,234.50)");
  EXPECT_EQ(CurrToStrF(Currency::FromRaw(12345000), TFloatFormat::ffCurrency, 2), "$1,234.50");
  EXPECT_EQ(StrToCurr("12.5").Raw(), 125000);
  EXPECT_EQ(StrToCurr(" -0.00015 ").Raw(), -2);
  EXPECT_EQ(StrToCurr("0.00025").Raw(), 2);
  EXPECT_EQ(StrToCurr("0.000251").Raw(), 3);
  EXPECT_EQ(StrToCurr("922337203685477.5807").Raw(), INT64_MAX);
  Currency c;
  for (const char* bad : {"", "$1", "1,000", "1.2.3", "922337203685477.5808", "."}) {
    EXPECT_FALSE(TryStrToCurr(bad, c)) << bad;
  }
  for (int64_t raw : {int64_t{0}, int64_t{1}, int64_t{-99999}, int64_t{123456789}}) {
    EXPECT_EQ(StrToCurr(CurrToStr(Currency::FromRaw(raw))).Raw(), raw);
  }
}

}  // namespace
}  // namespace qb
