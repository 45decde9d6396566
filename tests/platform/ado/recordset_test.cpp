#include <gtest/gtest.h>

#include "platform/ado/ado_error.h"
#include "platform/ado/recordset_builder.h"

namespace qb {
namespace {

std::unique_ptr<Recordset> ThreeChildren() {
  RecordsetBuilder b;
  b.AddField({"ChildID", DataType::Integer});
  b.AddField({"FirstName", DataType::VarWChar, 30});
  b.AddRow({int32_t{1}, "Ann"});
  b.AddRow({int32_t{2}, Variant::Null()});
  b.AddRow({int32_t{3}, "Cy"});
  return b.Finish();
}

TEST(Recordset, WalksRowsAndReadsFieldsByNameIgnoringCaseAndByPosition) {
  auto rs = ThreeChildren();
  EXPECT_EQ(rs->RecordCount(), 3);
  Field& id = rs->Fields().Item("childid");
  Field& name = rs->Fields()[1];
  std::string seen;
  for (; !rs->Eof(); rs->MoveNext()) {
    seen += std::to_string(id.AsInteger()) + ":" + (name.IsNull() ? "-" : name.AsString()) + " ";
  }
  EXPECT_EQ(seen, "1:Ann 2:- 3:Cy ");
  EXPECT_TRUE(rs->Fields().Contains("FIRSTNAME"));
  EXPECT_FALSE(rs->Fields().Contains("AllowPubHolSessions"));
  EXPECT_EQ(rs->Fields().Find("Nope"), nullptr);
  try {
    rs->Fields().Item("Nope");
    FAIL();
  } catch (const EAdoError& e) {
    EXPECT_EQ(e.Message(), kItemNotFound);
  }
  EXPECT_THROW(rs->Fields().Item(2), EAdoError);
}

TEST(Recordset, ReadingAtEofOrMovingPastItRaisesAndMoveFirstRewinds) {
  auto rs = ThreeChildren();
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  try {
    rs->Fields()[0].Value();
    FAIL();
  } catch (const EAdoError& e) {
    EXPECT_EQ(e.Message(), kNoCurrentRecord);
  }
  EXPECT_THROW(rs->MoveNext(), EAdoError);
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields()[0].AsInteger(), 1);
  EXPECT_THROW(rs->Fields()[1].Value().AsInteger(), EVariantTypeCastError) << "first row is Ann";
}

TEST(Recordset, EmptyResultIsAtEofAtOnce) {
  RecordsetBuilder b;
  b.AddField({"ChildID", DataType::Integer});
  auto rs = b.Finish();
  EXPECT_TRUE(rs->Eof());
  EXPECT_TRUE(rs->Bof());
  EXPECT_EQ(rs->RecordCount(), 0);
  auto clone = rs->Clone();
  EXPECT_TRUE(clone->Eof());
}

TEST(Recordset, CloneHasItsOwnCursorAndOutlivesTheClosedSource) {
  auto rs = ThreeChildren();
  rs->MoveNext();
  rs->MoveNext();
  auto clone = rs->Clone();
  EXPECT_EQ(clone->Fields()["ChildID"].AsInteger(), 1) << "a clone starts at the first row";
  rs->Close();
  EXPECT_FALSE(rs->IsOpen());
  try {
    rs->Eof();
    FAIL();
  } catch (const EAdoError& e) {
    EXPECT_EQ(e.Message(), kObjectClosed);
  }
  EXPECT_THROW(rs->Clone(), EAdoError);
  clone->MoveNext();
  clone->MoveNext();
  EXPECT_EQ(clone->Fields()["ChildID"].AsInteger(), 3);
}

TEST(RecordsetBuilder, CoercesValuesToTheFieldTypeAndRefusesMisfits) {
  RecordsetBuilder b;
  b.AddField({"Small", DataType::SmallInt});
  b.AddField({"Money", DataType::Currency});
  b.AddField({"When", DataType::Date});
  b.AddField({"Flag", DataType::Boolean});
  b.AddField({"Hours", DataType::Single});
  EXPECT_THROW(b.AddField({"small", DataType::Integer}), EAdoError);
  EXPECT_THROW(b.AddField({"", DataType::Integer}), EAdoError);
  b.AddRow({"12", 2.5, int32_t{45000}, int32_t{1}, 0.1});
  EXPECT_THROW(b.AddRow({int32_t{40000}, 0.0, 0.0, false, 0.0}), EAdoError);
  EXPECT_THROW(b.AddRow({int32_t{1}}), EAdoError);
  EXPECT_THROW(b.AddRow({"x", 0.0, 0.0, false, 0.0}), EVariantTypeCastError);
  EXPECT_THROW(b.AddField({"Late", DataType::Integer}), EAdoError);
  auto rs = b.Finish();
  ASSERT_EQ(rs->RecordCount(), 1) << "refused rows leave nothing behind";
  EXPECT_EQ(rs->Fields()[0].Value(), Variant(int32_t{12}));
  EXPECT_EQ(rs->Fields()[1].Value(), Variant(Currency::FromRaw(25000)));
  EXPECT_EQ(rs->Fields()[2].Value(), Variant::Date(45000));
  EXPECT_EQ(rs->Fields()[3].Value(), Variant(true));
  EXPECT_EQ(rs->Fields()[4].AsDouble(), static_cast<double>(0.1f));
  EXPECT_EQ(rs->Fields()[0].DefinedSize(), 2);
}

}  // namespace
}  // namespace qb
