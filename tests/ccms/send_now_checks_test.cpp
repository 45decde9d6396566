// The checks Send Now makes before it sends, run against a live server
// without a window: default authorised persons, service details of the
// right type, confirmed carer timings of IS case weeks with bookings, and
// the notice about funding places.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ccms/send_now_checks.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "sessions/locations.h"
#include "support/service_rows_test.h"

namespace qb::test {
namespace {

constexpr int32_t kCutOff = 46005;  // Sunday 14 December 2025

// Shortens the joining of day numbers into SQL text.
std::string N(int64_t value) {
  return std::to_string(value);
}

// Gives "" when a check shows no box, so a table of cases can list passing and failing checks
// alike.
std::string CaptionOf(const std::optional<TSendCheckBox>& box) {
  return box ? box->Caption : "";
}

// The checks are called directly with the gateway and return the box to show, or nothing when the
// send may go on. Tests start from rows that pass the checks on persons and places, then change
// one thing at a time.
class SendNowChecksTest : public ServiceRowsTest {
 protected:
  // Sites NTH and STH; long day care at both and before school care at NTH
  // set up for CCMS with Jo (7) to vouch; after school care without a login
  // and occasional care that has ended are not checked.
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    // Every approval has 4 places and every session type at most 4 attendees, so the places check
    // begins without a notice. An EndDate of 0 means the approval has no end; occasional care
    // ended 30 days before the cut-off. Neither approval that goes unchecked has a default person,
    // so a check that took them in would show a box at once.
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'South', 'STH', 1);"
        "INSERT INTO Funding (LocationID, CareType, Places, CCMSLoginName, CCMSPassword, "
        "DefaultAuthPersonID, EndDate) VALUES (1, 4, 4, 'svc', 'pw', 7, 0), (1, 2, 4, 'svc', "
        "'pw', 7, 0), (2, 4, 4, 'svc', 'pw', 7, 0), (1, 1, 4, NULL, NULL, 0, 0), (1, 5, 4, 'svc', "
        "'pw', 0, " +
        N(kCutOff - 30) +
        ");"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend) "
        "VALUES (1, 'Toddlers', 1, 4, 4), (2, 'Breakfast', 1, 2, 4), (3, 'Babies', 2, 4, 4);");
    // Loaded once the rows exist. Later changes to places and attendees are still seen by the
    // checks, so the tests need not load the locations again.
    locations_ = LoadLocations(Gateway());
  }

  // Runs the two checks in the order they depend on: the first fills the keys of the approvals to
  // check, and the second looks up service details for those keys. The approvals must still have
  // their default persons here, or the first expectation fails.
  std::optional<TSendCheckBox> ServiceDetails() {
    TIntegerList keys;
    EXPECT_FALSE(CheckAuthorisedPersons(Gateway(), keys));
    return CheckServiceDetails(Gateway(), *locations_, keys);
  }

  std::unique_ptr<TLocations> locations_;
};

TEST_F(SendNowChecksTest, EveryCurrentApprovalSetUpForCCMSNeedsADefaultAuthorisedPerson) {
  TIntegerList keys;
  EXPECT_FALSE(CheckAuthorisedPersons(Gateway(), keys));
  // Each key is the site times 256 plus the care type: 1 * 256 + 4 = 260, 1 * 256 + 2 = 258 and 2
  // * 256 + 4 = 516. The keys 257 and 261, for the approval without a login and the ended one, are
  // not in the list.
  EXPECT_EQ(keys.GetCommaText(), "260, 258, 516");
  // One approval without a person is enough for the box, although the other two still have theirs.
  Run("UPDATE Funding SET DefaultAuthPersonID = 0 WHERE CareType = 2");
  const std::optional<TSendCheckBox> box = CheckAuthorisedPersons(Gateway(), keys);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Caption, "No Authorised Person Set");
  EXPECT_EQ(box->Text,
            "You must used the \"Authorised Persons\" button to set which\r\nperson recorded as "
            "Personnel with CCMS is vouching for the\r\ncorrectness of the data being sent.");
}

// The expected type follows from the care type: LDC for 4 and BSC for 2. In the last case the odd
// type stored for care type 6 raises nothing, because no key asks for it; the missing row of site
// 2 does.
TEST_F(SendNowChecksTest, ServiceDetailsMustBeReadForEachApprovalWithItsServiceType) {
  struct Case {
    const char* name;
    const char* rows;  // LocationID, CareType, ServiceType
    const char* caption;
    const char* label;  // named in the text
  } const cases[] = {
      {"all read, case ignored", "(1, 4, 'LDC'), (1, 2, 'bsc'), (2, 4, 'Ldc')", "", ""},
      {"a wrong type", "(1, 4, 'LDC'), (1, 2, 'LDC'), (2, 4, 'LDC')", "Wrong CCB Approval Id",
       "NTH - BSC"},
      {"one not read", "(1, 4, 'LDC'), (1, 2, 'BSC'), (1, 6, 'XYZ')", "Service Details not Checked",
       "STH - LDC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are replaced for each case, so that no case depends on the one before.
    Run(std::string("DELETE FROM ServiceDetails; INSERT INTO ServiceDetails (LocationID, "
                    "CareType, ServiceType) VALUES ") +
        c.rows);
    const std::optional<TSendCheckBox> box = ServiceDetails();
    EXPECT_EQ(CaptionOf(box), c.caption);
    // A passing case has no box and so no text to search. A box that should be there but is not
    // has already failed on its caption.
    if (box) {
      EXPECT_NE(box->Text.find(c.label), std::string::npos) << box->Text;
    }
  }
  // Two things are wrong now: the type at NTH - BSC, and no row at all for STH - LDC. There is one
  // box, and it is about the wrong type.
  Run("DELETE FROM ServiceDetails; INSERT INTO ServiceDetails (LocationID, CareType, "
      "ServiceType) VALUES (1, 4, 'LDC'), (1, 2, 'LDC')");
  EXPECT_EQ(ServiceDetails()->Text,
            "The CCB Approval Id you have entered against NTH - BSC funding in\r\nthe Settings "
            "form should belong to the service type of \"BSC\".\r\n\r\nPlease contact Tessaly "
            "Software for to with fixing this error.");
}

// Weeks are named by the Sunday that ends them. The booking nine days before the cut-off, a
// Friday, falls in the week ended kCutOff - 7; the one two days before it falls in the week ended
// on the cut-off itself. The last booking belongs to no IS case and must not count.
TEST_F(SendNowChecksTest, CarerTimingsMustBeConfirmedForBookedISCaseWeeksUpToTheCutOff) {
  // Case 1 runs past the cut-off and was booked the week before it and the
  // week after; case 2 has no end and was booked in the cut-off week; case
  // 3 had no bookings at all.
  Run("INSERT INTO ISCases (ISCaseDBID, ISCaseId, StartDate, EndDate) VALUES (1, 'IS-0001', " +
      N(kCutOff - 20) + ", " + N(kCutOff + 30) + "), (2, 'IS-0002', " + N(kCutOff - 3) +
      ", 0), (3, 'IS-0003', " + N(kCutOff - 60) + ", " + N(kCutOff) +
      ");"
      "INSERT INTO ISCaseFundings (ISCaseDBID, LocationID, CareType) VALUES (1, 1, 4), (2, 2, "
      "4), (3, 1, 4);"
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, ISCaseDBID) VALUES (" +
      N(kCutOff - 9) + ", 1, 11, 1, 1), (" + N(kCutOff + 5) + ", 1, 11, 1, 1), (" + N(kCutOff - 2) +
      ", 3, 12, 1, 2), (" + N(kCutOff - 2) + ", 1, 13, 1, NULL)");
  const std::string week = DayNoToText(kCutOff - 7);
  // Two weeks are unconfirmed at this point, but the box names one, the earlier week of case 1.
  const std::optional<TSendCheckBox> box = CheckISCaseCarerTimings(Gateway(), kCutOff);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Caption, "IS Case Care Periods Incomplete");
  EXPECT_EQ(box->Text, "Carer Timings for ISCase: IS-0001 week ended " + week +
                           "\r\nhave not been confirmed.\r\n\r\nCannot send attendance records "
                           "for children on IS Cases until\r\nthe carer(s) timings for the week "
                           "are complete.");
  // Confirming the first week brings up the next one, so each remaining week stops the send in its
  // turn.
  Run("INSERT INTO ISCaseCareWeeks (ISCaseDBID, WeekEnd, WeekComplete) VALUES (1, " +
      N(kCutOff - 7) + ", True)");
  EXPECT_NE(CheckISCaseCarerTimings(Gateway(), kCutOff)
                ->Text.find("IS-0002 week ended " + DayNoToText(kCutOff)),
            std::string::npos);
  Run("INSERT INTO ISCaseCareWeeks (ISCaseDBID, WeekEnd, WeekComplete) VALUES (2, " + N(kCutOff) +
      ", True)");
  // Passes although case 1 is booked five days after the cut-off, in a week nobody confirmed, and
  // case 3 was never booked.
  EXPECT_FALSE(CheckISCaseCarerTimings(Gateway(), kCutOff));
}

TEST_F(SendNowChecksTest, FundingPlacesThatDisagreeWithTheSessionsGiveANotice) {
  EXPECT_FALSE(CheckFundingPlaces(Gateway(), *locations_));
  // Six attendees against the 4 places of NTH - LDC: too few places for the session type.
  Run("UPDATE SessionTypes SET MaxAttend = 6 WHERE SessTypeID = 1");
  std::optional<TSendCheckBox> box = CheckFundingPlaces(Gateway(), *locations_);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Caption, "Inconsistent Funding Places Entered");
  EXPECT_EQ(box->Text,
            "There are insufficient funding places (4) recorded against the\r\nfunding approval "
            "\"NTH - LDC\" to cover the maximum attendees\r\nthat have been set for \"Toddlers\" "
            "(ie. max 6 attendees).\r\n\r\nYou must either edit the funding approval's Places "
            "field, or change\r\nthe session's maximum attendees for the program to calculate "
            "vacancies.");
  // Puts the attendees back to 4 for all session types, which ends the first notice, and gives
  // South 9 places for 4 attendees. Too many places are reported as well as too few.
  Run("UPDATE SessionTypes SET MaxAttend = 4; UPDATE Funding SET Places = 9 WHERE LocationID = 2");
  box = CheckFundingPlaces(Gateway(), *locations_);
  ASSERT_TRUE(box);
  // The 69 characters run up to the bracket after the 9; the rest of the text is not compared.
  EXPECT_EQ(box->Text.substr(0, 69),
            "The number of places entered for the funding approval \"STH - LDC\" (9)");
}

}  // namespace
}  // namespace qb::test
