// The data server's CCB operations: special CCB and increase-hours weeks,
// JFA eligibility and overrides, the family's CCMS flags, and the CCB tab's
// assessment statements.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "support/gateway_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Family 1 asks for JFA and has child 11, family 2 does not and has child
// 21; the service's one approval is site 1, long day care. Family 1 has
// Special CCB for the week ending on kSunday.
class CCBOpsTest : public GatewayRowsTest {
 protected:
  // Day numbers count whole days, so a week ends six days after its Monday and the other weeks lie
  // at multiples of 7 from these two constants. The expected dates in the tests are worked out
  // from them.
  static constexpr int32_t kMonday = 45999;  // 8 December 2025
  static constexpr int32_t kSunday = kMonday + 6;

  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // A fatal check here keeps the test body from running. If kMonday fell on another weekday,
    // kSunday would not end a week and the Sunday rules tested below would fail for the wrong
    // reason.
    ASSERT_EQ(WeekdayOfDayNo(kMonday), 1);
    Run("INSERT INTO Parents (ParentID, FamilyName, RequestJFA) VALUES (1, 'ADAMS', 1), (2, "
        "'BROWN', 0)");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName) VALUES (11, 1, 'Amy'), (21, 2, 'Bo')");
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 4, 'AP-1')");
    // Given by position: family, week end, IncreaseType and reason. IncreaseType 0 is Special CCB
    // and 1 is increased hours, and both kinds share this one table.
    Run("INSERT INTO SpecialCCB VALUES (1, " + std::to_string(kSunday) + ", 0, 'TFH')");
    Run("INSERT INTO JFAEligibility (ChildID, LocationID, CareType, StartDate) VALUES (11, 1, 4, " +
        std::to_string(kMonday) + ")");
  }
  // Joins the contents of the tables and flags that the operations change into one string, so that
  // two snapshots are equal only if the rows read the same. SpecialCCB is sorted, because row
  // order would otherwise be free to differ between two reads.
  std::string Snapshot() {
    return Rows("SELECT * FROM SpecialCCB ORDER BY WeekEnd, IncreaseType") +
           Rows("SELECT * FROM JFAEligibility") + Rows("SELECT * FROM JFAOverrides") +
           Rows("SELECT ParentID, RequestJFA, AMEP_Other, ServiceSCCB FROM Parents");
  }
};

// Each case breaks one rule and compares the complete fault text. The cases run against the same
// database, and a single comparison at the end shows whether they left anything changed.
TEST_F(CCBOpsTest, RefusalsAreClearFaultsThatWriteNothing) {
  using Call = std::function<void(TVyDataModule&)>;
  // The two families get opposite flags so that the last enrolment cases meet a conflict: setting
  // AMEP/Other on family 2 or service level on family 1 would otherwise be a valid change.
  Run("UPDATE Parents SET ServiceSCCB = 1 WHERE ParentID = 2");
  Run("UPDATE Parents SET AMEP_Other = 1 WHERE ParentID = 1");
  const std::string sunday = DayNoToText(kSunday);
  // The other arguments of a case are kept valid so that the named fault is the one reached.
  // Deleting increased hours for kSunday, for instance, must fail although family 1 has a Special
  // CCB row for that same week, and deleting JFA with care type 3 must miss the period stored
  // under care type 4.
  const struct {
    Call call;
    std::string fault;
  } cases[] = {
      {[](TVyDataModule& g) { g.AddSCCB(1, kMonday, 0, "TFH"); },
       "Special CCB and increase-hours weeks are added from 1 to 13 weeks at a time, not 0."},
      {[](TVyDataModule& g) { g.AddIncreaseHours(1, kMonday, 14, "CRK"); },
       "Special CCB and increase-hours weeks are added from 1 to 13 weeks at a time, not 14."},
      {[](TVyDataModule& g) { g.AddSCCB(1, kMonday, 2, "EXC"); },
       "\"EXC\" is not a reason for Special CCB; the reasons are TFH and CRK."},
      {[](TVyDataModule& g) { g.AddIncreaseHours(1, kMonday, 2, "TFH"); },
       "\"TFH\" is not a reason for increased hours; the reasons are CRK and EXC."},
      {[](TVyDataModule& g) { g.AddSCCB(1, 0, 2, "CRK"); }, "0 is not a date."},
      {[](TVyDataModule& g) { g.AddSCCB(9, kMonday, 2, "CRK"); }, "There is no family 9."},
      {[](TVyDataModule& g) { g.DeleteSCCB(1, kSunday + 7); },
       "The family has no Special CCB for week ended " + DayNoToText(kSunday + 7) + "."},
      {[](TVyDataModule& g) { g.DeleteIncreaseHours(1, kSunday); },
       "The family has no increased hours for week ended " + sunday + "."},
      {[](TVyDataModule& g) { g.DeleteJFA(11, 1, 3, kMonday); },
       "There is no JFA eligibility period of child 11 at that funding starting " +
           DayNoToText(kMonday) + "."},
      {[](TVyDataModule& g) { g.AddJFAOverride(21, 1, 4, kSunday, 2); },
       "JFA overrides are only entered for families whose \"Request JFA\" flag is set."},
      {[](TVyDataModule& g) { g.AddJFAOverride(99, 1, 4, kSunday, 2); }, "There is no child 99."},
      {[](TVyDataModule& g) { g.AddJFAOverride(11, 1, 4, kSunday - 1, 2); },
       DayNoToText(kSunday - 1) +
           " is not a Sunday; a JFA override is for the week ending on a Sunday."},
      {[](TVyDataModule& g) { g.AddJFAOverride(11, 1, 4, kSunday, 6); },
       "JFA days are from 0 to 5, not 6."},
      {[](TVyDataModule& g) { g.AddJFAOverride(11, 1, 4, kSunday, -1); },
       "JFA days are from 0 to 5, not -1."},
      {[](TVyDataModule& g) { g.AddJFAOverride(11, 2, 4, kSunday, 2); },
       "The service has no funding approval for site 2 and care type 4."},
      {[](TVyDataModule& g) { g.DeleteJFAOverride(11, 1, 4, kSunday); },
       "Child 11 has no JFA override at that funding for week ended " + sunday + "."},
      {[](TVyDataModule& g) { g.SetAMEPOther(2, true); },
       "A family is either an AMEP/Other or a service level enrolment, not both: clear the one "
       "set first."},
      {[](TVyDataModule& g) { g.SetServiceSCCB(1, true); },
       "A family is either an AMEP/Other or a service level enrolment, not both: clear the one "
       "set first."},
      {[](TVyDataModule& g) { g.SetRequestJFA(9, true); }, "There is no family 9."},
  };
  // Taken after the two flag updates above; taken earlier, the comparison would report those
  // updates as a change made by the refused calls.
  const std::string before = Snapshot();
  for (const auto& c : cases) {
    EXPECT_EQ(FaultOf([&] { c.call(Gateway()); }), c.fault);
  }
  EXPECT_EQ(Snapshot(), before);
}

// Adding moves the given day on to the Sunday ending its week, then steps by 7 days, and returns
// the number of rows really added. kMonday + 2 with 13 weeks covers kSunday to kSunday + 84;
// kSunday is there from SetUp, so the answer is 12.
TEST_F(CCBOpsTest, WeeksAreAddedFromTheWeekEndingSundaySkippingThoseThereAndKeptApartByKind) {
  // From a Wednesday: 13 weeks from its Sunday, the first already there.
  EXPECT_EQ(Gateway().AddSCCB(1, kMonday + 2, 13, "CRK"), 12);
  // Thirteen rows whose first and last week ends lie 12 weeks apart show both that the existing
  // week was counted once and that the last week was not lost to the skipped one.
  EXPECT_EQ(Rows("SELECT Count(*), Min(WeekEnd), Max(WeekEnd) FROM SpecialCCB WHERE ParentID = 1 "
                 "AND IncreaseType = 0"),
            "13|" + std::to_string(kSunday) + "|" + std::to_string(kSunday + 12 * 7) + "\n");
  // A skipped week keeps its own reason: the row still says TFH although the call asked for CRK.
  EXPECT_EQ(Rows("SELECT ReasonCode FROM SpecialCCB WHERE WeekEnd = " + std::to_string(kSunday)),
            "TFH\n");
  // Increase hours in the same weeks are a kind of their own.
  EXPECT_EQ(Gateway().AddIncreaseHours(1, kMonday, 2, "EXC"), 2);
  // These three weeks start at the same Sunday as the two just added, so the first two are skipped
  // with their EXC reason and the third alone is added as CRK.
  EXPECT_EQ(Gateway().AddIncreaseHours(1, kMonday, 3, "CRK"), 1);
  EXPECT_EQ(Rows("SELECT WeekEnd - " + std::to_string(kSunday) +
                 ", ReasonCode FROM SpecialCCB WHERE IncreaseType = 1 ORDER BY WeekEnd"),
            "0|EXC\n7|EXC\n14|CRK\n");

  // Each week now holds a row of both kinds. Deleting one kind in the first week and the other
  // kind in the second shows that a delete matches on IncreaseType as well as on the week.
  Gateway().DeleteIncreaseHours(1, kSunday);
  Gateway().DeleteSCCB(1, kSunday + 7);
  EXPECT_EQ(Rows("SELECT Count(*) FROM SpecialCCB WHERE WeekEnd = " + std::to_string(kSunday)),
            "1\n");
  // The Special CCB row of the second week is gone, and the increased hours row, type 1, is what
  // remains.
  EXPECT_EQ(
      Rows("SELECT IncreaseType FROM SpecialCCB WHERE WeekEnd = " + std::to_string(kSunday + 7)),
      "1\n");
}

// Adding an override for a child, funding and week that already has one replaces its Days and
// leaves JFADOW alone. A new override starts with JFADOW 0.
TEST_F(CCBOpsTest, OverridesKeepTheirWeekdaysWhenAddedAgain) {
  Gateway().AddJFAOverride(11, 1, 4, kSunday, 3);
  EXPECT_EQ(Rows("SELECT ChildID, LocationID, CareType, WeekEnd, Days, JFADOW FROM JFAOverrides"),
            "11|1|4|" + std::to_string(kSunday) + "|3|0\n");
  // Written straight to the table, so the next call finds weekdays that it did not set itself. The
  // value 5 is what the CCB tab stores for Monday and Wednesday.
  Run("UPDATE JFAOverrides SET JFADOW = 5");
  Gateway().AddJFAOverride(11, 1, 4, kSunday, 2);
  EXPECT_EQ(Rows("SELECT Days, JFADOW FROM JFAOverrides"), "2|5\n");
  // The same kinds of delete that are refused for a missing key succeed here, because child, site,
  // care type and date all match a stored row.
  Gateway().DeleteJFAOverride(11, 1, 4, kSunday);
  Gateway().DeleteJFA(11, 1, 4, kMonday);
  EXPECT_EQ(Rows("SELECT Count(*) FROM JFAOverrides") + Rows("SELECT Count(*) FROM JFAEligibility"),
            "0\n0\n");
}

// AMEP/Other is cleared before service level is set, since the server refuses to have both.
// Setting a flag that is already set, and clearing one that is already clear, are accepted and
// leave the other flag as it was.
TEST_F(CCBOpsTest, EnrolmentFlagsChangeOneAtATime) {
  Gateway().SetAMEPOther(1, true);
  Gateway().SetAMEPOther(1, false);
  Gateway().SetServiceSCCB(1, true);
  Gateway().SetServiceSCCB(1, true);
  Gateway().SetAMEPOther(1, false);
  Gateway().SetRequestJFA(1, false);
  EXPECT_EQ(Rows("SELECT RequestJFA, AMEP_Other, ServiceSCCB FROM Parents WHERE ParentID = 1"),
            "False|False|True\n");
}

// The nomination statements of the CCB tab run as written, and a copy to a
// Monday that already starts an assessment of that funding is refused.
TEST_F(CCBOpsTest, NominationStatementsRunAsWrittenAndKeepAssessmentsUnique) {
  const std::string start = std::to_string(kMonday);
  const std::string later = std::to_string(kMonday + 14);
  // NominatedHours is left out and so stays null, and of the unconfirmed flags just the second is
  // set. The copy below gives other values to these columns, which tells the two rows apart.
  Run("INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, MaxCCBHours, "
      "Child1, ConfirmedUpTo, Unconfirmed2) VALUES (11, 1, 4, " +
      start + ", 0, 50, 85, " + std::to_string(kMonday + 21) + ", 1)");
  // The statement keeps its line breaks, brackets, aliases and True literals, because the server
  // has to accept this exact style; the two dates alone are put in by the test.
  const std::string copy =
      "INSERT INTO Assessments ( ChildID, LocationID, CareType, StartDate, AsstType, EndDate, "
      "MaxCCBHours, SchoolChild, Child1, Child2, Child3, Child4, Unconfirmed1, Unconfirmed2, "
      "Unconfirmed3, Unconfirmed4, ConfirmedUpTo, NominatedHours )\r\nSELECT Assts.ChildID, "
      "Assts.LocationID, Assts.CareType, " +
      later +
      " AS StartDate, Assts.AsstType, Assts.EndDate, Assts.MaxCCBHours, Assts.SchoolChild, "
      "Assts.Child1, Assts.Child2, Assts.Child3, Assts.Child4, True AS Unconfirmed1, True AS "
      "Unconfirmed2, True AS Unconfirmed3, True AS Unconfirmed4, 0 AS ConfirmedUpTo, 20 AS "
      "NominatedHours\r\nFROM Assessments AS Assts\r\nWHERE (((Assts.ChildID)=11) AND "
      "((Assts.LocationID)=1) AND ((Assts.CareType)=4) AND ((Assts.StartDate)=" +
      start + ") AND ((Assts.AsstType)=0));";
  // The result is the number of rows affected. The WHERE clause names the full key, child,
  // funding, start date and type, so one row is copied.
  EXPECT_EQ(ExecuteSQL(copy), 1);
  // The source row is unchanged, while the copy takes over the 85 percent but has its flags set,
  // nothing confirmed and 20 hours.
  EXPECT_EQ(Rows("SELECT StartDate, Child1, Unconfirmed1, Unconfirmed2, Unconfirmed4, "
                 "ConfirmedUpTo, NominatedHours FROM Assessments ORDER BY StartDate"),
            start + "|85|False|True|False|" + std::to_string(kMonday + 21) + "|null\n" + later +
                "|85|True|True|True|0|20\n");
  // The same statement again would give a second row with the key just inserted, so it has to end
  // in the fault.
  EXPECT_EQ(FaultOf([&] { ExecuteSQL(copy); }),
            "The child already has an assessment of this funding and type starting on that "
            "date.");
  EXPECT_EQ(ExecuteSQL("UPDATE Assessments SET NominatedHours = Null\r\nWHERE "
                       "(((Assessments.ChildID)=11) AND ((Assessments.LocationID)=1) AND "
                       "((Assessments.CareType)=4) AND ((Assessments.StartDate)=" +
                       later + ") AND ((Assessments.AsstType)=0));"),
            1);
  // The update emptied the copy's hours; the original never had any, which makes two.
  EXPECT_EQ(Rows("SELECT Count(*) FROM Assessments WHERE NominatedHours IS NULL"), "2\n");
}

}  // namespace
}  // namespace qb::test
