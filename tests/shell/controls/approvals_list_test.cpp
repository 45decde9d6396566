/*
 * Checks how a TApprovalsList sorts, converts and keeps the rows it reads from a recordset. Load
 * takes its data through a callable, so FundingSource can answer from a row vector in memory while
 * noting each SQL text it was sent. The callable does its own filtering, by looking at the SQL,
 * which ties the row count and the query text together. The second test swaps in callables that
 * lack a column or throw, and looks at what the list still holds afterwards.
 */
#include <gtest/gtest.h>

#include "core/scrambler.h"
#include "platform/ado/recordset_builder.h"
#include "shell/controls/approvals_list.h"

namespace qb {
namespace {

// The Variant fields can carry Null, which the plain int fields cannot. Columns without a field
// here get the same value in every row: 45000, true and 30.
struct FundingRow {
  int location;
  int careType;
  Variant approvalId;
  Variant login;
  Variant password;
  Variant endDate;
};

TRecordsetSource FundingSource(std::vector<FundingRow> rows, std::vector<std::string>* sqls) {
  // The rows are copied into the callable, so it can be run repeatedly and after the argument is
  // gone. The SQL log is held by pointer, so the vector must outlive the callable.
  return [rows, sqls](const std::string& sql) {
    sqls->push_back(sql);
    // Stands in for the WHERE clause: the filtered query contains "<>0" and the plain one does
    // not, so the SQL text alone decides whether care type 0 rows are left out.
    const bool fundedOnly = sql.find("<>0") != std::string::npos;
    RecordsetBuilder b;
    b.AddField({"LocationID", DataType::Integer});
    b.AddField({"CareType", DataType::UnsignedTinyInt});
    // Wide enough for the 19 characters of "SE-0001234567890123", so the cut to 15 expected below
    // is the list's doing and not a limit of the column.
    b.AddField({"CCBApprovalId", DataType::VarWChar, 20});
    b.AddField({"ApprovalDate", DataType::Integer});
    b.AddField({"EnrolmentAdvance", DataType::Boolean});
    b.AddField({"Places", DataType::SmallInt});
    b.AddField({"CCMSLoginName", DataType::VarWChar, 15});
    b.AddField({"CCMSPassword", DataType::VarWChar, 32});
    b.AddField({"EndDate", DataType::Integer});
    for (const FundingRow& r : rows) {
      if (fundedOnly && r.careType == 0) {
        continue;
      }
      b.AddRow({Variant(r.location), Variant(r.careType), r.approvalId, Variant(45000),
                Variant(true), Variant(30), r.login, r.password, r.endDate});
    }
    return b.Finish();
  };
}

TEST(ApprovalsListTest, OrderedBySiteThenCareTypeWithNullsAsEmpty) {
  // The rows carry the password in scrambled form, while the loaded item is expected to hold the
  // readable text, so Load has to reverse ScrambleText.
  const std::string scrambled = ScrambleText("s3cret");
  std::vector<std::string> sqls;
  const TRecordsetSource source = FundingSource(
      {{2, 4, Variant("SE-00012345"), Variant("ldcuser"), Variant(scrambled), Variant(46000)},
       {1, 1, Variant("SE-0001234567890123"), Variant::Null(), Variant::Null(), Variant::Null()},
       {2, 0, Variant::Null(), Variant("svc"), Variant(scrambled), Variant(0)},
       {1, 0, Variant("SVC"), Variant("svc"), Variant::Null(), Variant(0)},
       {1, 1, Variant("SECOND"), Variant("x"), Variant::Null(), Variant(0)}},
      &sqls);
  TApprovalsList list;
  list.Load(false, source);
  ASSERT_EQ(list.Count(), 5);
  std::vector<std::pair<int, int>> order;
  for (const TApproval* a : list) {
    order.emplace_back(a->LocationID, a->CareType);
  }
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 1}, {2, 0}, {2, 4}}));
  EXPECT_EQ(sqls.back(), "SELECT * FROM Funding;");
  // Both approvals of site 1, care type 1 are kept, in either order.
  const TApproval* cut = list.GetItem(list.GetItem(1)->CCBApprovalId == "SECOND" ? 2 : 1);
  // Compares pointers to find the other of the two items. This relies on GetItem giving the same
  // object each time it is asked for the same index.
  const TApproval* second = list.GetItem(list.GetItem(1) == cut ? 2 : 1);
  EXPECT_EQ(cut->CCBApprovalId, "SE-000123456789");  // 15 characters kept
  EXPECT_EQ(cut->CCMSLoginName, "");
  EXPECT_EQ(cut->CCMSPassword, "");
  EXPECT_EQ(cut->EndDate, 0);
  EXPECT_EQ(second->CCBApprovalId, "SECOND");
  // Index 3 is site 2 with care type 0, whose approval ID is Null in the row and must arrive as an
  // empty string.
  EXPECT_EQ(list.GetItem(3)->CCBApprovalId, "");
  const TApproval* ldc = list.GetItem(4);
  EXPECT_EQ(ldc->CCMSPassword, "s3cret");
  EXPECT_EQ(ldc->ApprovalDate, 45000);
  EXPECT_TRUE(ldc->EnrolmentAdvance);
  EXPECT_EQ(ldc->Places, 30);
  EXPECT_EQ(ldc->EndDate, 46000);

  TApprovalsList funded;
  funded.Load(true, source);
  EXPECT_EQ(sqls.back(), "SELECT * FROM Funding WHERE ((Funding.CareType)<>0);");
  // Of the five rows, those with care types 4, 1 and 1 pass the filter and the two with care type
  // 0 do not.
  ASSERT_EQ(funded.Count(), 3);
  for (const TApproval* a : funded) {
    EXPECT_NE(a->CareType, 0);
  }
}

TEST(ApprovalsListTest, FailuresRaiseAndKeepWhatWasLoaded) {
  std::vector<std::string> sqls;
  TApprovalsList list;
  list.Load(false, FundingSource({{1, 0, Variant("A"), Variant("u"), Variant::Null(), Variant(0)}},
                                 &sqls));
  const TRecordsetSource missingColumn = [](const std::string&) {
    RecordsetBuilder b;
    b.AddField({"LocationID", DataType::Integer});
    b.AddRow({Variant(3)});
    return b.Finish();
  };
  // The recordset has a row for location 3 but no CareType column. The count of 1 below means the
  // earlier item stays and no half-read row is added.
  EXPECT_THROW(list.Load(false, missingColumn), Exception);
  EXPECT_EQ(list.Count(), 1);
  const TRecordsetSource failing = [](const std::string&) -> std::unique_ptr<Recordset> {
    throw Exception("Access violation at the server");
  };
  EXPECT_THROW(list.Load(true, failing), Exception);
  EXPECT_EQ(list.Count(), 1);
  TApprovalsList empty;
  empty.Load(false, FundingSource({}, &sqls));
  EXPECT_EQ(empty.Count(), 0);
}

}  // namespace
}  // namespace qb
