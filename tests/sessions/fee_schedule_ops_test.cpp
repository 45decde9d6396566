// Saving and deleting fee schedules and making family categories on the
// stand-in data server, read back as the fee schedules page reads them.

#include <gtest/gtest.h>

#include <functional>

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/fee_schedule.h"
#include "server/vy_data_module_indy.h"
#include "sessions/fee_schedule_reads.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

// Drives the gateway's fee schedule calls against a live test server and checks both what is
// stored and what is refused. A test builds a valid record, alters it if needed, saves or deletes
// it through the gateway, then reads back with LoadFeeSchedule or plain SQL. Refusals are caught
// as text, and a dump of the fee tables taken before and after shows that nothing was written. A
// main schedule has to be saved before the sub-schedules of family categories that hang on its
// session type and date.
constexpr int32_t kLDC = 10;
constexpr int32_t kASC = 11;

// Exact for the two-decimal amounts used here once they are printed again with "%.2f".
Currency Dollars(double amount) {
  return Currency::FromDouble(amount);
}

// Fills the slots from the front and counts as it goes: {130, 120} gives Count 2 with 130 in slot
// 0. The list must fit the Fees array; the tests pass at most four amounts, the most a schedule
// accepts.
TChildFees Fees(std::initializer_list<double> amounts) {
  TChildFees fees;
  for (double amount : amounts) {
    fees.Fees[static_cast<size_t>(fees.Count++)] = Dollars(amount);
  }
  return fees;
}

// Each fee as "12.50", joined by "/".
std::string Text(const TChildFees& fees) {
  std::string text;
  for (int i = 0; i < fees.Count; ++i) {
    text += (i ? "/" : "") + Format("%.2f", fees.Fees[static_cast<size_t>(i)].ToDouble());
  }
  return text;
}

// Gives each test a logged-on user, one location, two session types and one family category, with
// no fee schedules yet.
class FeeScheduleOpsTest : public test::LiveServerTest {
 protected:
  // The base class goes first because the log-on and the inserts need its server. Category 3 is
  // the only one, so the next new category is expected to be 4.
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 2);");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, StartTime, "
        "EndTime) VALUES (10, 'Long Day', 1, 4, 25200, 64800), (11, 'After School', 1, 1, 54000, "
        "64800);");
    ExecuteSQL("INSERT INTO ParentCategories (CatID, Description) VALUES (3, 'Staff');");
  }

  // All dates fall in 2027, so tests name only month and day.
  static int32_t Day(int month, int day) { return EncodeDayNo(2027, month, day); }

  // A main schedule that passes every check, so a test changes just the field it is about. Times
  // are seconds after midnight: 25200 is 7:00 and 64800 is 18:00, which makes the 11 standard
  // hours. CatID keeps its default; a test sets it to turn the record into a sub-schedule.
  static TFeeScheduleRec Schedule(int32_t sessTypeID, int32_t date) {
    TFeeScheduleRec rec;
    rec.SessTypeID = sessTypeID;
    rec.EffectiveDate = date;
    rec.StartTime = 25200;
    rec.EndTime = 64800;
    rec.CareType = 4;
    rec.SessChargeBasis = 1;
    rec.StdHours = 11;
    rec.AbsenceChargeBasis = 2;
    rec.LateCancBasis = 1;
    rec.ApprAbsenceBasis = 2;
    rec.ChildCountBasis = 3;
    rec.PermChildFees = Fees({100});
    rec.CasChildFees = Fees({110});
    return rec;
  }

  // Every row of the seven fee tables and the categories, as one text.
  std::string AllFeeRows() {
    // Null is written as "null" and an empty string as nothing, so a change from one to the other
    // also alters the text. The table name before its rows keeps a row that moved between tables
    // from going unnoticed.
    std::string all;
    for (const char* table : {"FeeScales", "ShortStays", "MultiSessionFees", "ParentCatFees",
                              "ParentCatShortStays", "CatMultiSessionFees", "ParentCategories"}) {
      auto rs = Gateway().GetRecordset(std::string("SELECT * FROM ") + table + ";");
      all += table + std::string(":");
      for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->Fields().Count(); ++i) {
          const Field& f = rs->Fields()[i];
          all += (f.IsNull() ? std::string("null") : f.AsString()) + ",";
        }
        all += ";";
      }
    }
    return all;
  }

  // Turns a refusal into its message and a normal return into "accepted". Tests search the message
  // where the reason matters and compare with "accepted" where any refusal will do. Only
  // exceptions derived from std::exception are caught.
  std::string FaultOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "accepted";
  }

  // A week needs both rows: the attendance record holds the week end and the cancelled flag, while
  // the booking charge carries the session type and points back through AttRecNo. Callers pass a
  // different recordNo each time so that a charge belongs to one record.
  void AddSubmittedWeek(int32_t sessTypeID, int32_t weekEnd, int recordNo, bool cancelled) {
    ExecuteSQL(Format(
        "INSERT INTO AttendanceRecords (RecordNo, ChildID, WeekEnd, AttendanceStatus, Cancelled) "
        "VALUES (%d, 1, %d, 3, %s);",
        recordNo, weekEnd, cancelled ? "True" : "False"));
    ExecuteSQL(
        Format("INSERT INTO BookingCharges (AttRecNo, SessTypeID, ChildID) VALUES (%d, %d, 1);",
               recordNo, sessTypeID));
  }
};

// Saves a full main schedule and a smaller sub-schedule on the same key, then loads each to show
// they are kept apart.
TEST_F(FeeScheduleOpsTest, AScheduleAndASubScheduleReadBackAsSaved) {
  TFeeScheduleRec rec = Schedule(kLDC, Day(7, 1));
  rec.NoWklyDiscForCasBkgs = true;
  rec.PermChildFees = Fees({120, 110.5, 100, 95.25});
  rec.CasChildFees = Fees({130, 120});
  // Two entries share the duration 6.5 and differ only in booking type, so both must survive as
  // separate entries. The list owns its tail through Next.
  rec.ShortStays =
      std::make_unique<TShortStayEntry>(TShortStayEntry{6.5f, 1, Fees({90, 80}), nullptr});
  rec.ShortStays->Next =
      std::make_unique<TShortStayEntry>(TShortStayEntry{6.5f, 2, Fees({95}), nullptr});
  // The values are sibling basis, target days, short week flag, fees and next entry. The two
  // entries differ in each of the first three, so a mix-up of columns would show.
  rec.WeeklyFees =
      std::make_unique<TWeeklyFeeEntry>(TWeeklyFeeEntry{1, 5, false, Fees({100, 90}), nullptr});
  rec.WeeklyFees->Next =
      std::make_unique<TWeeklyFeeEntry>(TWeeklyFeeEntry{2, 3, true, Fees({110}), nullptr});
  Gateway().SaveFeeSchedule(rec);

  TFeeScheduleRec sub = Schedule(kLDC, Day(7, 1));
  sub.CatID = 3;
  sub.PermChildFees = Fees({99});
  sub.CasChildFees = Fees({105, 104});
  sub.ShortStays = std::make_unique<TShortStayEntry>(TShortStayEntry{4, 1, Fees({70}), nullptr});
  sub.WeeklyFees =
      std::make_unique<TWeeklyFeeEntry>(TWeeklyFeeEntry{1, 4, false, Fees({88}), nullptr});
  // Must follow the save of the main schedule, since a sub-schedule without one is refused.
  Gateway().SaveFeeSchedule(sub);

  // Only the key is set; everything checked below has to come from the load.
  TFeeScheduleRec back;
  back.SessTypeID = kLDC;
  back.EffectiveDate = Day(7, 1);
  LoadFeeSchedule(Gateway(), back);
  EXPECT_EQ(back.StartTime, 25200);
  EXPECT_EQ(back.EndTime, 64800);
  EXPECT_EQ(back.CareType, 4);
  EXPECT_FLOAT_EQ(back.StdHours, 11);
  // The five bases are joined into one number text, in the order 1, 2, 1, 2, 3 set by Schedule().
  EXPECT_EQ(Format("%d%d%d%d%d", back.SessChargeBasis, back.AbsenceChargeBasis, back.LateCancBasis,
                   back.ApprAbsenceBasis, back.ChildCountBasis),
            "12123");
  EXPECT_TRUE(back.NoWklyDiscForCasBkgs);
  EXPECT_EQ(Text(back.PermChildFees), "120.00/110.50/100.00/95.25");
  EXPECT_EQ(Text(back.CasChildFees), "130.00/120.00");
  ASSERT_TRUE(back.ShortStays && back.ShortStays->Next);
  EXPECT_FLOAT_EQ(back.ShortStays->Duration, 6.5f);
  EXPECT_EQ(back.ShortStays->BkgType, 1);
  EXPECT_EQ(Text(back.ShortStays->ChildFees), "90.00/80.00");
  EXPECT_EQ(back.ShortStays->Next->BkgType, 2);
  EXPECT_EQ(Text(back.ShortStays->Next->ChildFees), "95.00");
  EXPECT_EQ(back.ShortStays->Next->Next, nullptr);
  ASSERT_TRUE(back.WeeklyFees && back.WeeklyFees->Next);
  EXPECT_EQ(back.WeeklyFees->TargetCount, 5);
  EXPECT_EQ(back.WeeklyFees->ChildCountBasis, 1);
  EXPECT_EQ(Text(back.WeeklyFees->ChildFees), "100.00/90.00");
  EXPECT_EQ(back.WeeklyFees->Next->TargetCount, 3);
  EXPECT_TRUE(back.WeeklyFees->Next->ShortWeekOnly);
  EXPECT_EQ(back.WeeklyFees->Next->ChildCountBasis, 2);
  EXPECT_EQ(back.WeeklyFees->Next->Next, nullptr);

  // The same record is loaded again on purpose. Its two-entry lists and four permanent fees must
  // be replaced, not added to, which the null Next pointers and the single "99.00" prove.
  back.CatID = 3;
  LoadFeeSchedule(Gateway(), back);
  EXPECT_EQ(Text(back.PermChildFees), "99.00");
  EXPECT_EQ(Text(back.CasChildFees), "105.00/104.00");
  ASSERT_TRUE(back.ShortStays);
  EXPECT_FLOAT_EQ(back.ShortStays->Duration, 4);
  EXPECT_EQ(back.ShortStays->Next, nullptr);
  ASSERT_TRUE(back.WeeklyFees);
  EXPECT_EQ(back.WeeklyFees->TargetCount, 4);
  EXPECT_EQ(back.WeeklyFees->Next, nullptr);

  // The columns beyond the fees sent stay Null.
  auto rs =
      Gateway().GetRecordset("SELECT CasChild3, PermChild4 FROM FeeScales WHERE SessTypeID = 10;");
  // Two casual fees were sent, so the third column is Null; four permanent fees were sent, so the
  // fourth is filled. The sub-schedule has its own table and adds no row here.
  EXPECT_TRUE(rs->Fields()[0].IsNull());
  EXPECT_FALSE(rs->Fields()[1].IsNull());
  EXPECT_EQ(
      Gateway().GetRecordset("SELECT SpanType FROM MultiSessionFees;")->Fields()[0].AsInteger(), 1);
}

// Runs a table of bad records and checks both the reason given and that no table changed.
TEST_F(FeeScheduleOpsTest, RefusalsLeaveEveryTableUnchanged) {
  // A main schedule and a sub-schedule on 4 January give the duplicate cases something to collide
  // with.
  Gateway().SaveFeeSchedule(Schedule(kLDC, Day(1, 4)));
  TFeeScheduleRec sub = Schedule(kLDC, Day(1, 4));
  sub.CatID = 3;
  Gateway().SaveFeeSchedule(sub);
  const std::string before = AllFeeRows();
  // Each case changes a valid new schedule from 1 March.
  const struct {
    const char* what;
    std::function<void(TFeeScheduleRec&)> change;
    const char* fault;
  } cases[] = {
      {"an existing schedule", [](auto& r) { r.EffectiveDate = Day(1, 4); },
       "already has a fee schedule"},
      {"an existing sub-schedule",
       [](auto& r) {
         r.EffectiveDate = Day(1, 4);
         r.CatID = 3;
       },
       "already has a sub-schedule for family category 3"},
      {"a sub-schedule without its schedule", [](auto& r) { r.CatID = 3; }, "has no fee schedule"},
      {"an unknown category",
       [](auto& r) {
         // Moved to 4 January, where a main schedule exists, so that the missing category is the
         // reason for the refusal and not the missing schedule.
         r.EffectiveDate = Day(1, 4);
         r.CatID = 9;
       },
       "no family category 9"},
      {"an unknown session type", [](auto& r) { r.SessTypeID = 99; }, "no session type 99"},
      {"no permanent fee", [](auto& r) { r.PermChildFees = {}; }, "one to four"},
      {"no casual fee", [](auto& r) { r.CasChildFees = {}; }, "one to four"},
      {"hourly basis 3", [](auto& r) { r.SessChargeBasis = 3; }, "out of range"},
      {"absence basis 0", [](auto& r) { r.AbsenceChargeBasis = 0; }, "out of range"},
      {"sibling basis 4", [](auto& r) { r.ChildCountBasis = 4; }, "out of range"},
      {"end equal to start", [](auto& r) { r.EndTime = r.StartTime; }, "end after it starts"},
      {"weekly target 6",
       [](auto& r) {
         // Together with target 0 below, this tests just outside both ends of the range 1 to 5.
         r.WeeklyFees =
             std::make_unique<TWeeklyFeeEntry>(TWeeklyFeeEntry{1, 6, false, Fees({1}), nullptr});
       },
       "1 to 5 days"},
      {"weekly target 0",
       [](auto& r) {
         r.WeeklyFees =
             std::make_unique<TWeeklyFeeEntry>(TWeeklyFeeEntry{1, 0, false, Fees({1}), nullptr});
       },
       "1 to 5 days"},
      {"a short stay's second entry with a bad booking type",
       [](auto& r) {
         // The first entry is valid and the second is not, so the check has to walk the whole
         // list, and a refusal must not leave the first entry or the main row behind.
         r.ShortStays =
             std::make_unique<TShortStayEntry>(TShortStayEntry{2, 1, Fees({1}), nullptr});
         r.ShortStays->Next =
             std::make_unique<TShortStayEntry>(TShortStayEntry{2, 4, Fees({1}), nullptr});
       },
       "out of range"},
  };
  for (const auto& c : cases) {
    // A fresh record for each case keeps one change from leaking into the next.
    TFeeScheduleRec rec = Schedule(kLDC, Day(3, 1));
    c.change(rec);
    const std::string fault = FaultOf([&] { Gateway().SaveFeeSchedule(rec); });
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    EXPECT_EQ(AllFeeRows(), before) << c.what;
  }
  // The unchanged record is accepted.
  Gateway().SaveFeeSchedule(Schedule(kLDC, Day(3, 1)));
  // Shows that the base record was valid, so each refusal came from its change, and that the dump
  // does notice a new row.
  EXPECT_NE(AllFeeRows(), before);
}

TEST_F(FeeScheduleOpsTest, ANewScheduleMustStartAfterSubmittedAttendanceUnlessOnTheBackdatePass) {
  // This is the only week that counts for the long day session type, so 7 March is the limit for
  // the dates below.
  AddSubmittedWeek(kLDC, Day(3, 7), 1, false);
  AddSubmittedWeek(kLDC, Day(3, 14), 2, true);   // cancelled: not counted
  AddSubmittedWeek(kASC, Day(3, 21), 3, false);  // another session type
  const std::string before = AllFeeRows();

  // The week end itself is refused as well as an earlier date: a new schedule has to start after
  // it.
  for (int32_t date : {Day(3, 7), Day(3, 1)}) {
    EXPECT_NE(FaultOf([&] {
                Gateway().SaveFeeSchedule(Schedule(kLDC, date));
              }).find("week ending 7/03/2027"),
              std::string::npos);
  }
  EXPECT_EQ(AllFeeRows(), before);
  EXPECT_EQ(LatestSubmittedWeekEnd(Gateway(), kLDC), Day(3, 7));
  // Zero stands for no submitted week at all.
  EXPECT_EQ(LatestSubmittedWeekEnd(Gateway(), 99), 0);

  // 8 March is the first day after the submitted week and needs no pass.
  Gateway().SaveFeeSchedule(Schedule(kLDC, Day(3, 8)));
  // The pass for 1 March lets that date through although it lies before the submitted week, but 1
  // February stays refused.
  Gateway().SetBackdatePass(Day(3, 1));
  Gateway().SaveFeeSchedule(Schedule(kLDC, Day(3, 1)));
  EXPECT_NE(FaultOf([&] { Gateway().SaveFeeSchedule(Schedule(kLDC, Day(2, 1))); }), "accepted");
  // A sub-schedule under an existing schedule is not a new start date.
  TFeeScheduleRec sub = Schedule(kLDC, Day(3, 1));
  sub.CatID = 3;
  // The pass is cleared first, so the sub-schedule is accepted without its help.
  Gateway().SetBackdatePass(0);
  Gateway().SaveFeeSchedule(sub);
  // The two main schedules of 8 and 1 March; the refused one and the sub-schedule add nothing to
  // this table.
  EXPECT_EQ(Gateway().GetRecordset("SELECT Count(*) FROM FeeScales;")->Fields()[0].AsInteger(), 2);
}

TEST_F(FeeScheduleOpsTest, DeletingAScheduleTakesItsSubSchedulesAndASubScheduleOnlyItsOwnRows) {
  ExecuteSQL("INSERT INTO ParentCategories (CatID, Description) VALUES (4, 'Farm');");
  // Builds six schedules, three on each date. Category 0 is the main schedule and comes first
  // because the other two depend on it. One short stay and one weekly fee each put a row in all
  // six fee tables.
  for (int32_t date : {Day(1, 4), Day(7, 5)}) {
    for (int32_t cat : {0, 3, 4}) {
      TFeeScheduleRec rec = Schedule(kLDC, date);
      rec.CatID = cat;
      rec.ShortStays = std::make_unique<TShortStayEntry>(TShortStayEntry{3, 1, Fees({1}), nullptr});
      rec.WeeklyFees =
          std::make_unique<TWeeklyFeeEntry>(TWeeklyFeeEntry{1, 5, false, Fees({1}), nullptr});
      Gateway().SaveFeeSchedule(rec);
    }
  }
  // Counts only the July rows, the date the deletes are aimed at.
  const auto count = [this](const char* table) {
    return Gateway()
        .GetRecordset(Format("SELECT Count(*) FROM %s WHERE EffectiveDate = %d;", table, Day(7, 5)))
        ->Fields()[0]
        .AsInteger();
  };
  // Two sub-schedules existed on this date, so one row per category table remains, that of
  // category 3, and the main schedule is untouched.
  Gateway().DeleteFeeSchedule(kLDC, Day(7, 5), 4);
  EXPECT_EQ(count("ParentCatFees"), 1);
  EXPECT_EQ(count("ParentCatShortStays"), 1);
  EXPECT_EQ(count("CatMultiSessionFees"), 1);
  EXPECT_EQ(count("FeeScales"), 1);

  // Category 0 names the main schedule, and the remaining sub-schedule goes with it.
  Gateway().DeleteFeeSchedule(kLDC, Day(7, 5), 0);
  for (const char* table : {"FeeScales", "ShortStays", "MultiSessionFees", "ParentCatFees",
                            "ParentCatShortStays", "CatMultiSessionFees"}) {
    EXPECT_EQ(count(table), 0) << table;
  }
  const std::string left = AllFeeRows();
  // A second delete finds nothing and is an error, not a silent success. The same holds for
  // category 9 below, although its main schedule exists.
  EXPECT_NE(FaultOf([&] {
              Gateway().DeleteFeeSchedule(kLDC, Day(7, 5), 0);
            }).find("no fee schedule of session type 10"),
            std::string::npos);
  EXPECT_NE(FaultOf([&] { Gateway().DeleteFeeSchedule(kLDC, Day(1, 4), 9); }), "accepted");
  EXPECT_EQ(AllFeeRows(), left);
  // The January sub-schedules of categories 3 and 4 are still there.
  EXPECT_EQ(Gateway().GetRecordset("SELECT Count(*) FROM ParentCatFees;")->Fields()[0].AsInteger(),
            2);
}

TEST_F(FeeScheduleOpsTest, NewCategoriesAreTrimmedAndAnExistingOneIsFoundInAnyCase) {
  // Matches the existing 'Staff' after trimming and ignoring case, so its number comes back and no
  // row is added.
  EXPECT_EQ(Gateway().StoreNewParentCat("  staff "), 3);
  EXPECT_EQ(Gateway().StoreNewParentCat(" Farm Families"), 4);
  EXPECT_EQ(Gateway().StoreNewParentCat("FARM FAMILIES"), 4);
  EXPECT_NE(FaultOf([&] { Gateway().StoreNewParentCat("  "); }).find("needs a description"),
            std::string::npos);
  // The second call in capitals returned the same number without overwriting the description first
  // stored.
  auto rs = Gateway().GetRecordset("SELECT Description FROM ParentCategories WHERE CatID = 4;");
  EXPECT_EQ(rs->Fields()[0].AsString(), "Farm Families");

  // With the table empty, numbering starts at 1 again and does not carry on from the deleted rows.
  ExecuteSQL("DELETE FROM ParentCategories;");
  EXPECT_EQ(Gateway().StoreNewParentCat("First"), 1);
}

TEST_F(FeeScheduleOpsTest, AUserLockedOutOfTheFeeSchedulesPageIsRefused) {
  // Saved before the lockout, so the delete below has a real target and can fail only because of
  // the lockout.
  Gateway().SaveFeeSchedule(Schedule(kLDC, Day(1, 4)));
  // Added after the log-on, so the block has to take effect within a running session.
  ExecuteSQL(
      "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnFeeScales');");
  const std::string before = AllFeeRows();
  EXPECT_NE(FaultOf([&] { Gateway().SaveFeeSchedule(Schedule(kLDC, Day(2, 1))); }), "accepted");
  EXPECT_NE(FaultOf([&] { Gateway().DeleteFeeSchedule(kLDC, Day(1, 4), 0); }), "accepted");
  EXPECT_NE(FaultOf([&] { Gateway().StoreNewParentCat("Another"); }), "accepted");
  EXPECT_EQ(AllFeeRows(), before);
}

}  // namespace
}  // namespace qb
