#include "server/enrolment_lists.h"

#include <gtest/gtest.h>

#include "dataserver/payload.h"
#include "packed_record.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"
#include "server/contracts/booking_services.h"
#include "server/contracts/vy_data_server.h"
#include "server/list_models.h"
#include "service_ops_fixture.h"

namespace qb {
namespace {

using test::Money;
using test::ServiceOpsFixture;

const auto& VyData() {
  return contracts::IVyDataServer::Get();
}
const auto& Bookings() {
  return contracts::IBookingServices::Get();
}

const char* const kEnrolmentColumns[] = {"LocationID",
                                         "CareType",
                                         "ChildID",
                                         "StartDate",
                                         "EndDate",
                                         "FaCSIAEnrolmentID",
                                         "CCBType",
                                         "EnrolType",
                                         "Status",
                                         "CCBParentChildStartDate",
                                         "ServiceEnrolmentRef",
                                         "AdvanceAmount",
                                         "AdvanceRequested",
                                         "FormalisedDate",
                                         "CCRMethodID"};

std::string EnrolmentsPayload(const std::vector<std::vector<Variant>>& rows,
                              const std::string& leaveOut = "") {
  RecordsetBuilder b;
  for (const char* name : kEnrolmentColumns) {
    if (name == leaveOut) {
      continue;
    }
    const std::string n = name;
    DataType type = DataType::Integer;
    if (n == "FaCSIAEnrolmentID" || n == "ServiceEnrolmentRef") {
      type = DataType::VarWChar;
    } else if (n == "AdvanceAmount") {
      type = DataType::Currency;
    } else if (n == "AdvanceRequested") {
      type = DataType::Boolean;
    } else if (n == "CCBType" || n == "EnrolType") {
      type = DataType::SmallInt;
    }
    b.AddField(FieldDef{n, type, type == DataType::VarWChar ? 60 : 4});
  }
  for (std::vector<Variant> row : rows) {
    if (!leaveOut.empty()) {
      row.pop_back();
    }
    b.AddRow(row);
  }
  return CompressedPayload(SaveRecordsetXml(*b.Finish()));
}

std::vector<Variant> EnrolmentRow(int32_t location, int32_t child, int32_t start, Variant end,
                                  Variant status = int32_t{3}) {
  return {location,
          int32_t{4},
          child,
          start,
          end,
          "EN-1234567890-ABCDEF",
          int32_t{1},
          Variant::Null(),
          status,
          Variant::Null(),
          std::string(60, 'r'),
          Money(12.5),
          true,
          int32_t{44000},
          int32_t{2}};
}

TEST(EnrolmentsListTest, LoadFromSQLReadsRowsInKeyOrder) {
  ServiceOpsFixture f;
  std::string sentSql;
  f.On("GetRecordset", [&](const soap::Request& r) {
    sentSql = std::get<0>(VyData().GetRecordset.ReadArguments(r));
    return VyData().GetRecordset.WriteReply(EnrolmentsPayload({
        EnrolmentRow(2, 10, 45000, Variant::Null()),
        EnrolmentRow(1, 11, 45000, int32_t{45100}),
        EnrolmentRow(1, 9, 44900, int32_t{44950}),
    }));
  });
  TEnrolmentsList list;
  list.LoadFromSQL(f.Gateway(), "SELECT * FROM Enrolments WHERE (ChildID In (9, 10, 11));");
  EXPECT_EQ(sentSql, "SELECT * FROM Enrolments WHERE (ChildID In (9, 10, 11));");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0]->ChildID, 9);
  EXPECT_EQ(list[1]->ChildID, 11);  // same StartDate: LocationID 1 before 2
  EXPECT_EQ(list[2]->ChildID, 10);
  const TEnrolment& e = *list[2];
  EXPECT_EQ(e.EndDate, 0);
  EXPECT_EQ(e.EnrolType, 0);
  EXPECT_EQ(e.CCBParentChildStartDate, 0);
  EXPECT_EQ(e.FaCSIAEnrolmentID, "EN-1234567890-A");
  EXPECT_EQ(e.ServiceEnrolmentRef, std::string(50, 'r'));
  EXPECT_EQ(e.AdvanceAmount, Money(12.5));
  EXPECT_TRUE(e.AdvanceRequested);
  EXPECT_EQ(e.CCBType, 1);
  EXPECT_EQ(e.Status, 3);
  EXPECT_EQ(e.FormalisedDate, 44000);
  EXPECT_EQ(e.CCRMethodID, 2);
  EXPECT_EQ(list[1]->EndDate, 45100);
}

TEST(EnrolmentsListTest, AMissingColumnOrAnUnexpectedNullFailsTheLoad) {
  ServiceOpsFixture f;
  f.On("GetRecordset", [](const soap::Request&) {
    return VyData().GetRecordset.WriteReply(
        EnrolmentsPayload({EnrolmentRow(1, 1, 1, int32_t{0})}, "CCRMethodID"));
  });
  TEnrolmentsList list;
  EXPECT_ANY_THROW(list.LoadFromSQL(f.Gateway(), "SELECT"));
  EXPECT_EQ(list.Count(), 0);

  f.On("GetRecordset", [](const soap::Request&) {
    return VyData().GetRecordset.WriteReply(EnrolmentsPayload(
        {EnrolmentRow(1, 1, 1, int32_t{0}), EnrolmentRow(1, 2, 2, int32_t{0}, Variant::Null())}));
  });
  EXPECT_ANY_THROW(list.LoadFromSQL(f.Gateway(), "SELECT"));
  ASSERT_EQ(list.Count(), 1);  // the row before the failure stays
  EXPECT_EQ(list[0]->ChildID, 1);

  f.On("GetRecordset", [](const soap::Request&) {
    return VyData().GetRecordset.WriteReply(EnrolmentsPayload({}));
  });
  list.LoadFromSQL(f.Gateway(), "SELECT");
  EXPECT_EQ(list.Count(), 1);
}

TEST(EnrolmentHistoryListTest, LoadSendsTheKeyAndOrdersByUpdateTime) {
  ServiceOpsFixture f;
  std::tuple<int32_t, int32_t, int32_t, int32_t> sent;
  f.On("GetEnrolmentHistory", [&](const soap::Request& r) {
    sent = VyData().GetEnrolmentHistory.ReadArguments(r);
    test::PackedRecord later(37);
    later.Int32(0, 900).ShortStr(4, "U").Int32(8, 2);
    test::PackedRecord first(37);
    first.Int32(0, 100)
        .ShortStr(4, "NEW")
        .Int32(8, 1)
        .Int32(12, 5)
        .Single(16, 24.5f)
        .Single(20, 85.0f)
        .Int32(24, 3)
        .Int32(28, 45100)
        .Int32(32, 777)
        .Byte(36, 1);
    return VyData().GetEnrolmentHistory.WriteReply(
        CompressedPayload(later.Bytes() + first.Bytes()));
  });
  TEnrolmentHistoryList list;
  list.Load(f.Gateway(), TEnrolmentKey{2, 4, 33, 45000});
  EXPECT_EQ(sent, std::make_tuple(2, 4, 33, 45000));
  ASSERT_EQ(list.Count(), 2);
  const TEnrolmentHistory& h = *list[0];
  EXPECT_EQ(h.Updated, 100);
  EXPECT_EQ(h.Action, "NEW");
  EXPECT_EQ(h.Status, 1);
  EXPECT_EQ(h.CCBStatus, 5);
  EXPECT_FLOAT_EQ(h.MaxHrs, 24.5f);
  EXPECT_FLOAT_EQ(h.CCBPct, 85.0f);
  EXPECT_EQ(h.Abs, 3);
  EXPECT_EQ(h.DeemedExit, 45100);
  EXPECT_EQ(h.CCBUpdated, 777);
  EXPECT_TRUE(h.HasDeemedExit);
  EXPECT_EQ(list[1]->Action, "U");
  EXPECT_FALSE(list[1]->HasDeemedExit);
}

TEST(ExtraChargeListsTest, SessionChargesReplaceTheOldAndSortByChildThenCharge) {
  ServiceOpsFixture f;
  std::tuple<int32_t, int32_t> sent;
  f.On("LoadSessionExtChgs", [&](const soap::Request& r) {
    sent = Bookings().LoadSessionExtChgs.ReadArguments(r);
    return Bookings().LoadSessionExtChgs.WriteReply(
        contracts::VySessionExtChgs{{{8, 2, "4.5"}, {3, 9, "10"}, {8, 1, "-0.25"}}});
  });
  TSessExtChgsList list;
  list.Add(std::make_unique<TSessionExtraCharge>(TSessionExtraCharge{99, 99, Money(1)}));
  list.Load(f.Gateway(), 45001, 6);
  EXPECT_EQ(sent, std::make_tuple(45001, 6));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(std::make_pair(list[0]->ChildID, list[0]->ChargeID), std::make_pair(3, 9));
  EXPECT_EQ(std::make_pair(list[1]->ChildID, list[1]->ChargeID), std::make_pair(8, 1));
  EXPECT_EQ(list[1]->Amount, Money(-0.25));
  EXPECT_EQ(list[2]->Amount, Money(4.5));
}

TEST(ExtraChargeListsTest, ChargeTypesSortByIdOrByLastUseAndAreFoundById) {
  ServiceOpsFixture f;
  f.On("LoadExtraCharges", [](const soap::Request&) {
    return Bookings().LoadExtraCharges.WriteReply(
        contracts::ExtraCharges{{7, "Excursion to the zoo and back again", 45000, false},
                                {2, "Late pick-up", 45010, true},
                                {5, "Nappies", 45000, false},
                                {3, "Never used", 0, false}});
  });
  TExtChgsList list;
  list.Load(f.Gateway());
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0]->ChargeTypeID, 2);
  EXPECT_TRUE(list[0]->HideInList);
  EXPECT_EQ(list[3]->ChargeTypeID, 7);
  EXPECT_EQ(list[3]->ChgDesc, "Excursion to the zoo an");
  ASSERT_NE(list.FindCharge(5), nullptr);
  EXPECT_EQ(list.FindCharge(5)->ChgDesc, "Nappies");
  EXPECT_EQ(list.FindCharge(4), nullptr);

  list.SetCompare(CompareExtraChargesByLastUse);
  std::vector<int32_t> ids;
  for (const TExtraCharge* c : list) {
    ids.push_back(c->ChargeTypeID);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 5, 7, 3}));
  EXPECT_EQ(list.FindCharge(7)->LastUse, 45000);

  // A reload sorts by id again.
  list.Load(f.Gateway());
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list[0]->ChargeTypeID, 2);
  EXPECT_EQ(list[1]->ChargeTypeID, 3);
}

TEST(ObjectListModelTest, ShowsTheListsItemsAsRows) {
  TExtChgsList list;
  list.Add(std::make_unique<TExtraCharge>(TExtraCharge{4, "Nappies", 0, false}));
  TObjectListModel<TExtraCharge> model(
      {{"Charge", [](const TExtraCharge& c) { return QString::fromStdString(c.ChgDesc); }},
       {"Id", [](const TExtraCharge& c) { return c.ChargeTypeID; }}});
  EXPECT_EQ(model.rowCount(), 0);
  model.SetList(&list);
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Charge");
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Nappies");
  EXPECT_EQ(model.data(model.index(0, 1)).toInt(), 4);
  list.Add(std::make_unique<TExtraCharge>(TExtraCharge{9, "Lunch", 0, false}));
  model.Refresh();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.Item(1)->ChgDesc, "Lunch");
  EXPECT_FALSE(model.data(model.index(5, 0)).isValid());
}

}  // namespace
}  // namespace qb
