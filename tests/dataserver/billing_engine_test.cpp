// The invoicing engine on a small service, called directly with a given
// clock: what a booking costs by each fee rule, CCB and CCR by the fee
// estimate's arithmetic, and when a family gets an invoice.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billing_fixture.h"
#include "dataserver/billing_ccb.h"
#include "dataserver/billing_charges.h"
#include "dataserver/billing_fees.h"
#include "dataserver/billing_invoices.h"
#include "dataserver/service_store.h"

namespace qb {
namespace {

using test::BillTime;
using test::kBillMonday;
using test::kBillNextSunday;
using test::kBillSunday;

// Gives each test a new service with the billing fixture's families, and the helpers to work on
// it. A test changes rows with Sql, runs the engine for one family with Invoice at a close date
// and issue time of its choosing, and reads the stored result with Column or Cents. Nothing
// depends on the real clock, so the expected amounts are fixed figures.
class BillingEngineTest : public test::FreshServiceTest {
 protected:
  // A fresh service each time, so that a table of cases starts each case
  // anew.
  void SetUp() override {
    // The service must be there before the fixture's rows go in. Calling this again drops what an
    // earlier case did.
    MakeService();
    test::AddBillingFixture(Db());
  }

  // One family in one transaction, as the operation runs it.
  bool Invoice(int64_t parentID, int32_t closeDate, int32_t issueLT, InvoiceChoices choices = {}) {
    SqliteTransaction transaction(Db());
    const bool made = PrepareFamilyInvoice(Db(), {closeDate, issueLT}, parentID, choices);
    // Commits whether or not an invoice was made: a run can write charges and still return false,
    // and the tests read those charges.
    transaction.Commit();
    return made;
  }
  // Issues the invoice on the day after it closes. Tests that need a particular issue time, such
  // as a second run for the same close date, use the overload above.
  bool Invoice(int64_t parentID, int32_t closeDate, InvoiceChoices choices = {}) {
    return Invoice(parentID, closeDate, BillTime(closeDate + 1), choices);
  }

  // The first column of the query's rows, in cents for money.
  std::vector<int64_t> Column(const std::string& sql) {
    SqliteStatement s = Db().Prepare(sql);
    std::vector<int64_t> values;
    while (s.Step()) {
      // Values are multiplied by 100 whatever they are, so a count of 3 comes back as 300. NULL
      // becomes -1, which keeps a missing value apart from a true zero.
      values.push_back(s.IsNull(0) ? -1 : static_cast<int64_t>(std::llround(s.Real(0) * 100)));
    }
    return values;
  }
  // The first row's value alone, or -1 when there is no row, the same as for NULL. An expected 0
  // therefore also proves that the row exists.
  int64_t Cents(const std::string& sql) {
    const std::vector<int64_t> values = Column(sql);
    return values.empty() ? -1 : values.front();
  }
};

// A day number as text, counted from the fixture's Monday, ready to splice into SQL: Day(0) is
// that Monday and Day(7) the next one.
std::string Day(int offset) {
  return std::to_string(kBillMonday + offset);
}

// Amy is child 10 and Ben child 11 of family 1. Unchanged, Amy pays 100 alone on Monday, the
// second-child fee of 90 on Tuesday with Ben beside her, and 100 for Wednesday's absence. Each
// case alters that starting point in SQL and lists what the three days then cost.
TEST_F(BillingEngineTest, EachFeeRuleGivesTheBookingsFees) {
  // In the hourly case Monday runs from 28800 to 41400 seconds, 3.5 hours at 10.50 or 36.75; the
  // days without times are charged 11 hours, so Tuesday is 11 × 9.99 = 109.89. In the short-stay
  // case 28800 to 48600 is 5.5 hours: the 5-hour stay is too short and the 6.5-hour one gives 70,
  // on Tuesday as well, since that stay sets no second-child fee. In the casual case Monday keeps
  // its 120 yet still counts towards the three days that bring the weekly fee.
  const struct {
    const char* rule;
    std::string setUp;
    std::vector<int64_t> fees;  // Amy's bookings of the week in day order, in cents
  } cases[] = {
      {"permanent, alone, sibling beside her, absent charged in full", "", {10000, 9000, 10000}},
      {"casual", "UPDATE Bookings SET BkgType = 2 WHERE ChildID = 10", {12000, 11000, 12000}},
      {"make-up at the permanent fee",
       "UPDATE Bookings SET BkgType = 3 WHERE ChildID = 10",
       {10000, 9000, 10000}},
      {"stepped: the elder child pays the first fee",
       "UPDATE FeeScales SET ChildCountBasis = 2 WHERE SessTypeID = 1",
       {10000, 10000, 10000}},
      {"flat per day counts siblings in other sessions",
       "UPDATE FeeScales SET ChildCountBasis = 3; INSERT INTO Bookings (SessionDate, SessTypeID, "
       "ChildID, Status, BkgType) VALUES (" +
           Day(0) + ", 2, 11, 1, 1)",
       {9000, 9000, 10000}},
      {"absences without charge",
       "UPDATE FeeScales SET AbsenceChgBasis = 1 WHERE SessTypeID = 1",
       {10000, 9000, 0}},
      {"late cancellation by its basis",
       "UPDATE FeeScales SET LateCancChgBasis = 1; UPDATE Bookings SET Status = 3 WHERE Status = 2",
       {10000, 9000, 0}},
      {"approved absence by its basis",
       "UPDATE FeeScales SET SickChgBasis = 1; UPDATE Bookings SET Status = 5 WHERE Status = 2",
       {10000, 9000, 0}},
      {"cancelled is free, cessation is charged",
       "UPDATE Bookings SET Status = 4 WHERE Status = 2; UPDATE Bookings SET Status = 6 WHERE "
       "ChildID = 10 AND SessionDate = " +
           Day(0),
       {10000, 9000, 0}},
      {"hourly: the rate for the booked time",
       "UPDATE FeeScales SET SessionChgBasis = 2, PermChild1 = 10.5, PermChild2 = 9.99 WHERE "
       "SessTypeID = 1; UPDATE Bookings SET FromTime = 28800, ToTime = 41400 WHERE ChildID = 10 "
       "AND SessionDate = " +
           Day(0),
       {3675, 10989, 11550}},
      {"short stay: the shortest that covers the time",
       "INSERT INTO ShortStays (SessTypeID, EffectiveDate, Duration, BkgType, Child1, Child2) "
       "SELECT 1, EffectiveDate, 5, 1, 60, 55 FROM FeeScales WHERE SessTypeID = 1; INSERT INTO "
       "ShortStays (SessTypeID, EffectiveDate, Duration, BkgType, Child1) SELECT 1, "
       "EffectiveDate, 6.5, 1, 70 FROM FeeScales WHERE SessTypeID = 1; UPDATE Bookings SET "
       "FromTime = 28800, ToTime = 48600 WHERE ChildID = 10 AND SessionDate <= " +
           Day(1),
       {7000, 7000, 10000}},
      {"weekly fee once the target days are reached",
       "INSERT INTO MultiSessionFees (SessTypeID, EffectiveDate, SpanType, TargetCount, "
       "ChildCountBasis, ShortWeekOnly, Child1, Child2) SELECT 1, EffectiveDate, 1, 3, 1, 0, 85, "
       "80 FROM FeeScales WHERE SessTypeID = 1",
       {8500, 8000, 8500}},
      {"a short-week fee needs exactly its days",
       "INSERT INTO MultiSessionFees (SessTypeID, EffectiveDate, SpanType, TargetCount, "
       "ChildCountBasis, ShortWeekOnly, Child1) SELECT 1, EffectiveDate, 1, 2, 1, 1, 85 FROM "
       "FeeScales WHERE SessTypeID = 1",
       {10000, 9000, 10000}},
      {"casual bookings kept from weekly fees",
       "UPDATE FeeScales SET NoWklyDiscForCasBkgs = 1; UPDATE Bookings SET BkgType = 2 WHERE "
       "ChildID = 10 AND SessionDate = " +
           Day(0) +
           "; INSERT INTO MultiSessionFees (SessTypeID, EffectiveDate, SpanType, TargetCount, "
           "ChildCountBasis, ShortWeekOnly, Child1, Child2) SELECT 1, EffectiveDate, 1, 3, 1, 0, "
           "85, 80 FROM FeeScales WHERE SessTypeID = 1",
       {12000, 8000, 8500}},
      {"the schedule in force on the day",
       "INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
       "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
       "ChildCountBasis, PermChild1, CasChild1) VALUES (1, " +
           Day(1) + ", 4, 25200, 64800, 1, 11, 2, 2, 2, 1, 105, 125)",
       {10000, 10500, 10500}},
      {"the family category's sub-schedule",
       "INSERT INTO ParentCatHistory (ParentID, StartDate, CatID) VALUES (1, " + Day(1) +
           ", 4); INSERT INTO ParentCatFees (SessTypeID, EffectiveDate, CatID, PermChild1, "
           "CasChild1) SELECT 1, EffectiveDate, 4, 80, 95 FROM FeeScales WHERE SessTypeID = 1",
       {10000, 8000, 8000}},
      {"no schedule yet: nothing to pay", "DELETE FROM FeeScales WHERE SessTypeID = 1", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    // Has to come before the case's SQL, which would otherwise pile up on the changes of the case
    // before.
    SetUp();
    Sql(c.setUp);
    ASSERT_TRUE(Invoice(1, kBillSunday));
    // The bound on AttRecNo leaves out rows with higher numbers, so the list holds the charged
    // week's three bookings alone. Ordering by date lines them up with the expected fees.
    EXPECT_EQ(Column("SELECT GrossFee FROM BookingCharges WHERE ChildID = 10 AND AttRecNo < "
                     "1000000000 ORDER BY SessionDate"),
              c.fees);
  }
}

// Monday's 12.50 joins the 100 fee, making 112.50. Wednesday is an absence, made free here, so its
// extra charge of 4 is not billed either.
TEST_F(BillingEngineTest, ExtraChargesGoWithChargedBookings) {
  Sql("INSERT INTO ChargeTypes (ChargeID, ChgDesc) VALUES (3, 'Excursion'); INSERT INTO "
      "ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES (" +
      Day(0) + ", 1, 10, 3, 12.5), (" + Day(2) +
      ", 1, 10, 3, 4); UPDATE FeeScales SET AbsenceChgBasis = 1");
  ASSERT_TRUE(Invoice(1, kBillSunday));
  EXPECT_EQ(Column("SELECT GrossFee FROM BookingCharges WHERE ChildID = 10 AND AttRecNo < "
                   "1000000000 ORDER BY SessionDate"),
            (std::vector<int64_t>{11250, 9000, 0}));
  // The session fee and the extra are separate rows in Charges, though the booking's GrossFee
  // holds their sum.
  EXPECT_EQ(Column("SELECT Amount FROM Charges WHERE ChildID = 10 AND SessionDate = " + Day(0) +
                   " ORDER BY ChargeID"),
            (std::vector<int64_t>{10000, 1250}));
  // 112.50 for Monday and 90 for Tuesday; a free Wednesday adds nothing.
  EXPECT_EQ(Cents("SELECT TotalFee FROM WeeklyCharges WHERE ChildID = 10"), 20250);
}

// Checks the arithmetic first on the functions alone, then through bookings, assessments and rates
// in the database, so a failure shows which of the two is wrong.
TEST_F(BillingEngineTest, CCBAndCCRFollowTheFeeEstimate) {
  // The worked example: 24 hours of long day care at $3.30 and 100 %.
  const Currency fees = Currency::FromInt(240);
  // 24 hours × 3.30 × 100 % is 79.20, and the loading of 1.1 for 24 hours of care type 4 makes it
  // 87.12.
  const Currency ccb = WeekCCB(24, 3.3f, 1.0f, CCBLoading(4, 24), fees);
  EXPECT_EQ(ccb, Currency::FromDouble(87.12));
  // The fees less CCB are 152.88; half of that is 76.44, and 85 % of the half is the expected
  // 64.974. It is finer than a cent, so rounding to cents at this step would fail.
  EXPECT_EQ(WeekCCR(fees, ccb), Currency::FromDouble(64.974));
  // Without CCB the expected amount is a plain half of the 240 in fees.
  EXPECT_EQ(WeekCCR(fees, Currency()), Currency::FromInt(120));
  // For care type 4 the loading falls as the hours rise. The rows sit on both sides of the limits:
  // 38 hours already gives 1.0 while 37.9 gives 1.02, and 34 gives 1.08 while 33.99 gives 1.1.
  const struct {
    int64_t careType;
    float hours;
    float loading;
  } loadings[] = {{0, 20, 0.0f},     {1, 20, 0.85f}, {3, 45, 0.85f},    {4, 38, 1.0f},
                  {4, 37.9f, 1.02f}, {4, 34, 1.08f}, {4, 33.99f, 1.1f}, {5, 10, 1.1f}};
  for (const auto& l : loadings) {
    EXPECT_FLOAT_EQ(CCBLoading(l.careType, l.hours), l.loading) << l.careType << " " << l.hours;
  }
  // The formula would come to 87.12, but CCB can't exceed the fees, so it stops at 50.
  EXPECT_EQ(WeekCCB(24, 3.3f, 1.0f, 1.1f, Currency::FromInt(50)), Currency::FromInt(50));

  // The same week booked: three 8-hour days at $80 for a child assessed
  // at 100 % for one child in care, with fee-reducing CCR.
  Sql("DELETE FROM Bookings; UPDATE FeeScales SET PermChild1 = 80; INSERT INTO CCBRates "
      "(StartDate, Rate) VALUES (" +
      Day(-400) +
      ", 3.3); INSERT INTO Assessments (ChildID, "
      "LocationID, CareType, StartDate, AsstType, MaxCCBHours, Child1, Child2) VALUES (10, 1, 4, " +
      Day(-60) +
      ", 0, 50, 100, 50); INSERT INTO Enrolments (ChildID, LocationID, CareType, "
      "StartDate, CCRMethodID) VALUES (10, 1, 4, " +
      Day(-60) +
      ", 1); INSERT INTO Bookings "
      "(SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType) VALUES (" +
      Day(0) + ", 1, 10, 1, 28800, 57600, 1), (" + Day(1) + ", 1, 10, 1, 28800, 57600, 1), (" +
      Day(2) + ", 1, 10, 1, 28800, 57600, 1)");
  ASSERT_TRUE(Invoice(1, kBillSunday));
  EXPECT_EQ(Cents("SELECT CCB FROM WeeklyCharges"), 8712);
  EXPECT_EQ(Cents("SELECT CCBPct FROM WeeklyChargeCCBPct"), 10000) << "the percentage used";
  // Multiplied by 1000 in SQL because Cents rounds to whole cents: 64.974 becomes 6497400, and the
  // part below a cent is still compared.
  EXPECT_EQ(Cents("SELECT CCR * 1000 FROM WeeklyCharges"), 6497400);
  // What the family pays is 240 − 87.12 − 64.974 = 87.906.
  EXPECT_EQ(Cents("SELECT NetFee * 1000 FROM WeeklyCharges"), 8790600);
  // The week's CCB is spread over its bookings, and the parts must add up to the week's amount
  // with nothing lost in rounding. The net fee below is held to the same rule.
  EXPECT_EQ(Cents("SELECT Sum(CCBAmt) FROM BookingCharges WHERE AttRecNo < 1000000000"), 8712);
  EXPECT_EQ(Cents("SELECT Sum(NetFee) * 1000 FROM BookingCharges WHERE AttRecNo < 1000000000"),
            8790600);

  // The next week: 24 hours capped by 20 nominated hours, and Ben in after
  // school care puts two children in care: 20 × 3.30 × 50 % × 1.1.
  Sql("UPDATE Assessments SET NominatedHours = 20; INSERT INTO Bookings (SessionDate, "
      "SessTypeID, ChildID, Status, FromTime, ToTime, BkgType) VALUES (" +
      Day(7) + ", 1, 10, 1, 28800, 57600, 1), (" + Day(8) + ", 1, 10, 1, 28800, 57600, 1), (" +
      Day(9) + ", 1, 10, 1, 28800, 57600, 1), (" + Day(8) + ", 2, 11, 1, 0, 0, 1)");
  // Only the second week is new to this run. Amy's 24 booked hours exceed the 20 nominated, and
  // the second child's percentage of 50 applies.
  ASSERT_TRUE(Invoice(1, kBillNextSunday));
  EXPECT_EQ(Cents("SELECT CCB FROM WeeklyCharges WHERE ChildID = 10 AND WeekEnd = " +
                  std::to_string(kBillNextSunday)),
            3630);
  // The charge keeps the hours charged, and beside it the hours CCB paid.
  EXPECT_EQ(Cents("SELECT ChgStdHrs FROM WeeklyCharges WHERE ChildID = 10 AND WeekEnd = " +
                  std::to_string(kBillNextSunday)),
            2400);
  // The CCB hours are kept in a table of their own, tied to the charge by its rowid.
  EXPECT_EQ(Cents("SELECT H.CCBHrs FROM WeeklyCharges AS W INNER JOIN WeeklyChargeCCBHours AS H "
                  "ON H.ChargeRowID = W.rowid WHERE W.ChildID = 10 AND W.WeekEnd = " +
                  std::to_string(kBillNextSunday)),
            2000);
  // Ben was given no assessment, so his charge is there with a CCB of 0.
  EXPECT_EQ(Cents("SELECT CCB FROM WeeklyCharges WHERE ChildID = 11"), 0);
}

// Follows a week through three states: charged and then changed, submitted, and replaced. Amy's
// changed week is corrected by adding rows, not by altering the first charge.
TEST_F(BillingEngineTest, AChangedWeekIsReversedAndSubmittedOrReplacedRecordsStay) {
  ASSERT_TRUE(Invoice(1, kBillSunday));
  // The second run needs an issue time of its own, because its new rows are told from the first
  // run's by their creation time.
  const int32_t later = BillTime(kBillNextSunday + 1);
  // Amy's absence becomes a cancellation; Ben's week goes to CCMS.
  Sql("UPDATE Bookings SET Status = 4 WHERE ChildID = 10 AND Status = 2; UPDATE "
      "AttendanceRecords SET AttendanceStatus = 1 WHERE ChildID = 11; UPDATE Bookings SET Status "
      "= 2 WHERE ChildID = 11");
  // This run corrects Amy's first week and charges the second week too, so later queries name the
  // child and the week where that matters.
  ASSERT_TRUE(Invoice(1, kBillNextSunday, later, {}));
  // Packs the charge type and the fee into one number, so that a single column shows both; rowid
  // order is the order in which the rows were written.
  const std::string amy =
      "SELECT ChargeType * 100000 + TotalFee * 100 FROM WeeklyCharges WHERE "
      "ChildID = 10 AND WeekEnd = " +
      std::to_string(kBillSunday) + " ORDER BY rowid";
  // The rows read as type 1 for 290, type 2 for −290 and type 1 for 190: the charge, its reversal,
  // and the new charge without Wednesday's 100.
  EXPECT_EQ(Column(amy),
            (std::vector<int64_t>{100000 * 100 + 29000 * 100, 200000 * 100 - 29000 * 100,
                                  100000 * 100 + 19000 * 100}));
  // The reversal takes back the hours charged and the CCB hours as well.
  const std::string amyHours =
      "SELECT W.ChgStdHrs * 1000 + H.CCBHrs FROM WeeklyCharges AS W INNER JOIN "
      "WeeklyChargeCCBHours AS H ON H.ChargeRowID = W.rowid WHERE W.ChildID = 10 AND W.WeekEnd = " +
      std::to_string(kBillSunday) + " ORDER BY W.rowid";
  const std::vector<int64_t> hours = Column(amyHours);
  // Stops the test when a row is missing, since the three elements are indexed next.
  ASSERT_EQ(hours.size(), 3u);
  EXPECT_GT(hours[0], 0);
  // Charged hours and CCB hours are packed into one number, so the reversal matches only when it
  // negates both.
  EXPECT_EQ(hours[1], -hours[0]);
  EXPECT_LT(hours[2], hours[0]) << "a cancelled session is not charged";
  // The attendance record keeps the net hours of the week, so it must equal the sum over the
  // charge, the reversal and the new charge.
  EXPECT_EQ(Cents("SELECT ChargedStandardHours * 1000 FROM AttendanceRecords WHERE ChildID = 10 "
                  "AND WeekEnd = " +
                  std::to_string(kBillSunday)),
            Cents("SELECT Sum(ChgStdHrs) * 1000 FROM WeeklyCharges WHERE ChildID = 10 AND "
                  "WeekEnd = " +
                  std::to_string(kBillSunday)));
  // Ben's bookings were altered after his record was marked submitted, yet his week still adds up
  // to its single charge of 90.
  EXPECT_EQ(Cents("SELECT Sum(NetFee) FROM WeeklyCharges WHERE ChildID = 11"), 9000);
  EXPECT_EQ(Cents("SELECT TotalFee FROM AttendanceRecords WHERE ChildID = 10 AND WeekEnd = " +
                  std::to_string(kBillSunday)),
            19000);
  // Bookings show only their present price and not the history: Wednesday is now 0. The date limit
  // leaves out the second week.
  EXPECT_EQ(Column("SELECT GrossFee FROM BookingCharges WHERE ChildID = 10 AND AttRecNo < "
                   "1000000000 AND SessionDate < " +
                   Day(7) + " ORDER BY SessionDate"),
            (std::vector<int64_t>{10000, 9000, 0}));
  // The reversal and the new charge are dated at the later run.
  EXPECT_EQ(Cents("SELECT Count(*) FROM WeeklyCharges WHERE CreatedDT = datetime(946684800 + " +
                  std::to_string(later) + ", 'unixepoch')"),
            300);

  // A week CCMS replaced is settled: neither charged nor reversed again.
  Sql("UPDATE AttendanceRecords SET AttendanceStatus = 5 WHERE ChildID = 10 AND WeekEnd = " +
      std::to_string(kBillSunday) + "; UPDATE Bookings SET Status = 1 WHERE ChildID = 10");
  // Taken after Amy's bookings were set back to attended, which would raise the week's fee again
  // if the engine still charged it.
  const int64_t rows = Cents("SELECT Count(*) FROM WeeklyCharges");
  // The result is ignored, since only the charges matter here. The issue time moves on by a
  // minute, so it is a later run.
  Invoice(1, kBillNextSunday, later + 60, {true, false, false});
  EXPECT_EQ(Cents("SELECT Count(*) FROM WeeklyCharges"), rows);
}

// Goes through cancelling, confirming and replacing a processed week, checking at each stage which
// record carries the charge and that the family's balance stays put.
TEST_F(BillingEngineTest, AConfirmedCancelMovesTheWeekToItsReplacementLeavingTheBalance) {
  ASSERT_TRUE(Invoice(1, kBillSunday));
  // A query's tail, starting with a space so that it can follow the table name directly.
  const std::string week = " WHERE ChildID = 11 AND WeekEnd = " + std::to_string(kBillSunday);
  // Cents multiplies by 100, so dividing by 100 gives the record number back.
  const int64_t old = Cents("SELECT RecordNo FROM AttendanceRecords" + week) / 100;
  const int64_t charged = Cents("SELECT Sum(NetFee) FROM WeeklyCharges" + week);
  // With nothing charged, the comparisons of moved amounts would pass without showing anything.
  ASSERT_GT(charged, 0);
  // Ben's week was processed by CCMS, then cancelled to be sent again: until
  // CCMS confirms, charging neither makes a new record nor charges the week.
  Sql("UPDATE AttendanceRecords SET AttendanceStatus = 3, Cancelled = 1" + week);
  const int32_t cancelled = BillTime(kBillNextSunday + 1);
  Invoice(1, kBillNextSunday, cancelled, {true, false, false});
  // The 100 stands for a count of one: the cancelled record alone, with no replacement yet.
  EXPECT_EQ(Cents("SELECT Count(*) FROM AttendanceRecords" + week), 100);
  EXPECT_EQ(Cents("SELECT Sum(NetFee) FROM WeeklyCharges" + week), charged);

  // Confirmed a day later: the replacement takes the week over.
  const int32_t confirmed = cancelled + 86400;
  // Taken before the replacement and one second before its time, as the figure both later balances
  // must equal.
  const Currency balance = FamilyBalanceAt(Db(), 1, confirmed - 1);
  Sql("UPDATE AttendanceRecords SET AttendanceStatus = 5" + week);
  {
    SqliteTransaction transaction(Db());
    // The new record gets a higher number than the old one, which the queries below use to tell
    // the two apart.
    EXPECT_GT(ReplaceAttendanceRecord(Db(), old, confirmed), old);
    transaction.Commit();
  }
  EXPECT_EQ(Cents("SELECT Count(*) FROM AttendanceRecords" + week +
                  " AND Cancelled = 0 AND AttendanceStatus = 0"),
            100);
  // The reversal on the old record and the charge on the new one take effect together and cancel
  // out. The balance a second earlier is checked as well, since an entry dated too early would
  // disturb it.
  EXPECT_EQ(FamilyBalanceAt(Db(), 1, confirmed), balance);
  EXPECT_EQ(FamilyBalanceAt(Db(), 1, confirmed - 1), balance);
  // IFNULL turns the NULL of an empty sum into 0, which Cents would otherwise report as -1.
  const std::string oldCharges =
      "SELECT IFNULL(Sum(NetFee), 0) FROM WeeklyCharges WHERE AttRecNo = " + std::to_string(old);
  // Up to the confirmation the old record still carries its charge; counting later entries too,
  // the next check finds it back at zero.
  EXPECT_EQ(Cents(oldCharges + " AND CreatedDT < datetime(946684800 + " +
                  std::to_string(confirmed) + ", 'unixepoch')"),
            charged);
  EXPECT_EQ(Cents(oldCharges), 0);
  EXPECT_EQ(Cents("SELECT Sum(NetFee) FROM WeeklyCharges" + week + " AND AttRecNo <> " +
                  std::to_string(old)),
            charged);
  // The next run finds the replacement charged as its bookings say.
  const int64_t rows = Cents("SELECT Count(*) FROM WeeklyCharges");
  // A minute after the replacement, a charging run must find nothing to correct, or the week would
  // be reversed and charged again.
  Invoice(1, kBillNextSunday, confirmed + 60, {true, false, false});
  EXPECT_EQ(Cents("SELECT Count(*) FROM WeeklyCharges"), rows);
}

// Family 2 gets its first invoice at the first Sunday in all cases; the case then decides whether
// a second one comes at the later close date.
TEST_F(BillingEngineTest, TheIntervalOrAnOverdueReminderDecidesAnInvoiceNotYetDue) {
  // The next Sunday is only one week on, too soon for this family's fortnightly invoice, and
  // adding 7 days reaches the fortnight. In the payment case the 63 is exactly the first invoice's
  // balance, so nothing is left to remind about.
  const struct {
    const char* why;
    const char* setUp;
    int32_t close;
    InvoiceChoices choices;
    bool invoiced;
  } cases[] = {
      {"not due for a fortnight", "", kBillNextSunday, {}, false},
      {"the interval overridden", "", kBillNextSunday, {true, false, true}, true},
      {"a reminder of the unpaid invoice", "", kBillNextSunday, {false, true, true}, true},
      {"no reminder once it is paid",
       "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit) VALUES (2, "
       "'2026-03-10 10:00:00', 63, 0, 1, 0)",
       kBillNextSunday,
       {false, true, true},
       false},
      {"no reminders for this family",
       "UPDATE Parents SET NoReminders = 1 WHERE ParentID = 2",
       kBillNextSunday,
       {false, true, true},
       false},
      {"a fortnight on it is due", "", kBillNextSunday + 7, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    // Must be made before the case's SQL, because the interval and the reminder both look back to
    // an earlier invoice.
    ASSERT_TRUE(Invoice(2, kBillSunday));
    EXPECT_EQ(Cents("SELECT CloseBal FROM Invoices WHERE ParentID = 2"), 6300);
    Sql(c.setUp);
    EXPECT_EQ(Invoice(2, c.close, c.choices), c.invoiced);
  }
}

// Takes family 1 from a debt through its payment to a quiet stretch and then a new booking, with
// one invoice or refusal at each step.
TEST_F(BillingEngineTest, NoInvoiceWhenNothingIsNewNothingOwedAndTheEstimateIsTheSame) {
  // Removes the bookings after the first week, so that neither new charges nor estimates can call
  // for an invoice later on.
  Sql("DELETE FROM Bookings WHERE SessionDate > " + std::to_string(kBillSunday));
  EXPECT_FALSE(Invoice(3, kBillSunday));
  ASSERT_TRUE(Invoice(1, kBillSunday));
  // The same close date a second time, with all the choices on: even then there is no second
  // invoice.
  EXPECT_FALSE(Invoice(1, kBillSunday, BillTime(kBillSunday + 2), {true, true, true}));
  // Still owed: the next invoice repeats the debt.
  EXPECT_TRUE(Invoice(1, kBillNextSunday));
  // Pays the first week in full: Amy's 290 and Ben's 90.
  Sql("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit) VALUES (1, "
      "'2026-03-17 10:00:00', 380, 0, 1, 0)");
  // The payment is itself news, so the family gets an invoice although it then owes nothing.
  EXPECT_TRUE(Invoice(1, kBillNextSunday + 7));
  EXPECT_EQ(Cents("SELECT CloseBal FROM Invoices WHERE CloseDate = " +
                  std::to_string(kBillNextSunday + 7)),
            0);
  // Nothing has happened since the invoice at zero, so none is made.
  EXPECT_FALSE(Invoice(1, kBillNextSunday + 14));
  // A new booking's estimate is news.
  Sql("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (" +
      Day(36) + ", 1, 11, 1, 1)");
  // The new booking falls two days after this close date, so it comes in as an estimate and not as
  // a charge. Ben is alone that day and is priced at the first child's 100.
  EXPECT_TRUE(Invoice(1, kBillNextSunday + 21));
  EXPECT_EQ(Cents("SELECT EstFees FROM Invoices WHERE CloseDate = " +
                  std::to_string(kBillNextSunday + 21)),
            10000);
}

// The policy has a fee for two years, but both invoices fall in 2026, so only the 50 may appear,
// and only once.
TEST_F(BillingEngineTest, TheAnnualFeeComesOnceAYearWithTheFirstInvoice) {
  Sql("INSERT INTO AnnualFeePolicy (FeeYear, Amount, Description) VALUES (2026, 50, 'Annual "
      "fee'), (2027, 60, 'Annual fee')");
  ASSERT_TRUE(Invoice(1, kBillSunday));
  ASSERT_TRUE(Invoice(1, kBillNextSunday));
  // The first balance is 380 of care and the fee of 50; the second adds 100 for the next week and
  // no further fee.
  EXPECT_EQ(Column("SELECT CloseBal FROM Invoices ORDER BY InvoiceNo"),
            (std::vector<int64_t>{43000, 53000}));
  EXPECT_EQ(Column("SELECT Adjmts FROM Invoices ORDER BY InvoiceNo"),
            (std::vector<int64_t>{5000, 0}));
  // Deleting the year's first invoice takes its fee back, and making it
  // again charges it once.
  {
    SqliteTransaction transaction(Db());
    // The later invoice is cancelled before the earlier one. In a new service the two invoices are
    // numbered 1 and 2.
    CancelInvoice(Db(), 2);
    CancelInvoice(Db(), 1);
    transaction.Commit();
  }
  EXPECT_EQ(Cents("SELECT Count(*) FROM Adjustments"), 0);
  ASSERT_TRUE(Invoice(1, kBillSunday, BillTime(kBillSunday + 3)));
  EXPECT_EQ(Cents("SELECT Sum(Amount) FROM Adjustments"), 5000);
  // Only the live invoice is read, and it comes to the same 430 as the first time.
  EXPECT_EQ(Cents("SELECT CloseBal FROM Invoices WHERE Cancelled = 0"), 43000);
}

// The dry run prices what charging would charge, only for weeks not charged
// yet and bookings up to the day, and writes nothing.
TEST_F(BillingEngineTest, TheDryRunPricesUnchargedBookingsUpToTheDayAsChargingWould) {
  // Writes the result as text, such as "1:28000 2:3000 " for families 1 and 2 in cents, so one
  // comparison covers families, order and amounts. A family with nothing to charge, like family 3,
  // doesn't appear.
  auto dry = [&](int32_t upToDay) {
    FeeSchedules schedules(Db());
    std::string out;
    for (const auto& [parentID, fees] : UnchargedFeesUpTo(Db(), schedules, upToDay)) {
      out += Format("%d:%d ", static_cast<int>(parentID),
                    static_cast<int>(std::llround(fees.ToDouble() * 100)));
    }
    return out;
  };
  // The three counts in one string, read before and after a run to show whether it wrote anything.
  auto rows = [&] {
    SqliteStatement s = Db().Prepare(
        "SELECT (SELECT Count(*) FROM WeeklyCharges) || '|' || (SELECT Count(*) FROM "
        "AttendanceRecords) || '|' || (SELECT Count(*) FROM BookingCharges)");
    s.Step();
    return s.Text(0);
  };
  // To the first Tuesday: Amy alone on Monday, Amy and Ben on Tuesday as
  // siblings; Cal on Monday.
  EXPECT_EQ(dry(kBillMonday + 1), "1:28000 2:3000 ");
  // Both weeks for both families, kept for the two comparisons below.
  const std::string all = dry(kBillNextSunday);
  EXPECT_EQ(rows(), "0|0|0");
  // Charges family 1's first week only, leaving its second week and all of family 2 uncharged.
  Invoice(1, kBillSunday, InvoiceChoices{false, false, false});
  // Family 1 is down to the second week's 100, and family 2's part must be unchanged, so it is cut
  // from the earlier text.
  EXPECT_EQ(dry(kBillNextSunday), "1:10000 " + all.substr(all.find("2:")))
      << "the week charged is left out";
  // Two weekly charges and two attendance records, for Amy and Ben, and four bookings: her three
  // and his one.
  EXPECT_EQ(rows(), "2|2|4") << "only the charging run wrote";

  // Starts over so that both weeks are uncharged again and a real run can be set against the whole
  // dry-run figure.
  MakeService();
  test::AddBillingFixture(Db());
  Invoice(1, kBillNextSunday, InvoiceChoices{false, false, false});
  Invoice(2, kBillNextSunday, InvoiceChoices{false, false, false});
  // A single run to the second Sunday charges both weeks, and the net fees it stores must match
  // the dry run to the cent.
  EXPECT_EQ(all, Format("1:%d 2:%d ",
                        static_cast<int>(Cents("SELECT Sum(NetFee) FROM "
                                               "WeeklyCharges WHERE ParentID = 1")),
                        static_cast<int>(Cents("SELECT Sum(NetFee) FROM WeeklyCharges WHERE "
                                               "ParentID = 2"))));
}

}  // namespace
}  // namespace qb
