#include <gtest/gtest.h>

#include "platform/rtl/variant.h"

namespace qb {
namespace {

TEST(Variant, ConvertsBetweenTypesAsThePlatformDoes) {
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_EQ(Variant().AsString(), "");
  EXPECT_FALSE(Variant().AsBoolean());
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(-2.5).AsInteger(), -2);
  EXPECT_EQ(Variant("  42 ").AsInteger(), 42);
  EXPECT_EQ(Variant("12.7").AsInteger(), 13);
  EXPECT_DOUBLE_EQ(Variant("1.25").AsDouble(), 1.25);
  EXPECT_EQ(Variant("12.34567").AsCurrency().Raw(), 123457);
  EXPECT_EQ(Variant("-0.0001").AsCurrency().Raw(), -1);
  EXPECT_EQ(Variant(int64_t{9000000000}).AsString(), "9000000000");
  EXPECT_EQ(Variant(Currency::FromRaw(125000)).AsString(), "12.5");
  EXPECT_EQ(Variant(Currency::FromRaw(-1)).AsString(), "-0.0001");
  EXPECT_EQ(Variant(Currency::FromRaw(125000)).AsInteger(), 12);
  EXPECT_EQ(Variant(0.1).AsString(), "0.1");
  EXPECT_EQ(Variant(1.0 / 3).AsString(), "0.333333333333333");
  EXPECT_EQ(Variant(1.5e20).AsString(), "1.5E20");
  EXPECT_EQ(Variant(1e-5).AsString(), "1E-5");
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant("false").AsBoolean());
  EXPECT_TRUE(Variant("-1").AsBoolean());
  EXPECT_TRUE(Variant(int32_t{7}).AsBoolean());
  EXPECT_EQ(Variant::Date(45000).AsInteger(), 45000);
  EXPECT_DOUBLE_EQ(Variant(int32_t{45000}).AsDateTime(), 45000);
}

TEST(Variant, DateTextUsesTheFixedShortDateAndLongTime) {
  EXPECT_EQ(Variant::Date(45352).AsString(), "1/03/2024");
  EXPECT_EQ(Variant::Date(45352.75).AsString(), "1/03/2024 6:00 PM");
  EXPECT_EQ(Variant::Date(0.5).AsString(), "30/12/1899 12:00 PM");
  EXPECT_EQ(Variant::Date(-1.25).AsString(), "29/12/1899 6:00 AM");
}

TEST(Variant, FailedConversionsRaiseWithTheTypesNamed) {
  struct Case {
    Variant v;
    int target;  // 0 int, 1 double, 2 currency, 3 bool, 4 string, 5 date
    const char* message;
  };
  const Case cases[] = {
      {Variant::Null(), 0, "Could not convert variant of type (Null) into type (Integer)"},
      {Variant::Null(), 1, "Could not convert variant of type (Null) into type (Double)"},
      {Variant::Null(), 2, "Could not convert variant of type (Null) into type (Currency)"},
      {Variant::Null(), 3, "Could not convert variant of type (Null) into type (Boolean)"},
      {Variant::Null(), 4, "Could not convert variant of type (Null) into type (String)"},
      {Variant::Null(), 5, "Could not convert variant of type (Null) into type (Date)"},
      {Variant("abc"), 0, "Could not convert variant of type (String) into type (Integer)"},
      {Variant("1,5"), 1, "Could not convert variant of type (String) into type (Double)"},
      {Variant("x"), 2, "Could not convert variant of type (String) into type (Currency)"},
      {Variant("maybe"), 3, "Could not convert variant of type (String) into type (Boolean)"},
      {Variant(Bytes{1, 2}), 4,
       "Could not convert variant of type (Array Byte) into type (String)"},
  };
  for (const Case& c : cases) {
    try {
      switch (c.target) {
        case 0:
          c.v.AsInteger();
          break;
        case 1:
          c.v.AsDouble();
          break;
        case 2:
          c.v.AsCurrency();
          break;
        case 3:
          c.v.AsBoolean();
          break;
        case 4:
          c.v.AsString();
          break;
        default:
          c.v.AsDateTime();
          break;
      }
      ADD_FAILURE() << "no exception: " << c.message;
    } catch (const EVariantTypeCastError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_THROW(Variant(3e9).AsInteger(), EVariantError);
  EXPECT_THROW(Variant(int64_t{1} << 40).AsInteger(), EVariantError);
  EXPECT_THROW(Variant(1e300).AsCurrency(), EVariantError);
}

TEST(Variant, NullTestsAndVarToStr) {
  const Variant null = Variant::Null();
  const Variant empty;
  EXPECT_TRUE(VarIsNull(null));
  EXPECT_FALSE(VarIsNull(empty));
  EXPECT_TRUE(VarIsClear(empty));
  EXPECT_TRUE(VarIsClear(null));
  EXPECT_EQ(VarToStr(null), "");
  EXPECT_EQ(VarToStr(Variant(int32_t{-3})), "-3");
  EXPECT_EQ(Variant(int32_t{1}), Variant(int32_t{1}));
  EXPECT_FALSE(Variant(int32_t{1}) == Variant(int64_t{1}));
}

}  // namespace
}  // namespace qb
